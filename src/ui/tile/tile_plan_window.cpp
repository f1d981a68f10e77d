/*
 * Builds the Tile Plan window and turns its three document buttons into calls of
 * WriteTilePlanDocument, passing the folder typed in the path box and the file-name mode read from
 * the radio buttons. OpenForCurrentProject seeds the box with the current project's folder and
 * clears the progress bar before showing the window, while ChangeFolder only edits the box. During
 * a write, a local TPlanProgress forwards percents to pbar2 and pumps events. An exception thrown
 * by the write is caught in WriteDocument and shown in a message box, so it never leaves the
 * button's slot.
 */
#include "ui/tile/tile_plan_window.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <exception>
#include <filesystem>

#include "core/job_progress.h"
#include "core/messages.h"
#include "library/app_state.h"
#include "render/project_api.h"
#include "render/reports.h"
#include "ui/widgets/controls.h"
#include "ui/widgets/dialogs.h"
#include "ui/widgets/job_runner.h"

namespace tessaro::ui {

namespace fs = std::filesystem;

namespace {

// The starting client size passed to resize; the layouts can still make the window grow beyond it.
constexpr int kClientWidth = 455, kClientHeight = 286;

// The construction plan's percent in pbar2; the window stays alive meanwhile.
class TPlanProgress final : public IJobProgress {
 public:
  // Holds the bar without owning it. The bar belongs to the window, and this object lives only on
  // WriteDocument's stack, so the bar outlives it.
  explicit TPlanProgress(QProgressBar* bar) : bar_(bar) {}
  void SetPercent(int percent) override { bar_->setValue(percent); }
  // Pumping events lets the bar repaint while the write runs, but it also lets queued clicks and
  // other events be delivered before the write returns.
  void ProcessMessages() override { QApplication::processEvents(); }

 private:
  QProgressBar* bar_;
};

}  // namespace

TTilePlanWindow::TTilePlanWindow(TAppState& state, IDialogs& dialogs, TJobRunner& jobs,
                                 QWidget* parent)
    : QDialog(parent), state_(state), dialogs_(dialogs), jobs_(jobs) {
  setObjectName("ftileplan");
  setWindowTitle("Tile Plan");
  auto* column = new QVBoxLayout(this);

  auto* pathRow = new QHBoxLayout;
  pathRow->addWidget(new QLabel("Output Path", this));
  outputPathEdit_ = Named(new QLineEdit(this), "Edit1", "Output Path");
  pathRow->addWidget(outputPathEdit_, 1);
  QPushButton* change = Button(this, "btchange", "Change");
  pathRow->addWidget(change);
  column->addLayout(pathRow);

  auto* book = new QGroupBox("Generate Tile Book and corespoding ID", this);
  auto* bookRow = new QHBoxLayout(book);
  auto* bookButtons = new QVBoxLayout;
  QPushButton* text = Button(book, "bttextversion", "Text version");
  QPushButton* graphic = Button(book, "btgraphicversion", "Graphic version");
  bookButtons->addWidget(text);
  bookButtons->addWidget(graphic);
  bookRow->addLayout(bookButtons);
  auto* names = new QGroupBox("Include File Name", book);
  auto* namesColumn = new QVBoxLayout(names);
  noFileNameRadio_ = Named(new QRadioButton("no file name", names), "rb1", "no file name");
  fileNameOnlyRadio_ = Named(new QRadioButton("file name only", names), "rb2", "file name only");
  fileNameAndPathRadio_ = Named(new QRadioButton("file name and path", names), "rb3", "file name and path");
  // rb2 starts checked, so a freshly built window writes file names without their folders.
  fileNameOnlyRadio_->setChecked(true);
  for (QRadioButton* rb : {noFileNameRadio_, fileNameOnlyRadio_, fileNameAndPathRadio_}) namesColumn->addWidget(rb);
  bookRow->addWidget(names, 1);
  column->addWidget(book);

  auto* plan = new QGroupBox("Generate construction plan", this);
  auto* planColumn = new QVBoxLayout(plan);
  QPushButton* planButton = Button(plan, "btgraphicplan", "Graphic Plan");
  planProgressBar_ = Named(new QProgressBar(plan), "pbar2", "Construction plan progress");
  // Uses the same 0 to 100 range as the percent that SetPercent receives.
  planProgressBar_->setRange(0, 100);
  planProgressBar_->setValue(0);
  planColumn->addWidget(planButton, 0, Qt::AlignLeft);
  planColumn->addWidget(planProgressBar_);
  column->addWidget(plan);
  column->addStretch(1);

  connect(change, &QPushButton::clicked, this, &TTilePlanWindow::ChangeFolder);
  // All three document buttons go through WriteDocument and differ only in the TTilePlanDocument
  // value they pass; these lambdas drop its bool result.
  connect(text, &QPushButton::clicked, this,
          [this] { WriteDocument(TTilePlanDocument::TextBook); });
  connect(graphic, &QPushButton::clicked, this,
          [this] { WriteDocument(TTilePlanDocument::GraphicBook); });
  connect(planButton, &QPushButton::clicked, this,
          [this] { WriteDocument(TTilePlanDocument::ConstructionPlan); });
  resize(kClientWidth, kClientHeight);
}

void TTilePlanWindow::OpenForCurrentProject() {
  // Every opening resets the box to the project folder, which discards a folder picked in an
  // earlier opening, and zeroes the bar left over from the last plan.
  outputPathEdit_->setText(Q(state_.CurrentProject.Projectpath));
  planProgressBar_->setValue(0);
  show();
  raise();
}

void TTilePlanWindow::ChangeFolder() {
  // The error_code overload makes a missing or unreadable path give false instead of throwing. For
  // example, a box holding a folder that no longer exists makes the dialog start in Projectpath.
  std::error_code ec;
  const QString start = fs::is_directory(fs::path(S(outputPathEdit_->text())), ec)
                            ? outputPathEdit_->text()
                            : Q(state_.CurrentProject.Projectpath);
  const QString folder = dialogs_.Folder(this, "dirdlg", start);
  // An empty result, such as a cancelled dialog, leaves the box unchanged.
  if (!folder.isEmpty()) outputPathEdit_->setText(folder);
}

int TTilePlanWindow::FileNameMode() const {
  // The three radios share one group box, so at most one of them is checked; rb2 is both the
  // starting choice and the fallback.
  if (noFileNameRadio_->isChecked()) return kTileNamesNone;
  if (fileNameAndPathRadio_->isChecked()) return kTileNamesFullPath;
  return kTileNamesFileOnly;
}

bool TTilePlanWindow::WriteDocument(TTilePlanDocument document) {
  // Nothing is read or written when the job runner refuses.
  if (jobs_.RefuseWhileRunning(dialogs_, this)) return false;
  const std::string folder = S(outputPathEdit_->text());
  TPlanProgress progress(planProgressBar_);
  fs::path written;
  try {
    // The folder text is passed as typed, even when it is empty; written receives the path of the
    // document that was produced.
    written = WriteTilePlanDocument(state_, progress, document, folder, FileNameMode());
  } catch (const std::exception& e) {
    // The exception's text becomes the message body, and the caption comes from the language
    // table.
    dialogs_.Message(this, Q(e.what()), Q(LangText(766554)));
    return false;
  }
  // Written elsewhere (the project folder) when the box names no folder: no question.
  std::error_code ec;
  // The offer to open the document appears only when the box names an existing directory. The
  // error_code again keeps a bad path from throwing.
  if (!folder.empty() && fs::is_directory(folder, ec) &&
      dialogs_.AskYesNo(this, kTilePlanDoneQuestion, kTilePlanDoneCaption))
    dialogs_.OpenWithDesktop(Q(written.string()));
  // Also returns true when the user declines to open the written document.
  return true;
}

}  // namespace tessaro::ui
