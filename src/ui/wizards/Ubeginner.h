// The Beginner panel: main image, cell photos (libraries and own pictures), mosaic
// size, cell size with shape and pattern, options with the preset curves, and the
// output page with the project summary and "Create Photo Mosaic". The panel holds
// its working project; every value it shows is computed by the engine's size
// calculator, panel mapping and project API.
#pragma once

#include <QDialog>

#include <filesystem>
#include <string>
#include <vector>

#include "core/layer_records.h"
#include "core/ootsfunction2007.h"
#include "library/TsPhotoLib.h"
#include "render/wizard_panels.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QSpinBox;
class QTabWidget;
class QTableWidget;

namespace tessaro {
struct TAppState;
}

namespace tessaro::ui {

class IDialogs;
class Tfrendermonitor;

class Tfbeginner final : public QDialog {
  Q_OBJECT

 public:
  Tfbeginner(TAppState& state, IDialogs& dialogs, Tfrendermonitor& monitor,
             QWidget* parent = nullptr);

  // OpenModePanel's steps for this panel: shown, project folder box, shape list,
  // first shape and the preset previews, first page.
  void OpenFromChooser();

  void LoadMainImage();
  void ToggleMonochromeMain();
  void ShowMainHistogram(int channel);
  void ShapeChanged();
  void PatternChanged();
  void RecalcMosaicSize();
  void RecalcCellSize();
  void CollectAll();
  void ShowSummary();
  void PickBorderColour();
  void BrowseProjectDir();
  void AddFiles();
  void AddFolder();
  void DeleteSelected();
  void ClearAll();
  // "Create Photo Mosaic": the project made through the project API and its job
  // requested; false when refused (the reason was shown).
  bool CreateProject();

  const TtsProject07& WizardProject() const { return wizard_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* CreateMainImagePage();
  QWidget* CreateCellPhotosPage();
  QWidget* CreateMosaicSizePage();
  QWidget* CreateCellSizePage();
  QWidget* CreateOptionsPage();
  QWidget* CreateOutputPage();
  void ShowMainImage();
  void LibraryHighlighted(int row);
  void UpdateTotals();
  void RefreshOwnList();
  void ApplyPresetPreviews();
  TBeginnerControls Controls() const;
  TMosaicSizeInput SizeInput() const;
  std::vector<std::string> TickedLibraryPaths() const;
  std::int64_t SelectedTotal() const;

  TAppState& state_;
  IDialogs& dialogs_;
  Tfrendermonitor& monitor_;
  TtsProject07 wizard_;
  TTSPattern pattern_;  // the selected shape and pattern, for the cell count
  std::string mainImageFile_;  // the main image dialog's last file name
  std::vector<std::string> libraryPaths_;
  std::vector<std::string> ownPictures_;
  TFileListGrid libraryGrid_;
  TBitmap32 mainPreview_;
  QColor borderColour_ = Qt::white;

  QTabWidget* PageControl1;
  // Main Image
  QPushButton* btloadmain;
  QLabel* imgmain;
  QCheckBox* cbmonomain;
  QLabel *lbmainname, *lbmainsize, *lbmainaspect, *imghist;
  // Cell Photos
  QListWidget* cblibrary;
  QTableWidget* sglibfiles;
  QLabel *lbphotocount, *lbhighlighted, *lbselectedcount, *lbmyphotocount;
  QListWidget* myphotolist;
  // Mosaic Size
  QComboBox *cbpsi, *cbppi, *cbinchmm, *cbmainuse;
  QLineEdit *epwi, *ephi;
  QRadioButton *rblandscape, *rbportrait;
  QLabel *lbmosaicsize, *imgpage;
  // Cell Size
  QLineEdit *ecw, *ech;
  QLabel *lbcwinch, *lbchinch, *lbcwcm, *lbchcm, *lbcellaspect, *lbcellcount;
  QComboBox *cbmask, *cbpattern;
  QLabel *lbmaskcount, *lbpatterncount, *imgmask, *imgpattern;
  // Options
  QPushButton* shbordercolor;
  QSpinBox* ebordersize;
  QSlider* tbrandom;
  QLabel* lbrandom;
  QCheckBox *cbuseall, *cbcropcell, *cbmonocell;
  QButtonGroup *rgenhance, *rgalpha;
  QLabel *imgenhance, *imgalpha;
  // Output
  QLineEdit* edprojectdir;
  QCheckBox *cbsafemode, *cbfastmode, *cbtilepreview;
  QPlainTextEdit* memobrief;
  QPushButton* btcreate;
};

}  // namespace tessaro::ui
