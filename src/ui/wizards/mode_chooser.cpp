/*
 * Builds the mode chooser dialog: four tool buttons from the kModeButtons table, each with a
 * caption label under it, then a Help button, a read-only description box and a status hint. The
 * buttons start disabled, and a button is enabled only when SetPanelOpener gives its mode a
 * non-empty opener. An event filter on each button records the hovered or focused mode in chosen_
 * and refreshes the description. A click, or Return, passes a mode to OpenModePanel, which runs
 * that mode's opener and then closes the chooser.
 */
#include "ui/wizards/mode_chooser.h"

#include <QEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/messages.h"
#include "ui/widgets/dialogs.h"

namespace tessaro::ui {

namespace {

// The dialog's starting size, applied by resize at the end of the constructor.
constexpr int kClientWidth = 560, kClientHeight = 330;

// One row per mode: the object names of its button and its label, the caption used as label text,
// tooltip and accessible name, and a standard style icon.
struct TModeButton {
  const char* Button;
  const char* Label;
  const char* Caption;
  QStyle::StandardPixmap Icon;
};
// Indexed by TChooserMode's int value, so the row order must match the enum: Beginner, Advanced,
// Master, TileMosaic.
constexpr TModeButton kModeButtons[] = {
    {"btbeginner", "lbbeginner", "Beginner Photomosaic", QStyle::SP_FileIcon},
    {"btadvanced", "lbadvanced", "Advanced Photomosaic", QStyle::SP_FileDialogDetailedView},
    {"btmaster", "lbmaster", "Master", QStyle::SP_ComputerIcon},
    {"bttilemosaic", "lbtilemosaic", "Tile Mosaic Plan", QStyle::SP_FileDialogListView},
};

// The message table writes its lines with CR LF; the box wants plain line ends.
QString MemoText(const std::string& text) { return Q(text).replace("\r\n", "\n"); }

}  // namespace

TModeChooser::TModeChooser(QWidget* parent) : QDialog(parent) {
  setObjectName("fselectnew");
  setWindowTitle("Choose a mode you wish to use");
  auto* column = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  // The count 4 matches kModeButtons, buttons_ and openers_. The index i is both the grid column
  // and the mode a click opens.
  for (int i = 0; i < 4; ++i) {
    const TModeButton& m = kModeButtons[i];
    auto* button = new QToolButton(this);
    button->setObjectName(m.Button);
    button->setIcon(style()->standardIcon(m.Icon));
    button->setIconSize(QSize(48, 48));
    button->setFixedSize(96, 72);
    button->setAccessibleName(m.Caption);
    button->setToolTip(m.Caption);
    // Stays disabled until SetPanelOpener supplies an opener for this mode.
    button->setEnabled(false);
    // Lets eventFilter see Enter and FocusIn on this button and update the chosen mode.
    button->installEventFilter(this);
    connect(button, &QToolButton::clicked, this,
            [this, i] { OpenModePanel(TChooserMode(i)); });
    auto* label = new QLabel(m.Caption, this);
    label->setObjectName(m.Label);
    label->setAlignment(Qt::AlignHCenter);
    grid->addWidget(button, 0, i, Qt::AlignHCenter);
    grid->addWidget(label, 1, i);
    buttons_[i] = button;
  }
  auto* help = new QPushButton("Help", this);
  help->setObjectName("bthelp");
  help->setAccessibleName("Help");
  connect(help, &QPushButton::clicked, this, &TModeChooser::helpRequested);
  // Help sits in column 4, to the right of the four mode columns.
  grid->addWidget(help, 0, 4, Qt::AlignVCenter);
  column->addLayout(grid);

  description_ = new QPlainTextEdit(this);
  description_->setObjectName("Memo1");
  description_->setReadOnly(true);
  description_->setAccessibleName("Mode description");
  // Matches chosen_'s first value, Beginner, so the box and a first Return agree.
  description_->setPlainText(ModeDescription(TChooserMode::Beginner));
  column->addWidget(description_, 1);

  statusBar_ = new QStatusBar(this);
  statusBar_->setObjectName("StatusBar1");
  statusBar_->showMessage(
      "Point at a mode or Tab to it to read about it; click it or press Return to start.");
  column->addWidget(statusBar_);
  resize(kClientWidth, kClientHeight);
}

void TModeChooser::SetPanelOpener(TChooserMode mode, std::function<void()> opener) {
  const int i = int(mode);
  openers_[i] = std::move(opener);
  // An empty std::function disables the button again, so clearing an opener also switches its mode
  // off.
  buttons_[i]->setEnabled(bool(openers_[i]));
}

void TModeChooser::OpenModePanel(TChooserMode mode) {
  const auto& opener = openers_[int(mode)];
  // A mode without an opener does nothing and leaves the chooser open.
  if (!opener) return;
  opener();
  // The chooser closes only after the opener has returned.
  close();
}

QString TModeChooser::ModeDescription(TChooserMode mode) {
  switch (mode) {
    case TChooserMode::Beginner:
      return MemoText(LangText(100884));
    case TChooserMode::Advanced:
      return MemoText(LangText(100888));
    case TChooserMode::Master:
      return "-= Master Mode =-\n"
             "Advanced Mosaic Creating Procedure \n"
             "All render parameters can be modified \n"
             "All advanced functions allowed\n"
             "Multi Page Output, Individual Layer Output, etc...\n"
             "======================\n"
             "For more details, read the manual and visit forum.";
    case TChooserMode::TileMosaic:
      return "-= Tile Mosaic Plan=-\n"
             "Create mosaic from actual tiles, produce a mosaic image\n"
             "and output a construction plan for the \n"
             " \n"
             "In this mode, Tessaro will not adjust colors of tiles \n"
             "all tiles keep will their original colors\n"
             "======================\n"
             "For more details, visit forum to see the real sample.";
  }
  // Reached only for a value outside the four enumerators, such as TChooserMode(7), which gives an
  // empty description.
  return QString();
}

bool TModeChooser::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Enter || event->type() == QEvent::FocusIn) {
    // Mouse entry and keyboard focus both choose the mode, so the description shows what Return
    // would start.
    for (int i = 0; i < 4; ++i)
      if (watched == buttons_[i]) {
        chosen_ = TChooserMode(i);
        description_->setPlainText(ModeDescription(chosen_));
      }
  }
  // The event is never consumed here, so the buttons keep their normal hover and focus handling.
  return QDialog::eventFilter(watched, event);
}

// Return on "Help" presses Help (the button takes it); anywhere else it starts the mode
// chosen.
void TModeChooser::keyPressEvent(QKeyEvent* event) {
  // Enter on the keypad counts as Return. Any other modifier, such as Ctrl+Return, falls through
  // to QDialog's default handling.
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
      (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
    OpenModePanel(chosen_);
    return;
  }
  QDialog::keyPressEvent(event);
}

}  // namespace tessaro::ui
