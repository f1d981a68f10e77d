#include "ui/workspace/render_monitor.h"

#include <QCoreApplication>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>

#include <algorithm>

#include "library/app_state.h"
#include "ui/widgets/dialogs.h"

namespace tessaro::ui {

namespace {

const QString kFinishedProjectsText = QStringLiteral("Finished Mosaic Projects   1 of  1");

QLabel* NewLabel(QWidget* parent, const char* name, const QString& text, int x, int y, int w) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  label->setGeometry(x, y, w, 17);
  return label;
}

}  // namespace

TRenderMonitor::TRenderMonitor(TAppState& state, IDialogs& dialogs, QWidget* parent)
    // Kept above the main window, its parent, by the window manager; a question in
    // front of it can then be seen.
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      state_(state),
      dialogs_(dialogs) {
  setObjectName("frendermonitor");
  setWindowTitle("Render Progress Monitor");
  setFixedSize(396, 364);

  projectCount_ = NewLabel(this, "Label1", kFinishedProjectsText, 12, 10, 372);
  stepCaption_ = NewLabel(this, "Label2", "Current Step: ", 12, 34, 90);
  lbjob = NewLabel(this, "lbjob", QString(), 104, 34, 280);
  lbinfo = NewLabel(this, "lbinfo", QString(), 12, 56, 372);
  QFont bold = lbjob->font();
  bold.setBold(true);
  lbjob->setFont(bold);

  pbar = new QProgressBar(this);
  pbar->setObjectName("pbar");
  pbar->setRange(0, 100);
  pbar->setValue(0);
  pbar->setGeometry(12, 80, 372, 20);
  pbar->setAccessibleName("Progress");

  rendermemo = new QPlainTextEdit(this);
  rendermemo->setObjectName("rendermemo");
  rendermemo->setReadOnly(true);
  // A failure's reason is a sentence or two; cut at the box's edge it says nothing.
  rendermemo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  rendermemo->setGeometry(12, 110, 372, 206);
  rendermemo->setAccessibleName("Job log");

  RenderCellImgList = new QListWidget(this);
  RenderCellImgList->setObjectName("RenderCellImgList");
  RenderCellImgList->hide();
  memostat = new QPlainTextEdit(this);
  memostat->setObjectName("memostat");
  memostat->hide();

  btclose = new QPushButton("Done", this);
  btclose->setObjectName("btclose");
  btclose->setGeometry(296, 326, 88, 28);
  btclose->hide();
  connect(btclose, &QPushButton::clicked, this, &QDialog::hide);

}

void TRenderMonitor::SetStep(const std::string& text) {
  lbjob->setText(Q(text));
  emit stepChanged(lbjob->text());
}

void TRenderMonitor::SetDetail(const std::string& text) { lbinfo->setText(Q(text)); }

void TRenderMonitor::SetPercent(int percent) { pbar->setValue(percent); }

void TRenderMonitor::Log(const std::string& line) { rendermemo->appendPlainText(Q(line)); }

void TRenderMonitor::ProcessMessages() { QCoreApplication::processEvents(); }

// The job's questions open over the window the person is using, not behind it.
bool TRenderMonitor::Ask(const std::string& text, const std::string& caption) {
  return dialogs_.AskYesNo(QuestionParent(this), Q(text), Q(caption));
}

void TRenderMonitor::Message(const std::string& text, const std::string& caption) {
  dialogs_.Message(QuestionParent(this), Q(text), Q(caption));
}

void TRenderMonitor::RefreshView() { emit refreshViewRequested(); }

void TRenderMonitor::SetScrollRanges(int width, int height) {
  emit scrollRangesRequested(width, height);
}

void TRenderMonitor::ShowOverview() { emit overviewRequested(); }

void TRenderMonitor::OpenFolder(const std::string& folder) {
  OpenOnDesktop(dialogs_, this, Q(folder));
}

void TRenderMonitor::BeginJob() {
  RenderCellImgList->clear();
  for (const std::string& file : state_.RenderCellImgList) RenderCellImgList->addItem(Q(file));
  show();
  raise();
  btclose->hide();
  // Nothing of the previous job stays on show while this one loads.
  lbjob->clear();
  lbinfo->clear();
  rendermemo->clear();
  pbar->setValue(0);
  // A failed job's marks go with it.
  projectCount_->setText(kFinishedProjectsText);
  lbjob->setStyleSheet(QString());
  lbinfo->setToolTip(QString());
  pbar->setFormat(QStringLiteral("%p%"));
  pbar->setStyleSheet(QString());
}

void TRenderMonitor::ShowDone() { btclose->show(); }

void TRenderMonitor::ShowFailure(const std::string& step, const std::string& error) {
  projectCount_->setText("Failed Mosaic Projects   1 of  1");
  lbjob->setText(Q(step) + " failed");
  lbjob->setStyleSheet(QStringLiteral("color: #b00000;"));
  emit stepChanged(lbjob->text());
  const QString reason = Q(error);
  lbinfo->setText(lbinfo->fontMetrics().elidedText(reason, Qt::ElideRight, lbinfo->width()));
  lbinfo->setToolTip(reason);
  // The step ended short of its end: a full bar would say it was done.
  pbar->setValue(std::min(pbar->value(), 99));
  pbar->setFormat(QStringLiteral("Failed at %p%"));
  pbar->setStyleSheet(QStringLiteral("QProgressBar { text-align: center; }"
                                     "QProgressBar::chunk { background-color: #c04040; }"));
  ShowDone();
  dialogs_.Message(this, "The job stopped at the step \"" + Q(step) + "\".\n\n" + reason, "Error");
}

}  // namespace tessaro::ui
