/*
 * Builds the map editor window for either kind and forwards every user action to the TMapEditor it
 * owns. The constructor lays out the command row, the level, brush and tool button groups, and a
 * scroll area holding the painting label, then wires buttons, shortcuts and groups to editor_
 * calls. After a command, ShowState syncs the undo and redo buttons and the pressed buttons with
 * editor_, and ShowPainting copies editor_.Display() into the label. OpenEditor records the main
 * image that Clear paints over and starts the timer that repeats ShowPainting; Apply and close
 * stop the timer.
 */
#include "ui/tools/map_editor_window.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

#include <filesystem>

#include "core/messages.h"
#include "library/app_state.h"
#include "ui/widgets/controls.h"
#include "ui/widgets/dialogs.h"
#include "ui/widgets/user_settings.h"

namespace tessaro::ui {

namespace {

constexpr int kClientWidth = 870, kClientHeight = 640;
// One filter serves both the save and the load dialog; Save appends kMapFileExtension when the
// name lacks it.
const QString kMapDialogFilter = QStringLiteral("Bitmaps (*.bmp)");

// The tools carry their names: no stock icon says "spray" or "fill" to a new user.
struct TToolButton {
  TMapTool Tool;
  const char* Name;
  const char* Caption;
};
// The order sets the grid places, two to a row: Pen and Spray on the first row, Fill and Picker on
// the second.
constexpr TToolButton kToolButtons[] = {
    {mtPen, "btpen", "Pen"},
    {mtSpray, "btspray", "Spray"},
    {mtFill, "btfill", "Fill"},
    {mtPicker, "btpicker", "Picker"},
};
// A pressed button of a group must be told apart at a glance.
const QString kPressedStyle =
    QStringLiteral("QPushButton:checked { background-color: #9cc0ec; font-weight: bold; }");

// The colour a level paints with, for its button's swatch; the canvas stores red lowest.
QColor LevelColour(TMapKind kind, int level) {
  // A throwaway editor of the same kind is asked for the level's colour, so each swatch matches
  // what painting with that level uses.
  TMapEditor probe(kind);
  probe.SelectLevel(level);
  const TCanvasColor colour = probe.Colour();
  // Red is in bits 0-7, green in 8-15 and blue in 16-23. For example, 0x00FF8040 gives red 0x40,
  // green 0x80 and blue 0xFF.
  return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

// Captions from the program's message table, which the other windows' boxes share.
QString CautionCaption() { return Q(LangText(9864234)); }
QString ErrorCaption() { return Q(LangText(766554)); }

}  // namespace

TMapEditorWindow::TMapEditorWindow(TMapKind kind, TAppState& state, IDialogs& dialogs,
                                   QWidget* parent)
    : QDialog(parent), state_(state), dialogs_(dialogs), editor_(kind) {
  setObjectName(kind == TMapKind::Priority ? "fpledit" : "Fdivedit");
  setWindowTitle(MapEditorCaption(kind));
  auto* column = new QVBoxLayout(this);

  auto* top = new QHBoxLayout;
  QPushButton* clearButton = Button(this, "btclear", "Clear");
  QPushButton* saveButton = Button(this, "btsave", "Save ");
  QPushButton* loadButton = Button(this, "btload", "Load");
  undoButton_ = Button(this, "btundo", MapUndoCaption(kind));
  redoButton_ = Button(this, "btredo", MapRedoCaption(kind));
  undoButton_->setToolTip("Ctrl+Z");
  redoButton_->setToolTip("Ctrl+Y");
  // Starts from editor_'s own ShowMainImage, so the check box and the editor agree.
  showMainImageCheck_ = Check(this, "cbshowmain", "Show MainImage", editor_.ShowMainImage);
  QPushButton* applyButton = Button(this, "btapply", "Apply");
  for (QWidget* control : std::initializer_list<QWidget*>{
           clearButton, saveButton, loadButton, undoButton_, redoButton_, showMainImageCheck_})
    top->addWidget(control);
  top->addStretch(1);
  top->addWidget(applyButton);
  column->addLayout(top);

  auto* body = new QHBoxLayout;
  auto* choices = new QVBoxLayout;
  auto* levelBox = new QGroupBox(kind == TMapKind::Priority ? "Priority" : "Cell Size", this);
  auto* levelColumn = new QVBoxLayout(levelBox);
  levelGroup_ = new QButtonGroup(this);
  // Each level button's id in levelGroup_ is its level, which is how ShowState presses the
  // editor's current level.
  for (const TMapLevelButton& level : kMapLevelButtons) {
    const QString caption = MapLevelCaption(kind, level.Level);
    const QByteArray name = "btlevel" + QByteArray::number(level.Level);
    QPushButton* button = Button(levelBox, name.constData(), caption);
    button->setCheckable(true);
    QPixmap swatch(14, 14);
    swatch.fill(LevelColour(kind, level.Level));
    button->setIcon(QIcon(swatch));
    // For a division map, levels whose DivisionVisible is false are hidden but still belong to the
    // group.
    button->setVisible(kind == TMapKind::Priority || level.DivisionVisible);
    levelGroup_->addButton(button, level.Level);
    levelColumn->addWidget(button);
  }
  choices->addWidget(levelBox);
  auto* sizeBox = new QGroupBox("Brush", this);
  auto* sizeGrid = new QGridLayout(sizeBox);
  sizeGroup_ = new QButtonGroup(this);
  // Brushes and tools go two to a row, in their order.
  int placed = 0;
  for (int size : kMapBrushSizes) {
    const QString caption = Q(BrushSizeCaption(size));
    const QByteArray name = "btsize" + QByteArray::number(size);
    QPushButton* button = Button(sizeBox, name.constData(), caption);
    button->setCheckable(true);
    sizeGroup_->addButton(button, size);
    // placed / 2 gives the row and placed % 2 the column, so the third brush (placed 2) lands in
    // row 1, column 0.
    sizeGrid->addWidget(button, placed / 2, placed % 2);
    ++placed;
  }
  choices->addWidget(sizeBox);
  auto* toolBox = new QGroupBox("Tool", this);
  auto* toolGrid = new QGridLayout(toolBox);
  toolGroup_ = new QButtonGroup(this);
  placed = 0;
  for (const TToolButton& tool : kToolButtons) {
    QPushButton* button = Button(toolBox, tool.Name, tool.Caption);
    button->setCheckable(true);
    // The id is the TMapTool value, which the idClicked handler casts back.
    toolGroup_->addButton(button, tool.Tool);
    toolGrid->addWidget(button, placed / 2, placed % 2);
    ++placed;
  }
  choices->addWidget(toolBox);
  choices->addStretch(1);
  body->addLayout(choices);

  auto* scroll = Named(new QScrollArea(this), "ScrollBox1", "Map painting");
  paintingView_ = Named(new QLabel, "dd1", "Map painting");
  paintingView_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // With tracking off, the label sends moves only while a button is held; eventFilter also
  // requires that button to be the left one.
  paintingView_->setMouseTracking(false);
  paintingView_->installEventFilter(this);
  paintingView_->setCursor(Qt::CrossCursor);
  scroll->setWidget(paintingView_);
  // Not resizable: the label keeps the painting's size set by ShowPainting and scrolls inside the
  // area, so label positions are painting pixels.
  scroll->setWidgetResizable(false);
  body->addWidget(scroll, 1);
  column->addLayout(body, 1);

  displayTimer_ = new QTimer(this);
  displayTimer_->setInterval(kMapDisplayIntervalMs);
  connect(displayTimer_, &QTimer::timeout, this, &TMapEditorWindow::ShowPainting);

  connect(clearButton, &QPushButton::clicked, this, &TMapEditorWindow::ClearCommand);
  connect(saveButton, &QPushButton::clicked, this, &TMapEditorWindow::SaveCommand);
  connect(loadButton, &QPushButton::clicked, this, &TMapEditorWindow::LoadCommand);
  connect(undoButton_, &QPushButton::clicked, this, &TMapEditorWindow::UndoCommand);
  connect(redoButton_, &QPushButton::clicked, this, &TMapEditorWindow::RedoCommand);
  connect(applyButton, &QPushButton::clicked, this, &TMapEditorWindow::ApplyCommand);
  connect(showMainImageCheck_, &QCheckBox::toggled, this, [this](bool on) {
    editor_.ShowMainImage = on;
    ShowPainting();
  });
  // Group clicks only change editor_; the clicked button is already the pressed one, so no
  // ShowState is needed.
  connect(levelGroup_, &QButtonGroup::idClicked, this, [this](int level) {
    editor_.SelectLevel(level);
  });
  connect(sizeGroup_, &QButtonGroup::idClicked, this, [this](int size) {
    editor_.SelectBrushSize(size);
  });
  connect(toolGroup_, &QButtonGroup::idClicked, this, [this](int tool) {
    editor_.SelectTool(TMapTool(tool));
  });
  auto* undoKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z), this);
  auto* redoKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Y), this);
  connect(undoKey, &QShortcut::activated, this, &TMapEditorWindow::UndoCommand);
  connect(redoKey, &QShortcut::activated, this, &TMapEditorWindow::RedoCommand);

  // A style sheet on a group box cascades to its buttons, so the checked button of each group is
  // highlighted.
  for (QGroupBox* box : {levelBox, sizeBox, toolBox}) box->setStyleSheet(kPressedStyle);
  // Presses the buttons for the editor's starting level, brush size and tool before the window is
  // first shown.
  ShowState();
  resize(kClientWidth, kClientHeight);
}

void TMapEditorWindow::OpenEditor(const TBitmap32& mainImage) {
  // A map is painted over the main image; without one there is nothing to paint on.
  mainImage_ = &mainImage;
  if (mainImage.Width() <= 0 || mainImage.Height() <= 0) {
    dialogs_.Message(this, "Load a main image first.", CautionCaption());
    return;
  }
  editor_.Open(mainImage);
  ShowState();
  ShowPainting();
  show();
  raise();
  // The live display starts only after a successful open.
  displayTimer_->start();
}

void TMapEditorWindow::ClearCommand() {
  // With no image recorded yet, the state's main image is used instead.
  editor_.Clear(mainImage_ ? *mainImage_ : state_.MainImage);
  ShowState();
  ShowPainting();
  displayTimer_->start();
}

void TMapEditorWindow::SaveCommand() {
  QString file =
      dialogs_.SaveFile(this, "svdlg", LastFolder(TFolderKind::Maps, QString()), kMapDialogFilter);
  if (file.isEmpty()) return;
  RememberFolder(TFolderKind::Maps, file);
  // A name that already ends in kMapFileExtension, in any letter case, is kept as it is.
  if (!file.endsWith(kMapFileExtension, Qt::CaseInsensitive)) file += kMapFileExtension;
  // Save returns an error text, which is empty on success.
  const std::string error = editor_.Save(std::filesystem::path(S(file)));
  if (!error.empty()) dialogs_.Message(this, Q(error), ErrorCaption());
}

void TMapEditorWindow::LoadCommand() {
  const QString file =
      dialogs_.OpenFile(this, "opdlg", LastFolder(TFolderKind::Maps, QString()), kMapDialogFilter);
  if (file.isEmpty()) return;
  RememberFolder(TFolderKind::Maps, file);
  const std::string error = editor_.Load(S(file));
  // State and painting are refreshed even after a failed load, so they show whatever the editor
  // now holds.
  if (!error.empty()) dialogs_.Message(this, Q(error), ErrorCaption());
  ShowState();
  ShowPainting();
}

void TMapEditorWindow::UndoCommand() {
  editor_.UndoStep();
  ShowState();
  ShowPainting();
}

void TMapEditorWindow::RedoCommand() {
  editor_.RedoStep();
  ShowState();
  ShowPainting();
}

void TMapEditorWindow::ApplyCommand() {
  // The painting goes into the state's map of the editor's kind. hide() sends no close event, so
  // editor_.Close is not called on this path.
  editor_.Apply(editor_.Kind() == TMapKind::Priority ? state_.PriorityMap : state_.DivisionMap);
  displayTimer_->stop();
  hide();
  emit mapApplied();
}

void TMapEditorWindow::closeEvent(QCloseEvent* event) {
  // The painting stays for the next opening, not applied.
  editor_.Close();
  displayTimer_->stop();
  QDialog::closeEvent(event);
}

void TMapEditorWindow::ShowPainting() {
  // Pixmap copies the composite, so the label does not depend on the editor's buffer.
  const TBitmap32& shown = editor_.Display();
  paintingView_->setPixmap(Pixmap(shown));
  // Sizing the label to the composite keeps one label pixel per painting pixel and gives the
  // scroll area its extent.
  paintingView_->resize(shown.Width(), shown.Height());
}

void TMapEditorWindow::ShowState() {
  undoButton_->setEnabled(editor_.UndoEnabled());
  redoButton_->setEnabled(editor_.RedoEnabled());
  // A lookup returns null when the value has no button, and then nothing is pressed. Button groups
  // are exclusive by default, so checking one button unchecks the rest.
  if (QAbstractButton* button = levelGroup_->button(editor_.Level())) button->setChecked(true);
  if (QAbstractButton* button = sizeGroup_->button(editor_.BrushSize())) button->setChecked(true);
  if (QAbstractButton* button = toolGroup_->button(editor_.Tool())) button->setChecked(true);
}

bool TMapEditorWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched != paintingView_) return QDialog::eventFilter(watched, event);
  const auto type = event->type();
  if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove)
    return QDialog::eventFilter(watched, event);
  const auto* mouse = static_cast<QMouseEvent*>(event);
  const QPoint point = mouse->position().toPoint();
  if (type == QEvent::MouseButtonPress) {
    // A press with any other button returns false, so the label handles it and nothing is painted.
    if (mouse->button() != Qt::LeftButton) return false;
    editor_.MouseDown(TPoint{point.x(), point.y()}, state_.Rng);
    ShowState();  // the picker presses a level button
  } else {
    // Moves without the left button held are ignored.
    if (!(mouse->buttons() & Qt::LeftButton)) return false;
    editor_.MouseMove(TPoint{point.x(), point.y()}, state_.Rng);
  }
  // Each handled press or move repaints at once, without waiting for the timer.
  ShowPainting();
  return true;
}

}  // namespace tessaro::ui
