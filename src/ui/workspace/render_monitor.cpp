/*
 * Shows one job at a time, as a TJobRunner reports it: Follow connects the runner's signals to the
 * setters. BeginJob shows the dialog and clears what the previous job or its failure left behind.
 * ShowFailure marks the labels and the bar red and ends with an error box. ShowDone reveals Done,
 * which only hides the dialog. The cell picture list and the statistics box are created hidden;
 * the list is filled from RenderCellImgList at each job's start.
 */
#include "ui/workspace/render_monitor.h"

#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>

#include <algorithm>

#include "library/app_state.h"
#include "ui/widgets/dialogs.h"
#include "ui/widgets/job_runner.h"

namespace tessaro::ui {

namespace {

// BeginJob puts this text back after ShowFailure replaced it.
const QString kFinishedProjectsText = QStringLiteral("Finished Mosaic Projects   1 of  1");

// Labels are placed at fixed positions 17 pixels high; the dialog has a fixed size to match.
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
  // Fixed so the absolute geometries below stay in place.
  setFixedSize(396, 364);

  projectCount_ = NewLabel(this, "Label1", kFinishedProjectsText, 12, 10, 372);
  stepCaption_ = NewLabel(this, "Label2", "Current Step: ", 12, 34, 90);
  stepLabel_ = NewLabel(this, "lbjob", QString(), 104, 34, 280);
  detailLabel_ = NewLabel(this, "lbinfo", QString(), 12, 56, 372);
  QFont bold = stepLabel_->font();
  bold.setBold(true);
  stepLabel_->setFont(bold);

  progressBar_ = new QProgressBar(this);
  progressBar_->setObjectName("pbar");
  // The runner reports percents, so the bar runs from 0 to 100.
  progressBar_->setRange(0, 100);
  progressBar_->setValue(0);
  progressBar_->setGeometry(12, 80, 372, 20);
  progressBar_->setAccessibleName("Progress");

  logMemo_ = new QPlainTextEdit(this);
  logMemo_->setObjectName("rendermemo");
  logMemo_->setReadOnly(true);
  // A failure's reason is a sentence or two; cut at the box's edge it says nothing.
  logMemo_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  logMemo_->setGeometry(12, 110, 372, 206);
  logMemo_->setAccessibleName("Job log");

  cellPictureList_ = new QListWidget(this);
  cellPictureList_->setObjectName("RenderCellImgList");
  cellPictureList_->hide();
  statisticsMemo_ = new QPlainTextEdit(this);
  statisticsMemo_->setObjectName("memostat");
  statisticsMemo_->hide();

  doneButton_ = new QPushButton("Done", this);
  doneButton_->setObjectName("btclose");
  doneButton_->setGeometry(296, 326, 88, 28);
  doneButton_->hide();
  // Done hides the dialog; it is kept for the next job.
  connect(doneButton_, &QPushButton::clicked, this, &QDialog::hide);

}

void TRenderMonitor::Follow(const TJobRunner& runner) {
  connect(&runner, &TJobRunner::jobBegun, this, &TRenderMonitor::BeginJob);
  connect(&runner, &TJobRunner::stepChanged, this, &TRenderMonitor::SetStep);
  connect(&runner, &TJobRunner::detailChanged, this, &TRenderMonitor::SetDetail);
  connect(&runner, &TJobRunner::percentChanged, this, &TRenderMonitor::SetPercent);
  connect(&runner, &TJobRunner::logged, this, &TRenderMonitor::Log);
  connect(&runner, &TJobRunner::jobDone, this, &TRenderMonitor::ShowDone);
  connect(&runner, &TJobRunner::jobFailed, this, &TRenderMonitor::ShowFailure);
  // A finished project opened again without a word to say: the page is what counts.
  connect(&runner, &TJobRunner::jobFinished, this, [this, &runner] {
    if (runner.LastJobEndedQuietly()) hide();
  });
}

void TRenderMonitor::SetStep(const QString& text) {
  stepLabel_->setText(text);
  // Emits the label's text as set, so those following the step see what the monitor shows.
  emit stepChanged(stepLabel_->text());
}

void TRenderMonitor::SetDetail(const QString& text) { detailLabel_->setText(text); }

void TRenderMonitor::SetPercent(int percent) { progressBar_->setValue(percent); }

void TRenderMonitor::Log(const QString& line) { logMemo_->appendPlainText(line); }

void TRenderMonitor::BeginJob() {
  cellPictureList_->clear();
  for (const std::string& file : state_.RenderCellImgList) cellPictureList_->addItem(Q(file));
  // Shown and raised first, then cleared, so nothing stale stays in view.
  show();
  raise();
  doneButton_->hide();
  // Nothing of the previous job stays on show while this one loads.
  stepLabel_->clear();
  detailLabel_->clear();
  logMemo_->clear();
  progressBar_->setValue(0);
  // A failed job's marks go with it.
  projectCount_->setText(kFinishedProjectsText);
  stepLabel_->setStyleSheet(QString());
  detailLabel_->setToolTip(QString());
  progressBar_->setFormat(QStringLiteral("%p%"));
  progressBar_->setStyleSheet(QString());
}

void TRenderMonitor::ShowDone() { doneButton_->show(); }

void TRenderMonitor::ShowFailure(const QString& step, const QString& error) {
  projectCount_->setText("Failed Mosaic Projects   1 of  1");
  stepLabel_->setText(step + " failed");
  stepLabel_->setStyleSheet(QStringLiteral("color: #b00000;"));
  emit stepChanged(stepLabel_->text());
  const QString& reason = error;
  // The reason is cut with an ellipsis at the label's width (372 pixels); the whole text is in the
  // tool tip and the error box.
  detailLabel_->setText(detailLabel_->fontMetrics().elidedText(reason, Qt::ElideRight, detailLabel_->width()));
  detailLabel_->setToolTip(reason);
  // The step ended short of its end: a full bar would say it was done.
  progressBar_->setValue(std::min(progressBar_->value(), 99));
  progressBar_->setFormat(QStringLiteral("Failed at %p%"));
  progressBar_->setStyleSheet(QStringLiteral("QProgressBar { text-align: center; }"
                                     "QProgressBar::chunk { background-color: #c04040; }"));
  // Done is on show behind the error box.
  ShowDone();
  dialogs_.Message(this, "The job stopped at the step \"" + step + "\".\n\n" + reason, "Error");
}

}  // namespace tessaro::ui
