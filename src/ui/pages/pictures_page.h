// The cell pictures page: the photo libraries with the highlighted one's picture list,
// the own pictures ("My Photos") with their buttons, the picture information and the
// selected total. It keeps the lists and hands them back; what a picture shows and
// how many a library holds come from the engine.
#pragma once

#include <QStringList>
#include <QWidget>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "library/photo_library.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QTableWidget;

namespace tessaro {
struct TAppState;
}

namespace tessaro::ui {

class IDialogs;

// Which parts a panel shows: the Master panel takes pictures from the highlighted
// library only, so it has neither own pictures nor totals.
struct TPicturesPageParts {
  bool OwnPictures = true;
  bool Totals = true;
  // The tile panel lists only tile libraries (coltype 30); -1 lists every library.
  int LibraryColtype = -1;
  const char* LibraryCaption = "Photo Libraries";
  const char* OwnCaption = "My Photos";
};

struct TPicturesValues {
  std::vector<std::filesystem::path> TickedLibraries;  // in list order
  std::vector<std::string> TickedLibraryNames;         // as listed
  std::vector<std::string> OwnPictures;
  std::int64_t SelectedTotal = 0;  // the ticked libraries' pictures plus the own ones
};

class TPicturesPage final : public QWidget {
  Q_OBJECT

 public:
  // Reads the libraries of state once, as the program starts.
  TPicturesPage(TAppState& state, IDialogs& dialogs, TPicturesPageParts parts = {},
                QWidget* parent = nullptr);

  TPicturesValues Values() const;
  // The highlighted library's picture list as shown in the grid.
  const TFileListGrid& ShownLibrary() const { return libraryGrid_; }
  // Whether the picture information shows pictures greyed (the panel's cell option).
  void SetGreyPictures(std::function<bool()> grey) { grey_ = std::move(grey); }

  void AddFiles();
  void AddFolder();
  // Files and folders dropped on the own-picture list: as "Add Files" and "Add Folder"
  // (with the sub-folder question for each folder).
  void AddDroppedPictures(const QStringList& paths);
  void DeleteSelected();
  void ClearAll();
  // "Save FileList" / "Load FileList": the own-picture list as one path per line.
  void SaveFileList();
  void LoadFileList();
  // The picture information for a clicked own picture or library row; a missing file
  // shows nothing new.
  void ShowPictureInfo(const QString& file);
  void ShowLibraryPictureInfo(int gridRow);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QGroupBox* CreateOwnPictures(const char* caption);
  QGroupBox* CreatePictureInfo();
  void LibraryHighlighted(int row);
  void UpdateTotals();
  void RefreshOwnList();
  bool RefuseAtLimit();
  std::vector<std::string> TickedLibraryPaths() const;
  std::int64_t SelectedTotal() const;
  TPictureInfoOptions InfoOptions() const;
  void ShowInfo(const TPictureInfo& info);

  TAppState& state_;
  IDialogs& dialogs_;
  std::function<bool()> grey_;
  std::vector<std::string> libraryPaths_;
  std::vector<std::string> ownPictures_;
  std::int64_t ownUnreadable_ = 0;  // own pictures that cannot be read: they count for nothing
  TFileListGrid libraryGrid_;
  std::string infoFile_;  // the picture shown, for a change of "Read More Color Data"

  QListWidget* libraryList_;
  QTableWidget* libraryFilesTable_;
  QLabel *photoCountLabel_ = nullptr, *highlightedLabel_, *selectedCountLabel_ = nullptr;
  QLabel* ownPhotoCountLabel_ = nullptr;
  QListWidget* ownPhotoList_ = nullptr;
  QLabel *picturePreview_, *pictureNameLabel_, *pictureSizeLabel_, *pictureAspectLabel_;
  QCheckBox* colorDataBox_;
  QGroupBox* colorDataGroup_;
  QLabel *histogramPreview_, *averagePreview_, *grid4Preview_, *grid16Preview_, *grid64Preview_;
};

}  // namespace tessaro::ui
