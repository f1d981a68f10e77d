#include "ui/wizards/mode_panel.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDropEvent>
#include <QEvent>
#include <QMimeData>
#include <QUrl>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <ctime>
#include <exception>

#include "core/curve_file.h"
#include "core/project_folders.h"
#include "core/ulang.h"
#include "engine/layers.h"
#include "engine/pattern_definitions.h"
#include "image/ooimgfunction2007.h"
#include "library/app_state.h"
#include "render/curve_editor.h"
#include "render/mosaic_size.h"
#include "render/panel_project.h"
#include "render/project_api.h"
#include "ui/widgets/job_runner.h"
#include "ui/widgets/dialogs.h"
#include "ui/widgets/controls.h"
#include "ui/wizards/output_page.h"

namespace tessaro::ui {

namespace fs = std::filesystem;

namespace {

constexpr int kClientWidth = 640, kClientHeight = 480;
constexpr int kPreviewWidth = 300, kPreviewHeight = 220;
constexpr int kPagePreviewWidth = 240, kPagePreviewHeight = 180;
constexpr int kShapePreview = 120;
constexpr int kPictureInfoPreview = 136;
const QString kPictureFilter = QStringLiteral(
    "All (*.dib *.jpg *.jpeg *.bmp);;Device Independent Bitmap (*.dib);;"
    "JPEG Image File (*.jpg);;JPEG Image File (*.jpeg);;Bitmaps (*.bmp)");
const QString kFileListFilter = QStringLiteral("File lists (*.lst *.txt);;All files (*)");

QString Lang(int id) { return Q(LangText(id)); }

// A picture file fitted into a preview label; a missing or undecodable file leaves
// the label as it was.
void ShowFitted(const fs::path& file, QLabel* label) {
  TBitmap32 picture;
  std::error_code ec;
  if (!fs::is_regular_file(file, ec) || LoadPicture(picture, file) != TPictureLoad::Decoded)
    return;
  TBitmap32 fitted;
  FitPreview(picture, fitted, MakeRect(0, 0, label->width(), label->height()));
  label->setPixmap(Pixmap(fitted));
}

// A choice list with its count and the chosen entry's picture: the cell shape, the
// cell pattern.
struct TChoiceGroup {
  QGroupBox* Box;
  QComboBox* List;
  QLabel* Count;
  QLabel* Preview;
};

TChoiceGroup ChoiceGroup(QWidget* parent, const QString& title, const char* listName,
                         const char* countName, const char* previewName, int previewSize) {
  TChoiceGroup g;
  g.Box = new QGroupBox(title, parent);
  auto* column = new QVBoxLayout(g.Box);
  g.List = Named(new QComboBox(g.Box), listName, title);
  g.Count = NamedLabel(g.Box, countName);
  g.Preview = PreviewLabel(g.Box, previewName, previewSize, previewSize);
  column->addWidget(g.List);
  column->addWidget(g.Count);
  column->addWidget(g.Preview, 0, Qt::AlignHCenter);
  return g;
}

QColor CanvasQColor(TCanvasColor c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

}  // namespace

TModePanel::TModePanel(TAppState& state, IDialogs& dialogs, TJobRunner& jobs,
                       TWizardMode mode, QWidget* parent)
    : QDialog(parent),
      state_(state),
      dialogs_(dialogs),
      jobs_(jobs),
      mode_(mode),
      sizePanel_(mode == TWizardMode::Beginner ? TSizePanel::Beginner : TSizePanel::Advanced) {}

void TModePanel::BuildPages(const QString& photosCaption, QWidget* optionsPage,
                            const QString& optionsCaption) {
  BuildPages({{CreateMainImagePage(), "Main Image"},
              {CreateCellPhotosPage(), photosCaption},
              {CreateMosaicSizePage(), "Mosaic Size"},
              {CreateCellSizePage(), "Cell Size"},
              {optionsPage, optionsCaption},
              {CreateOutputPage(), "Output"}});
}

void TModePanel::BuildPages(const std::vector<std::pair<QWidget*, QString>>& pages) {
  auto* column = new QVBoxLayout(this);
  pages_ = Named(new QTabWidget(this), "PageControl1");
  for (const auto& [page, caption] : pages) pages_->addTab(page, caption);
  column->addWidget(pages_);
  connect(pages_, &QTabWidget::currentChanged, this, [this](int page) {
    if (page == pages_->count() - 1) ShowSummary();
  });

  // The libraries, once, as the program starts.
  InitPhotoLibs(state_);
  ScanLibraries(state_.PhotoLibs, nullptr, libraryPaths_, -1);
  for (const std::string& path : libraryPaths_) {
    auto* item = new QListWidgetItem(Q(fs::path(path).filename().string()), cblibrary);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
  }
  UpdateTotals();
  RefreshOwnList();
  resize(kClientWidth, kClientHeight);
}

int TModePanel::FillShapeList() {
  output_->SetProjectDir(Q(GetProjectsRootDir()) + "/");
  const int count = ReadMaskCount(state_);
  lbmaskcount->setText(Q(ShapeCountLabel(count)));
  {
    const QSignalBlocker block(cbmask);
    cbmask->clear();
    for (int m = 1; m <= count; ++m) cbmask->addItem(Q(ReadMaskName(state_, m)));
  }
  if (count > 0) {
    cbmask->setCurrentIndex(0);
    ShapeChanged();
  }
  return count;
}

QWidget* TModePanel::CreateMainImagePage() {
  auto* page = Named(new QWidget, "tsmainimage");
  auto* grid = new QGridLayout(page);
  imgmain = PreviewLabel(page, "imgmain", kPreviewWidth, kPreviewHeight);
  imgmain->setText("Doble Click to Load Main Image");
  imgmain->installEventFilter(this);
  imgmain->setAcceptDrops(true);
  grid->addWidget(imgmain, 0, 0, Qt::AlignTop);
  auto* side = new QVBoxLayout;
  btloadmain = Button(page, "btloadmain", "Load Main Image");
  connect(btloadmain, &QPushButton::clicked, this, &TModePanel::LoadMainImage);
  side->addWidget(btloadmain);
  cbmonomain = Check(page, "cbmonomain", "Monochrome", false);
  connect(cbmonomain, &QCheckBox::toggled, this, &TModePanel::ToggleMonochromeMain);
  side->addWidget(cbmonomain);
  side->addSpacing(12);
  lbmainname = NamedLabel(page, "lbmainname");
  lbmainsize = NamedLabel(page, "lbmainsize");
  lbmainaspect = NamedLabel(page, "lbmainaspect");
  side->addWidget(lbmainname);
  side->addWidget(lbmainsize);
  side->addWidget(lbmainaspect);
  side->addSpacing(12);
  imghist = PreviewLabel(page, "imghist", 128, 48);
  side->addWidget(imghist);
  auto* channels = new QHBoxLayout;
  const char* names[] = {"btrgb", "btr", "btg", "btb"};
  const char* captions[] = {"RGB", "R", "G", "B"};
  for (int channel = 0; channel < 4; ++channel) {
    QPushButton* b = Button(page, names[channel], captions[channel]);
    b->setFixedWidth(40);
    connect(b, &QPushButton::clicked, this, [this, channel] { ShowMainHistogram(channel); });
    channels->addWidget(b);
  }
  channels->addStretch(1);
  side->addLayout(channels);
  side->addStretch(1);
  grid->addLayout(side, 0, 1);
  grid->setColumnStretch(1, 1);
  return page;
}

QWidget* TModePanel::CreateCellPhotosPage() {
  auto* page = Named(new QWidget, "tscellphotos");
  auto* grid = new QGridLayout(page);
  auto* libs = new QGroupBox("Photo Libraries", page);
  auto* libColumn = new QVBoxLayout(libs);
  cblibrary = Named(new QListWidget(libs), "cblibrary", "Photo Libraries");
  connect(cblibrary, &QListWidget::itemChanged, this, [this] { UpdateTotals(); });
  connect(cblibrary, &QListWidget::currentRowChanged, this, &TModePanel::LibraryHighlighted);
  libColumn->addWidget(cblibrary);
  lbphotocount = NamedLabel(libs, "lbphotocount");
  libColumn->addWidget(lbphotocount);
  sglibfiles = Named(new QTableWidget(0, 3, libs), "sglibfiles", "Library pictures");
  sglibfiles->setHorizontalHeaderLabels({"File Name", "Size", "Type"});
  sglibfiles->horizontalHeader()->setStretchLastSection(true);
  sglibfiles->verticalHeader()->hide();
  sglibfiles->verticalHeader()->setDefaultSectionSize(20);
  sglibfiles->setEditTriggers(QAbstractItemView::NoEditTriggers);
  libColumn->addWidget(sglibfiles);
  lbhighlighted = NamedLabel(libs, "lbhighlighted");
  libColumn->addWidget(lbhighlighted);
  grid->addWidget(libs, 0, 0);

  auto* own = new QGroupBox("My Photos", page);
  ownGroup_ = own;
  auto* ownColumn = new QVBoxLayout(own);
  myphotolist = Named(new QListWidget(own), "myphotolist", "My Photos");
  myphotolist->setSelectionMode(QAbstractItemView::ExtendedSelection);
  myphotolist->setAcceptDrops(true);
  myphotolist->viewport()->setAcceptDrops(true);
  myphotolist->viewport()->installEventFilter(this);
  myphotolist->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  ownColumn->addWidget(myphotolist);
  lbmyphotocount = NamedLabel(own, "lbmyphotocount");
  ownColumn->addWidget(lbmyphotocount);
  auto* buttons = new QGridLayout;
  QPushButton* add = Button(own, "btaddfiles", "Add Files");
  QPushButton* folder = Button(own, "btaddfolder", "Add Folder");
  QPushButton* remove = Button(own, "btdeleteselected", "Delete Selected");
  QPushButton* clear = Button(own, "btclearall", "Clear All");
  QPushButton* save = Button(own, "btsavefilelist", "Save FileList");
  QPushButton* load = Button(own, "btloadfilelist", "Load FileList");
  connect(save, &QPushButton::clicked, this, &TModePanel::SaveFileList);
  connect(load, &QPushButton::clicked, this, &TModePanel::LoadFileList);
  connect(add, &QPushButton::clicked, this, &TModePanel::AddFiles);
  connect(folder, &QPushButton::clicked, this, &TModePanel::AddFolder);
  connect(remove, &QPushButton::clicked, this, &TModePanel::DeleteSelected);
  connect(clear, &QPushButton::clicked, this, &TModePanel::ClearAll);
  buttons->addWidget(add, 0, 0);
  buttons->addWidget(folder, 0, 1);
  buttons->addWidget(remove, 1, 0);
  buttons->addWidget(clear, 1, 1);
  buttons->addWidget(save, 2, 0);
  buttons->addWidget(load, 2, 1);
  ownColumn->addLayout(buttons);
  grid->addWidget(own, 0, 1);
  grid->addWidget(CreatePictureInfo(page), 0, 2);
  lbselectedcount = NamedLabel(page, "lbselectedcount");
  QFont bold = lbselectedcount->font();
  bold.setBold(true);
  lbselectedcount->setFont(bold);
  grid->addWidget(lbselectedcount, 1, 0, 1, 3);
  // A click on the row that is already current moves nothing, so clicks are taken
  // as well as moves by the keys (a click on another row shows its picture twice).
  auto libraryRow = [this](int row) { ShowLibraryPictureInfo(row + 1); };
  connect(sglibfiles, &QTableWidget::currentCellChanged, this, libraryRow);
  connect(sglibfiles, &QTableWidget::cellClicked, this, libraryRow);
  auto ownRow = [this](int row) {
    if (row >= 0 && row < int(ownPictures_.size())) ShowPictureInfo(Q(ownPictures_[row]));
  };
  connect(myphotolist, &QListWidget::currentRowChanged, this, ownRow);
  connect(myphotolist, &QListWidget::itemClicked, this,
          [this, ownRow](QListWidgetItem* item) { ownRow(myphotolist->row(item)); });
  return page;
}

QWidget* TModePanel::CreatePictureInfo(QWidget* page) {
  auto* box = new QGroupBox("Photo Info", page);
  auto* column = new QVBoxLayout(box);
  imgpicture = PreviewLabel(box, "imgpicture", kPictureInfoPreview, kPictureInfoPreview * 3 / 4);
  column->addWidget(imgpicture);
  lbpicname = NamedLabel(box, "lbpicname");
  lbpicsize = NamedLabel(box, "lbpicsize");
  lbpicaspect = NamedLabel(box, "lbpicaspect");
  for (QLabel* label : {lbpicname, lbpicsize, lbpicaspect}) {
    label->setMaximumWidth(kPictureInfoPreview);
    column->addWidget(label);
  }
  cbcolordata = Check(box, "cbcolordata", "Read More Color Data", false);
  column->addWidget(cbcolordata);
  colorDataGroup_ = Named(new QGroupBox(box), "colordata");
  auto* images = new QGridLayout(colorDataGroup_);
  images->setContentsMargins(2, 2, 2, 2);
  imgpichist = PreviewLabel(colorDataGroup_, "imgpichist", 128, 48);
  images->setSpacing(2);
  images->addWidget(imgpichist, 0, 0, 1, 4);
  // A row of four at half size, which keeps every 8 x 8 block whole (4 pixels).
  constexpr int kSignatureCell = 32;
  imgpicavg = PreviewLabel(colorDataGroup_, "imgpicavg", kSignatureCell, kSignatureCell);
  imgpicgrid4 = PreviewLabel(colorDataGroup_, "imgpicgrid4", kSignatureCell, kSignatureCell);
  imgpicgrid16 = PreviewLabel(colorDataGroup_, "imgpicgrid16", kSignatureCell, kSignatureCell);
  imgpicgrid64 = PreviewLabel(colorDataGroup_, "imgpicgrid64", kSignatureCell, kSignatureCell);
  int level = 0;
  for (QLabel* image : {imgpicavg, imgpicgrid4, imgpicgrid16, imgpicgrid64})
    images->addWidget(image, 1, level++);
  colorDataGroup_->hide();
  column->addWidget(colorDataGroup_);
  column->addStretch(1);
  connect(cbcolordata, &QCheckBox::toggled, this, [this](bool on) {
    colorDataGroup_->setVisible(on);
    if (!infoFile_.empty()) ShowPictureInfo(Q(infoFile_));
  });
  return box;
}

QWidget* TModePanel::CreateMosaicSizePage() {
  auto* page = Named(new QWidget, "tsmosaicsize");
  auto* grid = new QGridLayout(page);
  auto* form = new QFormLayout;
  cbpsi = Named(new QComboBox(page), "cbpsi", "Paper Size");
  for (const TPaperRow& row : PaperRows(sizePanel_)) cbpsi->addItem(row.Text);
  cbpsi->setCurrentIndex(DefaultPaperRow(sizePanel_));
  form->addRow("Paper Size", cbpsi);
  auto* custom = new QHBoxLayout;
  const TCustomSizeDefault customDefault = DefaultCustomSize(sizePanel_);
  epwi = Named(new QLineEdit(customDefault.Width, page), "epwi", "Custom width");
  ephi = Named(new QLineEdit(customDefault.Height, page), "ephi", "Custom height");
  cbinchmm = Named(new QComboBox(page), "cbinchmm", "Unit");
  for (const char* unit : kUnitRows) cbinchmm->addItem(unit);
  cbinchmm->setCurrentIndex(customDefault.Unit);
  custom->addWidget(epwi);
  custom->addWidget(new QLabel("x", page));
  custom->addWidget(ephi);
  custom->addWidget(cbinchmm);
  form->addRow(CustomLimitCaption(sizePanel_), custom);
  cbppi = Named(new QComboBox(page), "cbppi", "Resolution");
  for (const TResolutionRow& row : ResolutionRows(sizePanel_)) cbppi->addItem(row.Text);
  cbppi->setCurrentIndex(DefaultResolutionRow(sizePanel_));
  form->addRow("Resolution", cbppi);
  auto* orientation = new QHBoxLayout;
  rblandscape = Named(new QRadioButton(kOrientationRows[0], page), "rblandscape", kOrientationRows[0]);
  rbportrait = Named(new QRadioButton(kOrientationRows[1], page), "rbportrait", kOrientationRows[1]);
  rblandscape->setChecked(true);
  orientation->addWidget(rblandscape);
  orientation->addWidget(rbportrait);
  form->addRow("Orientation", orientation);
  cbmainuse = Named(new QComboBox(page), "cbmainuse", "Main image use");
  for (const char* use : kMainImageUseRows) cbmainuse->addItem(use);
  form->addRow("Main Image", cbmainuse);
  lbmosaicsize = NamedLabel(page, "lbmosaicsize");
  form->addRow("Mosaic Size", lbmosaicsize);
  grid->addLayout(form, 0, 0);
  imgpage = PreviewLabel(page, "imgpage", kPagePreviewWidth, kPagePreviewHeight);
  grid->addWidget(imgpage, 0, 1, Qt::AlignTop);
  grid->setRowStretch(1, 1);

  for (QComboBox* list : {cbpsi, cbppi, cbinchmm, cbmainuse})
    connect(list, &QComboBox::currentIndexChanged, this, &TModePanel::RecalcMosaicSize);
  for (QLineEdit* edit : {epwi, ephi})
    connect(edit, &QLineEdit::editingFinished, this, &TModePanel::RecalcMosaicSize);
  connect(rblandscape, &QRadioButton::toggled, this, &TModePanel::RecalcMosaicSize);
  return page;
}

QWidget* TModePanel::CreateCellSizePage() {
  auto* page = Named(new QWidget, "tscellsize");
  auto* grid = new QGridLayout(page);
  auto* size = new QGroupBox("Cell Size (Pixels)", page);
  auto* sizeGrid = new QGridLayout(size);
  ecw = Named(new QLineEdit(QString::number(kDefaultCellBox[0]), size), "ecw", "Cell width");
  ech = Named(new QLineEdit(QString::number(kDefaultCellBox[1]), size), "ech", "Cell height");
  lbcwinch = NamedLabel(size, "lbcwinch");
  lbchinch = NamedLabel(size, "lbchinch");
  lbcwcm = NamedLabel(size, "lbcwcm");
  lbchcm = NamedLabel(size, "lbchcm");
  AddSizeRow(sizeGrid, 0, "Width", ecw, lbcwinch, lbcwcm);
  AddSizeRow(sizeGrid, 1, "Height", ech, lbchinch, lbchcm);
  lbcellaspect = NamedLabel(size, "lbcellaspect");
  sizeGrid->addWidget(lbcellaspect, 2, 0, 1, 4);
  grid->addWidget(size, 0, 0, 1, 2);
  for (QLineEdit* edit : {ecw, ech})
    connect(edit, &QLineEdit::textChanged, this, &TModePanel::RecalcCellSize);

  const TChoiceGroup shape =
      ChoiceGroup(page, "Cell Shape", "cbmask", "lbmaskcount", "imgmask", kShapePreview);
  cbmask = shape.List;
  lbmaskcount = shape.Count;
  imgmask = shape.Preview;
  grid->addWidget(shape.Box, 1, 0);
  const TChoiceGroup pattern = ChoiceGroup(page, "Cell Pattern", "cbpattern", "lbpatterncount",
                                           "imgpattern", kShapePreview);
  cbpattern = pattern.List;
  lbpatterncount = pattern.Count;
  imgpattern = pattern.Preview;
  grid->addWidget(pattern.Box, 1, 1);
  lbcellcount = NamedLabel(page, "lbcellcount");
  grid->addWidget(lbcellcount, 2, 0, 1, 2);
  connect(cbmask, &QComboBox::currentIndexChanged, this, &TModePanel::ShapeChanged);
  connect(cbpattern, &QComboBox::currentIndexChanged, this, &TModePanel::PatternChanged);
  return page;
}

QWidget* TModePanel::CreateOutputPage() {
  output_ = new TOutputPage(dialogs_, mode_ != TWizardMode::Master);
  connect(output_, &TOutputPage::createClicked, this, &TModePanel::CreateProject);
  return output_;
}

bool TModePanel::eventFilter(QObject* watched, QEvent* event) {
  if (watched == imgmain && event->type() == QEvent::MouseButtonDblClick) {
    LoadMainImage();
    return true;
  }
  // Files dropped on the main image preview or the own-picture list take the same
  // way as the buttons' dialogs.
  const bool mainTarget = watched == imgmain;
  const bool ownTarget = myphotolist && watched == myphotolist->viewport();
  if (mainTarget || ownTarget) {
    if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
      auto* drag = static_cast<QDropEvent*>(event);
      if (drag->mimeData()->hasUrls()) drag->acceptProposedAction();
      return true;
    }
    if (event->type() == QEvent::Drop) {
      auto* drop = static_cast<QDropEvent*>(event);
      QStringList paths;
      for (const QUrl& url : drop->mimeData()->urls())
        if (url.isLocalFile()) paths << url.toLocalFile();
      drop->acceptProposedAction();
      if (paths.isEmpty()) return true;
      if (mainTarget)
        LoadMainImageFile(paths.first());
      else
        AddDroppedPictures(paths);
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void TModePanel::LoadMainImage() {
  LoadMainImageFile(dialogs_.OpenFile(this, "opdlg", QString(), kPictureFilter));
}

void TModePanel::AddDroppedPictures(const QStringList& paths) {
  if (OwnPictureLimitReached(SelectedTotal())) {
    dialogs_.Message(this, kOwnPictureLimitText, kOwnPictureLimitCaption);
    return;
  }
  // In the order dropped.
  for (const QString& path : paths) {
    std::error_code ec;
    if (fs::is_directory(S(path), ec))
      AddPictureFolder(ownPictures_, S(path), dialogs_.AskYesNo(this, Lang(50000), Lang(90000)));
    else
      AddPictureFiles(ownPictures_, {S(path)});
  }
  RefreshOwnList();
}

void TModePanel::LoadMainImageFile(const QString& file) {
  std::error_code ec;
  if (!file.isEmpty() && fs::is_regular_file(S(file), ec)) {
    mainImageFile_ = S(file);
    SetMainImage(wizard_, mainImageFile_, cbmonomain->isChecked());
  }
  ShowMainImage();
  RecalcMosaicSize();
}

void TModePanel::ToggleMonochromeMain() {
  wizard_.MonochromeMainImage = cbmonomain->isChecked() ? 1 : 0;
  ShowMainImage();
}

void TModePanel::ShowMainImage() {
  if (!wizard_.HasMainImage) return;
  // An undecodable file keeps the previous picture, and its labels.
  LoadPicture(state_.MainImage, wizard_.MainimageFilename);
  if (cbmonomain->isChecked()) GreyBitmap(state_.MainImage, state_.MainImage, 1);
  FitPreview(state_.MainImage, mainPreview_, MakeRect(0, 0, imgmain->width(), imgmain->height()));
  imgmain->setPixmap(Pixmap(mainPreview_));
  lbmainname->setText(QFileInfo(Q(wizard_.MainimageFilename)).fileName());
  lbmainsize->setText(Q(MainImageSizeLabel(state_.MainImage.Width(), state_.MainImage.Height())));
  lbmainaspect->setText(
      Q(MainImageAspectLabel(state_.MainImage.Width(), state_.MainImage.Height())));
  ShowMainHistogram(0);
}

void TModePanel::ShowMainHistogram(int channel) {
  TBitmap32 histogram;
  DrawHistogram(mainPreview_, histogram, channel, THistogramSource::Bitmap);
  imghist->setPixmap(Pixmap(histogram));
}

void TModePanel::ShapeChanged() {
  if (cbmask->count() == 0) return;
  const int m = cbmask->currentIndex() + 1;
  ShowFitted(MaskOverviewPath(state_, m), imgmask);
  const int n = ReadPatternCount(state_, m);
  lbpatterncount->setText(Q(PatternCountLabel(mode_, n)));
  {
    const QSignalBlocker block(cbpattern);
    cbpattern->clear();
    for (int p = 1; p <= n; ++p) cbpattern->addItem(Q(ReadPatternName(state_, m, p)));
  }
  if (n > 0) {
    cbpattern->setCurrentIndex(0);
    PatternChanged();
  }
  RecalcCellSize();
}

void TModePanel::PatternChanged() {
  const TPatternChoice choice{cbmask->currentIndex(), cbpattern->currentIndex(),
                              cbmask->count() > 0, cbpattern->count() > 0};
  if (!ApplyPatternChoice(choice, wizard_)) return;
  ShowFitted(PatternOverviewPath(state_, wizard_.PatternGroup, wizard_.PatternIndex), imgpattern);
  pattern_ = TTSPattern{};
  LoadPattern(state_, wizard_.PatternGroup, wizard_.PatternIndex, pattern_);
  RecalcCellSize();
}

TMosaicSizeInput TModePanel::SizeInput() const {
  TMosaicSizeInput in;
  in.Panel = sizePanel_;
  in.PaperIndex = cbpsi->currentIndex();
  in.PaperText = S(cbpsi->currentText());
  in.ResolutionIndex = cbppi->currentIndex();
  in.ResolutionText = S(cbppi->currentText());
  in.CustomWidthText = S(epwi->text());
  in.CustomHeightText = S(ephi->text());
  in.Unit = TSizeUnit(cbinchmm->currentIndex() == 1 ? suCm : suInch);
  in.Portrait = rbportrait->isChecked();
  in.MainImageUse = TMainImageUse(std::max(0, cbmainuse->currentIndex()));
  in.HasMainImage = wizard_.HasMainImage != 0 && !state_.MainImage.Empty();
  in.MainImageWidth = state_.MainImage.Width();
  in.MainImageHeight = state_.MainImage.Height();
  in.PreviewWidth = imgpage->width();
  in.PreviewHeight = imgpage->height();
  in.CellWidthText = S(ecw->text());
  in.CellHeightText = S(ech->text());
  in.Pattern = wizard_.PatternGroup > 0 ? &pattern_ : nullptr;
  in.Current = SizeFieldsOf(wizard_);
  FillSizeInput(in);
  return in;
}

void TModePanel::RecalcMosaicSize() {
  const TMosaicSizeResult r = tessaro::RecalcMosaicSize(SizeInput());
  epwi->setText(Q(r.CustomWidthText));
  ephi->setText(Q(r.CustomHeightText));
  for (QWidget* w : std::initializer_list<QWidget*>{epwi, ephi, cbinchmm})
    w->setEnabled(r.CustomEnabled);
  if (r.Status == TSizeStatus::Failed) {
    dialogs_.Message(this, Q(r.Error), Lang(766554));
    return;
  }
  if (r.Status != TSizeStatus::Done) return;
  ApplySizeFields(r.Fields, wizard_);
  lbmosaicsize->setText(Q(r.SizeLabel));
  ShowSizeResult(r);
  TBitmap32 preview, image;
  const bool hasImage =
      r.Preview.HasImage &&
      PreparePreviewImage(wizard_.MainimageFilename, wizard_.MonochromeMainImage != 0,
                          r.Fields.StretchMainImage != 0, r.Fields.MosaicWidth,
                          r.Fields.MosaicHeight, image);
  DrawPagePreview(r.Preview, hasImage ? &image : nullptr, preview);
  imgpage->setPixmap(Pixmap(preview));
  RecalcCellSize();
}

bool TModePanel::ApplyCellSize(TtsProject07& project, TCellSizeResult* shown) const {
  TCellSizeInput in;
  in.Panel = sizePanel_;
  in.CellWidthText = S(ecw->text());
  in.CellHeightText = S(ech->text());
  in.Current = SizeFieldsOf(project);
  in.Pattern = project.PatternGroup > 0 ? &pattern_ : nullptr;
  const TCellSizeResult r = tessaro::RecalcCellSize(in);
  if (r.Status != TSizeStatus::Done) return false;
  ApplySizeFields(r.Fields, project);
  if (shown) *shown = r;
  return true;
}

void TModePanel::RecalcCellSize() {
  TCellSizeResult r;
  if (!ApplyCellSize(wizard_, &r)) return;
  lbcwinch->setText(Q(r.Labels.WidthInch));
  lbchinch->setText(Q(r.Labels.HeightInch));
  lbcwcm->setText(Q(r.Labels.WidthCm));
  lbchcm->setText(Q(r.Labels.HeightCm));
  lbcellaspect->setText(Q(r.Labels.Aspect));
  lbcellcount->setText(Q(r.Labels.CellCount));
}

void TModePanel::CollectAll() {
  ShowCollected(CollectInto(wizard_));
  RecalcCellSize();
}

std::vector<std::string> TModePanel::TickedLibraryPaths() const {
  std::vector<std::string> ticked;
  for (int i = 0; i < cblibrary->count() && i < int(libraryPaths_.size()); ++i)
    if (cblibrary->item(i)->checkState() == Qt::Checked) ticked.push_back(libraryPaths_[i]);
  return ticked;
}

std::int64_t TModePanel::SelectedTotal() const {
  return SelectedPhotoTotal(SelectedLibraryPhotoTotal(TickedLibraryPaths()), ownPictures_.size());
}

void TModePanel::UpdateTotals() {
  const std::int64_t libraries = SelectedLibraryPhotoTotal(TickedLibraryPaths());
  lbphotocount->setText(Lang(653456789) + " = " + QString::number(libraries));
  const std::int64_t total = SelectedPhotoTotal(libraries, ownPictures_.size());
  lbselectedcount->setText(Lang(766324005) + " = " + QString::number(total));
  QPalette palette = lbselectedcount->palette();
  palette.setColor(QPalette::WindowText, CanvasQColor(SelectedPhotoTotalColor(total)));
  lbselectedcount->setPalette(palette);
}

void TModePanel::LibraryHighlighted(int row) {
  if (row < 0 || row >= int(libraryPaths_.size())) return;
  ReadLibCfg(fs::path(libraryPaths_[row]) / kLibCfgFileName, state_.PhotoLibs.CurrentLibCfg);
  try {
    LoadLibraryFileList(state_.PhotoLibs, libraryPaths_, row, libraryGrid_);
  } catch (const std::exception& e) {
    dialogs_.Message(this, Q(e.what()), Lang(766554));
  }
  const int rows = std::max(0, libraryGrid_.RowCount() - 2);
  sglibfiles->setRowCount(rows);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < 3; ++c)
      sglibfiles->setItem(r, c, new QTableWidgetItem(Q(libraryGrid_.Cell(c, r + 1))));
  lbhighlighted->setText(Lang(87762231) + " = " +
                         QString::number(state_.PhotoLibs.HighlightedLibraryPhotoCount));
}

void TModePanel::RefreshOwnList() {
  myphotolist->clear();
  int widest = 0;
  const QFontMetrics metrics(myphotolist->font());
  for (const std::string& path : ownPictures_) {
    myphotolist->addItem(Q(path));
    widest = std::max(widest, metrics.horizontalAdvance(Q(path)));
  }
  myphotolist->setMinimumWidth(0);
  myphotolist->setProperty("scrollExtent", widest + 5);
  lbmyphotocount->setText(Lang(653456789) + " = " + QString::number(ownPictures_.size()));
  UpdateTotals();
}

void TModePanel::AddFiles() {
  if (OwnPictureLimitReached(SelectedTotal())) {
    dialogs_.Message(this, kOwnPictureLimitText, kOwnPictureLimitCaption);
    return;
  }
  const QStringList files = dialogs_.OpenFiles(this, "opdlgphotos", QString(), kPictureFilter);
  std::vector<std::string> chosen;
  for (const QString& f : files) chosen.push_back(S(f));
  AddPictureFiles(ownPictures_, chosen);
  RefreshOwnList();
}

void TModePanel::AddFolder() {
  if (OwnPictureLimitReached(SelectedTotal())) {
    dialogs_.Message(this, kOwnPictureLimitText, kOwnPictureLimitCaption);
    return;
  }
  const QString folder = dialogs_.Folder(this, "fldphotos", QString());
  if (folder.isEmpty()) return;
  const bool recurse = dialogs_.AskYesNo(this, Lang(50000), Lang(90000));
  AddPictureFolder(ownPictures_, S(folder), recurse);
  RefreshOwnList();
}

void TModePanel::DeleteSelected() {
  for (int row = myphotolist->count() - 1; row >= 0; --row)
    if (myphotolist->item(row)->isSelected() && row < int(ownPictures_.size()))
      ownPictures_.erase(ownPictures_.begin() + row);
  RefreshOwnList();
}

void TModePanel::ClearAll() {
  ownPictures_.clear();
  RefreshOwnList();
}

void TModePanel::SaveFileList() {
  const QString file = dialogs_.SaveFile(this, "svfilelist", QString(), kFileListFilter);
  if (file.isEmpty()) return;
  try {
    SavePictureList(ownPictures_, S(file));
  } catch (const std::exception& e) {
    dialogs_.Message(this, Q(e.what()), Lang(766554));
  }
  RefreshOwnList();
}

void TModePanel::LoadFileList() {
  const QString file = dialogs_.OpenFile(this, "opfilelist", QString(), kFileListFilter);
  if (file.isEmpty()) return;
  std::vector<std::string> lines;
  try {
    lines = LoadPictureList(S(file));
  } catch (const std::exception& e) {
    dialogs_.Message(this, Q(e.what()), Lang(766554));  // the list stays as it was
    return;
  }
  // A blank line names no picture; it would only become a missing cell picture.
  std::erase_if(lines, [](const std::string& line) { return line.empty(); });
  ownPictures_ = std::move(lines);
  RefreshOwnList();
  // The list is taken whole, but the user learns that the project keeps only the
  // first pictures up to the limit.
  if (ownPictures_.size() > kMaxProjectPictures)
    dialogs_.Message(this, kOwnPictureLimitText, kOwnPictureLimitCaption);
}

TPictureInfoOptions TModePanel::InfoOptions() const {
  TPictureInfoOptions options;
  options.Grey = GreyCellPictures();
  options.ColorData = cbcolordata->isChecked();
  options.PreviewFrame = MakeRect(0, 0, imgpicture->width(), imgpicture->height());
  return options;
}

void TModePanel::ShowPictureInfo(const QString& file) {
  std::error_code ec;
  if (file.isEmpty() || !fs::exists(S(file), ec)) return;
  ShowInfo(tessaro::ShowPictureInfo(S(file), InfoOptions()));
  infoFile_ = S(file);
}

void TModePanel::ShowLibraryPictureInfo(int gridRow) {
  if (gridRow < 1 || gridRow > libraryGrid_.RowCount() - 2) return;
  const std::optional<TPictureInfo> info =
      tessaro::ShowLibraryPictureInfo(state_.PhotoLibs, libraryGrid_, gridRow, InfoOptions());
  if (!info) return;
  ShowInfo(*info);
  infoFile_ = ResolvePicturePath(state_.PhotoLibs.CurrentLibCfg, libraryGrid_.Cell(0, gridRow));
}

void TModePanel::ShowInfo(const TPictureInfo& info) {
  imgpicture->setPixmap(Pixmap(info.Preview));
  lbpicname->setText(Q(info.FileName));
  lbpicsize->setText(Q(info.SizeText));
  lbpicaspect->setText(Q(info.AspectText));
  const std::pair<QLabel*, const TBitmap32*> images[] = {
      {imgpichist, &info.Histogram}, {imgpicavg, &info.Average}, {imgpicgrid4, &info.Grid4},
      {imgpicgrid16, &info.Grid16}, {imgpicgrid64, &info.Grid64}};
  for (const auto& [label, bitmap] : images) {
    if (bitmap->Empty()) {
      label->clear();
      continue;
    }
    label->setPixmap(Pixmap(*bitmap).scaled(label->size(), Qt::IgnoreAspectRatio,
                                            Qt::FastTransformation));
  }
}

QString TModePanel::MosaicSizeLine() const { return lbmosaicsize->text(); }

// The brief shows what "Create Photo Mosaic" would collect, on a copy: opening the
// tab changes nothing in the working project.
void TModePanel::ShowSummary() {
  TtsProject07 collected = wizard_;
  CollectInto(collected);
  ApplyCellSize(collected);
  TSummaryInput in;
  in.Mode = mode_;
  in.MainImageName = S(lbmainname->text());
  in.MosaicSize = S(MosaicSizeLine());
  in.CellWidth = S(ecw->text());
  in.CellHeight = S(ech->text());
  in.ShapeName = S(cbmask->currentText());
  in.PatternName = S(cbpattern->currentText());
  in.CellCount = collected.PatternGroup > 0 ? CountPatternCells(collected, pattern_) : 0;
  in.SelectedPhotoTotal = SelectedTotal();
  for (int i = 0; i < cblibrary->count(); ++i)
    if (cblibrary->item(i)->checkState() == Qt::Checked)
      in.TickedLibraries.push_back(S(cblibrary->item(i)->text()));
  in.OwnPictureCount = std::int64_t(ownPictures_.size());
  QStringList lines;
  for (const std::string& line : ProjectSummaryLines(in)) lines << Q(line);
  output_->ShowBrief(lines);
}

bool TModePanel::CreateProject() {
  if (jobs_.RefuseWhileRunning(dialogs_, this)) return false;
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // The only writer of the working project before creation; the checks and the
  // creation are the engine's.
  CollectAll();
  const TOutputValues output = output_->Values();
  TPanelProjectInput in;
  in.Mode = mode_;
  in.MainImageFile = mainImageFile_;
  in.SelectedPhotoTotal = SelectedTotal();
  in.TilePreviewOnly = output.TilePreviewOnly;
  in.Controls.ProjectDirBox = output.ProjectDirBox;
  for (const std::string& path : TickedLibraryPaths()) in.Controls.TickedLibraries.emplace_back(path);
  in.Controls.OwnPictures = ownPictures_;
  in.Controls.SafeMode = output.SafeMode;
  in.Controls.FastMode = output.FastMode;
  FillCreateControls(in.Controls);
  const TPanelProjectResult created = CreatePanelProject(state_, wizard_, in, local);
  if (!created.Created) {
    dialogs_.Message(this, Q(created.Refusal->Text), Q(created.Refusal->Caption));
    return false;
  }
  jobs_.RequestJob(TJobKind::Resume);
  close();
  return true;
}

}  // namespace tessaro::ui
