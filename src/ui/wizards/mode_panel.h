// What the Beginner and Advanced panels share: the main image, picture, mosaic size,
// cell size and output pages, the project summary and "Create Photo Mosaic". A panel
// adds its own options page and its CollectAll; every value shown is computed by the
// engine's size calculator, panel mapping and project API.
#pragma once

#include <QDialog>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "core/layer_records.h"
#include "core/ootsfunction2007.h"
#include "library/TsPhotoLib.h"
#include "render/wizard_panels.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QTabWidget;
class QTableWidget;

namespace tessaro {
struct TAppState;
}

namespace tessaro::ui {

class IDialogs;
class TJobRunner;
class TOutputPage;

class TModePanel : public QDialog {
  Q_OBJECT

 public:
  // OpenModePanel's steps for this panel.
  virtual void OpenFromChooser() = 0;
  // Writes every control into the working project (the hidden "updateall") and shows
  // what the engine made of them. The one writer of the working project before
  // "Create Photo Mosaic".
  void CollectAll();

  void LoadMainImage();
  // LoadMainImage for a chosen (or dropped) file; an empty or missing one changes
  // nothing but the redraw.
  void LoadMainImageFile(const QString& file);
  // Files and folders dropped on the own-picture list: as "Add Files" and "Add
  // Folder" (with the sub-folder question for each folder).
  void AddDroppedPictures(const QStringList& paths);
  void ToggleMonochromeMain();
  void ShowMainHistogram(int channel);
  void ShapeChanged();
  void PatternChanged();
  virtual void RecalcMosaicSize();
  void RecalcCellSize();
  void ShowSummary();
  void AddFiles();
  void AddFolder();
  void DeleteSelected();
  void ClearAll();
  // "Save FileList" / "Load FileList": the own-picture list as one path per line.
  void SaveFileList();
  void LoadFileList();
  // The picture information beside the lists for a clicked own picture or library
  // row; a missing file shows nothing new.
  void ShowPictureInfo(const QString& file);
  void ShowLibraryPictureInfo(int gridRow);
  // "Create Photo Mosaic": the project made through the project API and its job
  // requested; false when refused (the reason was shown).
  bool CreateProject();

  const TtsProject07& WizardProject() const { return wizard_; }

 protected:
  TModePanel(TAppState& state, IDialogs& dialogs, TJobRunner& jobs, TWizardMode mode,
             QWidget* parent);
  // The pages in order, the panel's own options page fifth; then the library list.
  void BuildPages(const QString& photosCaption, QWidget* optionsPage,
                  const QString& optionsCaption);
  // The pages in the order given, then the library list.
  void BuildPages(const std::vector<std::pair<QWidget*, QString>>& pages);
  QWidget* CreateMainImagePage();
  QWidget* CreateCellPhotosPage();
  QWidget* CreateCellSizePage();
  QWidget* CreateOutputPage();
  // Steps 2 and 3 of OpenModePanel and the first shape; returns the shape count.
  int FillShapeList();
  // The panel's CollectAll* of the engine, into project; and what the panel shows of
  // its result.
  virtual TCollectResult CollectInto(TtsProject07& project) const = 0;
  virtual void ShowCollected(const TCollectResult&) {}
  // The cell size boxes into project's size fields; false when they cannot be used.
  bool ApplyCellSize(TtsProject07& project, TCellSizeResult* shown = nullptr) const;
  // The panel's additions to the size calculator's input and what it shows of the
  // result, and to the creation request.
  virtual void FillSizeInput(TMosaicSizeInput&) const {}
  virtual void ShowSizeResult(const TMosaicSizeResult&) {}
  virtual void FillCreateControls(TCreateControls&) const {}
  // The size line of the brief.
  virtual QString MosaicSizeLine() const;
  // Whether cell pictures are greyed, which the picture information follows.
  virtual bool GreyCellPictures() const { return false; }
  bool eventFilter(QObject* watched, QEvent* event) override;

  TMosaicSizeInput SizeInput() const;
  std::vector<std::string> TickedLibraryPaths() const;
  std::int64_t SelectedTotal() const;

  TAppState& state_;
  IDialogs& dialogs_;
  TJobRunner& jobs_;
  const TWizardMode mode_;
  const TSizePanel sizePanel_;
  TtsProject07 wizard_;
  TTSPattern pattern_;         // the selected shape and pattern, for the cell count
  std::string mainImageFile_;  // the main image dialog's last file name
  std::vector<std::string> libraryPaths_;
  std::vector<std::string> ownPictures_;
  TFileListGrid libraryGrid_;
  TBitmap32 mainPreview_;

  QTabWidget* pages_;
  // Main Image
  QPushButton* btloadmain;
  QLabel* imgmain;
  QCheckBox* cbmonomain;
  QLabel *lbmainname, *lbmainsize, *lbmainaspect, *imghist;
  // Cell Photos
  QListWidget* cblibrary;
  QTableWidget* sglibfiles;
  QLabel *lbphotocount, *lbhighlighted, *lbselectedcount, *lbmyphotocount;
  QListWidget* myphotolist = nullptr;
  QGroupBox* ownGroup_ = nullptr;  // the own pictures, which the Master panel has not
  // Picture information
  QLabel *imgpicture, *lbpicname, *lbpicsize, *lbpicaspect;
  QCheckBox* cbcolordata;
  QGroupBox* colorDataGroup_;
  QLabel *imgpichist, *imgpicavg, *imgpicgrid4, *imgpicgrid16, *imgpicgrid64;
  // Mosaic Size
  QComboBox *cbpsi, *cbppi, *cbinchmm, *cbmainuse;
  QLineEdit *epwi, *ephi;
  QRadioButton *rblandscape, *rbportrait;
  QLabel *lbmosaicsize = nullptr, *imgpage = nullptr;
  // Cell Size
  QLineEdit *ecw, *ech;
  QLabel *lbcwinch, *lbchinch, *lbcwcm, *lbchcm, *lbcellaspect, *lbcellcount;
  QComboBox *cbmask, *cbpattern;
  QLabel *lbmaskcount, *lbpatterncount, *imgmask, *imgpattern;
  TOutputPage* output_ = nullptr;

 private:
  QWidget* CreateMosaicSizePage();
  void ShowMainImage();
  void LibraryHighlighted(int row);
  void UpdateTotals();
  void RefreshOwnList();
  QWidget* CreatePictureInfo(QWidget* page);
  void ShowInfo(const TPictureInfo& info);
  TPictureInfoOptions InfoOptions() const;
  std::string infoFile_;  // the picture shown, for a change of "Read More Color Data"
};

}  // namespace tessaro::ui
