/*
 * Builds and runs the page for choosing the pictures that cells are made from: a checkable list of
 * photo libraries, a table of the highlighted library's files, an optional own-picture list with
 * its buttons and drop target, and a picture-information box. The library rows and `libraryPaths_`
 * are filled once, in the same order, so row i of the list always stands for `libraryPaths_[i]`.
 * Every change to `ownPictures_` ends in `RefreshOwnList`, which rebuilds the list, recounts the
 * unreadable pictures and then calls `UpdateTotals`. Clicks on either list go through `ShowInfo`,
 * and `infoFile_` remembers the picture so the colour-data box can show it again.
 */
#include "ui/pages/pictures_page.h"

#include <QCheckBox>
#include <QDropEvent>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QTableWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <exception>
#include <utility>

#include "core/project_folders.h"
#include "core/messages.h"
#include "library/app_state.h"
#include "ui/pages/picture_filter.h"
#include "ui/widgets/controls.h"
#include "ui/widgets/dialogs.h"
#include "ui/widgets/user_settings.h"

namespace tessaro::ui {

namespace fs = std::filesystem;

namespace {

// Width of the preview in the information box; its height is three quarters of this, so 136 gives
// a 136 x 102 preview, and the name, size and aspect labels are kept to the same width.
constexpr int kPictureInfoPreview = 136;

QString Lang(int id) { return Q(LangText(id)); }

// The canvas colour keeps red in the low byte, then green, then blue: 0x00FF8040 gives red 0x40,
// green 0x80 and blue 0xFF.
QColor CanvasQColor(TCanvasColor c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

}  // namespace

TPicturesPage::TPicturesPage(TAppState& state, IDialogs& dialogs, TPicturesPageParts parts,
                             QWidget* parent)
    : QWidget(parent), state_(state), dialogs_(dialogs) {
  setObjectName("tscellphotos");
  auto* grid = new QGridLayout(this);
  auto* libs = new QGroupBox(parts.LibraryCaption, this);
  auto* libColumn = new QVBoxLayout(libs);
  libraryList_ = Named(new QListWidget(libs), "cblibrary", parts.LibraryCaption);
  // `itemChanged` fires when a library's tick changes, so the totals follow every tick.
  connect(libraryList_, &QListWidget::itemChanged, this, [this] { UpdateTotals(); });
  // Highlighting a library, by click or by the arrow keys, loads its file list into the table.
  connect(libraryList_, &QListWidget::currentRowChanged, this, &TPicturesPage::LibraryHighlighted);
  libColumn->addWidget(libraryList_);
  if (parts.Totals) {
    photoCountLabel_ = NamedLabel(libs, "lbphotocount");
    libColumn->addWidget(photoCountLabel_);
  }
  libraryFilesTable_ = Named(new QTableWidget(0, 3, libs), "sglibfiles", "Library pictures");
  libraryFilesTable_->setHorizontalHeaderLabels({"File Name", "Size", "Type"});
  libraryFilesTable_->horizontalHeader()->setStretchLastSection(true);
  libraryFilesTable_->verticalHeader()->hide();
  libraryFilesTable_->verticalHeader()->setDefaultSectionSize(20);
  libraryFilesTable_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Tab and Shift+Tab go on to the next control; the arrow keys move between rows.
  libraryFilesTable_->setTabKeyNavigation(false);
  libColumn->addWidget(libraryFilesTable_);
  highlightedLabel_ = NamedLabel(libs, "lbhighlighted");
  libColumn->addWidget(highlightedLabel_);
  grid->addWidget(libs, 0, 0);
  // Without own pictures, `ownPhotoList_` and `ownPhotoCountLabel_` stay null, and the methods
  // that test them return early.
  if (parts.OwnPictures) grid->addWidget(CreateOwnPictures(parts.OwnCaption), 0, 1);
  grid->addWidget(CreatePictureInfo(), 0, 2);
  // `selectedCountLabel_` exists only with totals; `UpdateTotals` tests `photoCountLabel_`, which
  // is made under the same condition, before it uses this label.
  if (parts.Totals) {
    selectedCountLabel_ = NamedLabel(this, "lbselectedcount");
    QFont bold = selectedCountLabel_->font();
    bold.setBold(true);
    selectedCountLabel_->setFont(bold);
    grid->addWidget(selectedCountLabel_, 1, 0, 1, 3);
  }
  // A click on the row that is already current moves nothing, so clicks are taken
  // as well as moves by the keys (a click on another row shows its picture twice).
  auto libraryRow = [this](int row) { ShowLibraryPictureInfo(row + 1); };
  connect(libraryFilesTable_, &QTableWidget::currentCellChanged, this, libraryRow);
  connect(libraryFilesTable_, &QTableWidget::cellClicked, this, libraryRow);

  // The libraries, once, as the program starts.
  InitPhotoLibs(state_);
  // `ScanLibraries` fills `libraryPaths_`, and the loop below adds one unticked row per path in
  // the same order. `Values` and `TickedLibraryPaths` depend on this pairing.
  ScanLibraries(state_.PhotoLibs, nullptr, libraryPaths_, parts.LibraryColtype);
  for (const std::string& path : libraryPaths_) {
    auto* item = new QListWidgetItem(Q(fs::path(path).filename().string()), libraryList_);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
  }
  // With the list still empty, this sets the own-count label and the totals for the first time.
  RefreshOwnList();
}

QGroupBox* TPicturesPage::CreateOwnPictures(const char* caption) {
  auto* own = new QGroupBox(caption, this);
  auto* ownColumn = new QVBoxLayout(own);
  ownPhotoList_ = Named(new QListWidget(own), "myphotolist", caption);
  ownPhotoList_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  ownPhotoList_->setAcceptDrops(true);
  ownPhotoList_->viewport()->setAcceptDrops(true);
  // The filter goes on the viewport because drag and drop events reach the viewport, not the list
  // widget.
  ownPhotoList_->viewport()->installEventFilter(this);
  ownPhotoList_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  ownColumn->addWidget(ownPhotoList_);
  ownPhotoCountLabel_ = NamedLabel(own, "lbmyphotocount");
  ownColumn->addWidget(ownPhotoCountLabel_);
  auto* buttons = new QGridLayout;
  const struct {
    const char* Name;
    const char* Caption;
    void (TPicturesPage::*Action)();
  } rows[] = {{"btaddfiles", "Add Files", &TPicturesPage::AddFiles},
              {"btaddfolder", "Add Folder", &TPicturesPage::AddFolder},
              {"btdeleteselected", "Delete Selected", &TPicturesPage::DeleteSelected},
              {"btclearall", "Clear All", &TPicturesPage::ClearAll},
              {"btsavefilelist", "Save FileList", &TPicturesPage::SaveFileList},
              {"btloadfilelist", "Load FileList", &TPicturesPage::LoadFileList}};
  // Buttons fill two columns: `at / 2` is the row and `at % 2` the column. The fifth button ("Save
  // FileList", at = 4) goes to row 2, column 0.
  int at = 0;
  for (const auto& row : rows) {
    QPushButton* b = Button(own, row.Name, row.Caption);
    connect(b, &QPushButton::clicked, this, row.Action);
    buttons->addWidget(b, at / 2, at % 2);
    ++at;
  }
  ownColumn->addLayout(buttons);
  auto ownRow = [this](int row) {
    // A row outside `ownPictures_`, such as -1 when the list is emptied, shows nothing.
    if (row >= 0 && row < int(ownPictures_.size())) ShowPictureInfo(Q(ownPictures_[row]));
  };
  connect(ownPhotoList_, &QListWidget::currentRowChanged, this, ownRow);
  connect(ownPhotoList_, &QListWidget::itemClicked, this,
          [this, ownRow](QListWidgetItem* item) { ownRow(ownPhotoList_->row(item)); });
  return own;
}

QGroupBox* TPicturesPage::CreatePictureInfo() {
  auto* box = new QGroupBox("Photo Info", this);
  auto* column = new QVBoxLayout(box);
  picturePreview_ = PreviewLabel(box, "imgpicture", kPictureInfoPreview, kPictureInfoPreview * 3 / 4);
  column->addWidget(picturePreview_);
  pictureNameLabel_ = NamedLabel(box, "lbpicname");
  pictureSizeLabel_ = NamedLabel(box, "lbpicsize");
  pictureAspectLabel_ = NamedLabel(box, "lbpicaspect");
  for (QLabel* label : {pictureNameLabel_, pictureSizeLabel_, pictureAspectLabel_}) {
    label->setMaximumWidth(kPictureInfoPreview);
    column->addWidget(label);
  }
  // The box is off at first, so the colour-data group below starts hidden.
  colorDataBox_ = Check(box, "cbcolordata", "Read More Color Data", false);
  column->addWidget(colorDataBox_);
  colorDataGroup_ = Named(new QGroupBox(box), "colordata");
  auto* images = new QGridLayout(colorDataGroup_);
  images->setContentsMargins(2, 2, 2, 2);
  histogramPreview_ = PreviewLabel(colorDataGroup_, "imgpichist", 128, 48);
  images->setSpacing(2);
  images->addWidget(histogramPreview_, 0, 0, 1, 4);
  // A row of four at half size, which keeps every 8 x 8 block whole (4 pixels).
  constexpr int kSignatureCell = 32;
  averagePreview_ = PreviewLabel(colorDataGroup_, "imgpicavg", kSignatureCell, kSignatureCell);
  grid4Preview_ = PreviewLabel(colorDataGroup_, "imgpicgrid4", kSignatureCell, kSignatureCell);
  grid16Preview_ = PreviewLabel(colorDataGroup_, "imgpicgrid16", kSignatureCell, kSignatureCell);
  grid64Preview_ = PreviewLabel(colorDataGroup_, "imgpicgrid64", kSignatureCell, kSignatureCell);
  int level = 0;
  for (QLabel* image : {averagePreview_, grid4Preview_, grid16Preview_, grid64Preview_})
    images->addWidget(image, 1, level++);
  colorDataGroup_->hide();
  column->addWidget(colorDataGroup_);
  column->addStretch(1);
  // Turning the box on or off shows or hides the colour images and reads the current picture
  // again, so the information matches the new `ColorData` option.
  connect(colorDataBox_, &QCheckBox::toggled, this, [this](bool on) {
    colorDataGroup_->setVisible(on);
    if (!infoFile_.empty()) ShowPictureInfo(Q(infoFile_));
  });
  return box;
}

bool TPicturesPage::eventFilter(QObject* watched, QEvent* event) {
  // Files dropped on the own-picture list take the same way as the buttons' dialogs.
  if (ownPhotoList_ && watched == ownPhotoList_->viewport()) {
    // Enter and move events are consumed in every case, but they are accepted only when the drag
    // carries URLs. Text or other data cannot be dropped.
    if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
      // The cast holds because Qt's drag-enter and drag-move events derive from `QDropEvent`.
      auto* drag = static_cast<QDropEvent*>(event);
      if (drag->mimeData()->hasUrls()) drag->acceptProposedAction();
      return true;
    }
    if (event->type() == QEvent::Drop) {
      auto* drop = static_cast<QDropEvent*>(event);
      QStringList paths;
      // Only local files are kept. Other URLs are passed over without a message, and a drop with
      // none left adds nothing.
      for (const QUrl& url : drop->mimeData()->urls())
        if (url.isLocalFile()) paths << url.toLocalFile();
      drop->acceptProposedAction();
      if (!paths.isEmpty()) AddDroppedPictures(paths);
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

TPicturesValues TPicturesPage::Values() const {
  TPicturesValues v;
  // The loop stops at the shorter of the list and the path vector, so an index never runs past
  // either.
  for (int i = 0; i < libraryList_->count() && i < int(libraryPaths_.size()); ++i)
    if (libraryList_->item(i)->checkState() == Qt::Checked) {
      v.TickedLibraries.emplace_back(libraryPaths_[i]);
      v.TickedLibraryNames.push_back(S(libraryList_->item(i)->text()));
    }
  v.OwnPictures = ownPictures_;
  v.SelectedTotal = SelectedTotal();
  return v;
}

std::vector<std::string> TPicturesPage::TickedLibraryPaths() const {
  std::vector<std::string> ticked;
  for (int i = 0; i < libraryList_->count() && i < int(libraryPaths_.size()); ++i)
    if (libraryList_->item(i)->checkState() == Qt::Checked) ticked.push_back(libraryPaths_[i]);
  return ticked;
}

namespace {

// " (3 cannot be read)" after a count that leaves them out; nothing when all can.
QString UnreadableNote(std::int64_t unreadable) {
  return unreadable > 0 ? " (" + QString::number(unreadable) + " cannot be read)" : QString();
}

}  // namespace

std::int64_t TPicturesPage::SelectedTotal() const {
  // Unreadable own pictures are taken off before the total: 10 own pictures with 2 unreadable add
  // 8 to the libraries' count.
  return SelectedPhotoTotal(SelectedLibraryPhotoTotal(TickedLibraryPaths()),
                            ownPictures_.size() - std::size_t(ownUnreadable_));
}

void TPicturesPage::UpdateTotals() {
  if (!photoCountLabel_) return;
  const std::int64_t libraries = SelectedLibraryPhotoTotal(TickedLibraryPaths());
  photoCountLabel_->setText(Lang(653456789) + " = " + QString::number(libraries));
  const std::int64_t total = SelectedTotal();
  selectedCountLabel_->setText(Lang(766324005) + " = " + QString::number(total) +
                           UnreadableNote(ownUnreadable_));
  // The colour of the selected count comes from the engine for the total and is converted from its
  // byte order into a `QColor`.
  QPalette palette = selectedCountLabel_->palette();
  palette.setColor(QPalette::WindowText, CanvasQColor(SelectedPhotoTotalColor(total)));
  selectedCountLabel_->setPalette(palette);
}

void TPicturesPage::LibraryHighlighted(int row) {
  if (row < 0 || row >= int(libraryPaths_.size())) return;
  // The library's configuration is read into `CurrentLibCfg` before its list is loaded.
  // `ShowLibraryPictureInfo` later resolves file paths with this configuration.
  ReadLibCfg(fs::path(libraryPaths_[row]) / kLibCfgFileName, state_.PhotoLibs.CurrentLibCfg);
  try {
    LoadLibraryFileList(state_.PhotoLibs, libraryPaths_, row, libraryGrid_);
  } catch (const std::exception& e) {
    // After a failure the table is still rebuilt from whatever `libraryGrid_` holds.
    dialogs_.Message(this, Q(e.what()), Lang(766554));
  }
  // The grid's first row and its last row are not shown. Table row r holds grid row r + 1, so a
  // grid of 5 rows fills 3 table rows with grid rows 1 to 3.
  const int rows = std::max(0, libraryGrid_.RowCount() - 2);
  libraryFilesTable_->setRowCount(rows);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < 3; ++c)
      libraryFilesTable_->setItem(r, c, new QTableWidgetItem(Q(libraryGrid_.Cell(c, r + 1))));
  highlightedLabel_->setText(Lang(87762231) + " = " +
                         QString::number(state_.PhotoLibs.HighlightedLibraryPhotoCount));
}

void TPicturesPage::RefreshOwnList() {
  if (ownPhotoList_) {
    // One insertion for the whole list: a folder of thousands of pictures added item
    // by item lays the list out thousands of times. The file name comes first, so rows
    // of one folder differ where the list is cut; the whole path is the tool tip.
    QStringList rows;
    rows.reserve(qsizetype(ownPictures_.size()));
    for (const std::string& path : ownPictures_) {
      const fs::path file(path);
      rows << Q(file.filename().string()) + "  \u2014  " + Q(file.parent_path().string());
    }
    ownPhotoList_->clear();
    ownPhotoList_->addItems(rows);
    // `addItems` keeps the order of `rows`, so row i's tool tip is the full path of
    // `ownPictures_[i]`.
    for (int row = 0; row < ownPhotoList_->count(); ++row)
      ownPhotoList_->item(row)->setToolTip(Q(ownPictures_[std::size_t(row)]));
    ownPhotoList_->setMinimumWidth(0);
  }
  // The unreadable count is taken on every refresh and before `UpdateTotals`, which subtracts it.
  ownUnreadable_ = CountUnreadablePictures(ownPictures_);
  if (ownPhotoCountLabel_)
    ownPhotoCountLabel_->setText(Lang(653456789) + " = " + QString::number(ownPictures_.size()) +
                            UnreadableNote(ownUnreadable_));
  UpdateTotals();
}

// Returns true when the caller must not add any pictures. The check runs only before adding, so
// one addition that starts under the limit is added in full.
bool TPicturesPage::RefuseAtLimit() {
  // A page without own pictures takes none.
  if (!ownPhotoList_) return true;
  // The limit is on the files listed, readable or not.
  const std::int64_t listed =
      SelectedPhotoTotal(SelectedLibraryPhotoTotal(TickedLibraryPaths()), ownPictures_.size());
  if (!OwnPictureLimitReached(listed)) return false;
  dialogs_.Message(this, kOwnPictureLimitText, kOwnPictureLimitCaption);
  return true;
}

void TPicturesPage::AddFiles() {
  if (RefuseAtLimit()) return;
  const QStringList files = dialogs_.OpenFiles(
      this, "opdlgphotos", LastFolder(TFolderKind::Pictures, QString()), kPictureFilter);
  // The folder of the first chosen file is remembered for the next dialog. If the dialog is
  // cancelled, nothing is added, but the list is still refreshed.
  if (!files.isEmpty()) RememberFolder(TFolderKind::Pictures, files.front());
  std::vector<std::string> chosen;
  for (const QString& f : files) chosen.push_back(S(f));
  AddPictureFiles(ownPictures_, chosen);
  RefreshOwnList();
}

void TPicturesPage::AddFolder() {
  if (RefuseAtLimit()) return;
  const QString folder =
      dialogs_.Folder(this, "fldphotos", LastFolder(TFolderKind::Pictures, QString()));
  if (folder.isEmpty()) return;
  RememberFolder(TFolderKind::Pictures, folder);
  // The sub-folder question is asked once for the chosen folder, and the answer is passed to
  // `AddPictureFolder`.
  const bool recurse = dialogs_.AskYesNo(this, Lang(50000), Lang(90000));
  AddPictureFolder(ownPictures_, S(folder), recurse);
  RefreshOwnList();
}

void TPicturesPage::AddDroppedPictures(const QStringList& paths) {
  if (RefuseAtLimit()) return;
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

void TPicturesPage::DeleteSelected() {
  if (!ownPhotoList_) return;
  // Rows are erased from the last to the first, so each erase leaves the indices of the rows still
  // to check unchanged. With rows 1 and 3 selected, row 3 goes first, then row 1.
  for (int row = ownPhotoList_->count() - 1; row >= 0; --row)
    if (ownPhotoList_->item(row)->isSelected() && row < int(ownPictures_.size()))
      ownPictures_.erase(ownPictures_.begin() + row);
  RefreshOwnList();
}

void TPicturesPage::ClearAll() {
  ownPictures_.clear();
  RefreshOwnList();
}

void TPicturesPage::SaveFileList() {
  // Without a project yet, the folder new projects are made in.
  const QString file =
      SaveFileAs(dialogs_, this, "svfilelist",
                 LastFolder(TFolderKind::PictureLists, Q(GetProjectsRootDir()) + "/"), kFileListFilter);
  if (file.isEmpty()) return;
  RememberFolder(TFolderKind::PictureLists, file);
  try {
    SavePictureList(ownPictures_, S(file));
  } catch (const std::exception& e) {
    dialogs_.Message(this, Q(e.what()), Lang(766554));
  }
  RefreshOwnList();
}

void TPicturesPage::LoadFileList() {
  if (!ownPhotoList_) return;
  const QString file = dialogs_.OpenFile(
      this, "opfilelist", LastFolder(TFolderKind::PictureLists, QString()), kFileListFilter);
  if (file.isEmpty()) return;
  RememberFolder(TFolderKind::PictureLists, file);
  std::vector<std::string> lines;
  try {
    lines = LoadPictureList(S(file));
  } catch (const std::exception& e) {
    dialogs_.Message(this, Q(e.what()), Lang(766554));  // the list stays as it was
    return;
  }
  // A blank line names no picture; it would only become a missing cell picture.
  std::erase_if(lines, [](const std::string& line) { return line.empty(); });
  // A loaded list replaces the own pictures; it is not added to them.
  ownPictures_ = std::move(lines);
  RefreshOwnList();
  // The list is taken whole, but the user learns that the project keeps only the
  // first pictures up to the limit.
  if (ownPictures_.size() > kMaxProjectPictures)
    dialogs_.Message(this, kOwnPictureLimitText, kOwnPictureLimitCaption);
}

TPictureInfoOptions TPicturesPage::InfoOptions() const {
  TPictureInfoOptions options;
  // With no callback set, `Grey` is false.
  options.Grey = grey_ && grey_();
  options.ColorData = colorDataBox_->isChecked();
  // The frame is the preview label's current size, so the engine builds the preview for the space
  // shown.
  options.PreviewFrame = MakeRect(0, 0, picturePreview_->width(), picturePreview_->height());
  return options;
}

void TPicturesPage::ShowPictureInfo(const QString& file) {
  std::error_code ec;
  // A missing file leaves both the display and `infoFile_` as they were.
  if (file.isEmpty() || !fs::exists(S(file), ec)) return;
  ShowInfo(tessaro::ShowPictureInfo(S(file), InfoOptions()));
  // Stored only after a successful show, so a change of the colour-data box shows this picture
  // again.
  infoFile_ = S(file);
}

void TPicturesPage::ShowLibraryPictureInfo(int gridRow) {
  // Valid rows are 1 to `RowCount() - 2`, the rows the table shows. The table's row -1 (no current
  // cell) becomes 0 and is refused.
  if (gridRow < 1 || gridRow > libraryGrid_.RowCount() - 2) return;
  const std::optional<TPictureInfo> info =
      tessaro::ShowLibraryPictureInfo(state_.PhotoLibs, libraryGrid_, gridRow, InfoOptions());
  if (!info) return;
  ShowInfo(*info);
  // The path comes from the row's first column, resolved with the library configuration read in
  // `LibraryHighlighted`.
  infoFile_ = ResolvePicturePath(state_.PhotoLibs.CurrentLibCfg, libraryGrid_.Cell(0, gridRow));
}

void TPicturesPage::ShowInfo(const TPictureInfo& info) {
  picturePreview_->setPixmap(Pixmap(info.Preview));
  pictureNameLabel_->setText(Q(info.FileName));
  pictureSizeLabel_->setText(Q(info.SizeText));
  pictureAspectLabel_->setText(Q(info.AspectText));
  const std::pair<QLabel*, const TBitmap32*> images[] = {
      {histogramPreview_, &info.Histogram}, {averagePreview_, &info.Average}, {grid4Preview_, &info.Grid4},
      {grid16Preview_, &info.Grid16}, {grid64Preview_, &info.Grid64}};
  for (const auto& [label, bitmap] : images) {
    // An empty bitmap clears its label, so no image from an earlier picture stays on screen.
    if (bitmap->Empty()) {
      label->clear();
      continue;
    }
    // Fast scaling with the aspect ignored fills the label exactly and keeps the blocks
    // sharp-edged, with no smoothing.
    label->setPixmap(Pixmap(*bitmap).scaled(label->size(), Qt::IgnoreAspectRatio,
                                            Qt::FastTransformation));
  }
}

}  // namespace tessaro::ui
