#include "ui/movie/movie_maker_window.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <exception>

#include "library/app_state.h"
#include "render/movie_schedule.h"
#include "render/project_api.h"
#include "render/write_failure.h"
#include "ui/widgets/controls.h"
#include "ui/widgets/dialogs.h"
#include "ui/widgets/form_rows.h"
#include "ui/widgets/job_runner.h"

namespace tessaro::ui {

namespace {

QLineEdit* NumberEdit(QWidget* parent, const char* name, const QString& text) {
  auto* edit = Named(new QLineEdit(text, parent), name);
  edit->setMaximumWidth(90);
  return edit;
}

}  // namespace

TMovieMakerWindow::TMovieMakerWindow(TAppState& state, IDialogs& dialogs, TJobRunner& jobs,
                                     QWidget* parent, std::function<TVideoTool()> findVideoTool)
    : QDialog(parent),
      state_(state),
      dialogs_(dialogs),
      jobs_(jobs),
      findVideoTool_(findVideoTool ? std::move(findVideoTool) : [] { return FindVideoTool(); }) {
  setObjectName("fmoviemaker");
  setWindowTitle("Movie Maker");
  const TMovieSettings defaults;
  const TMovieSettingsText texts;

  auto* column = new QVBoxLayout(this);
  settings_ = new QWidget(this);
  auto* settingsColumn = new QVBoxLayout(settings_);
  settingsColumn->setContentsMargins(0, 0, 0, 0);

  // The mosaic the movie is made of stays readable while the settings are locked.
  auto* source = new QGroupBox("Source Info", this);
  auto* sourceForm = new QFormLayout(source);
  lmsize = AddRow(sourceForm, "Mosaic size:", NamedLabel(source, "lmsize"));
  ltsize = AddRow(sourceForm, "Cell size:", NamedLabel(source, "ltsize"));
  ltcount = AddRow(sourceForm, "Cell count:", NamedLabel(source, "ltcount"));
  column->addWidget(source);

  auto* timing = new QGroupBox("Movie", settings_);
  auto* form = new QFormLayout(timing);
  ese = AddRow(form, "Movie length (Seconds)", NumberEdit(timing, "ese", Q(texts.Seconds)));
  efps = AddRow(form, "Frame Rate (Frame per second)",
                NumberEdit(timing, "efps", Q(texts.FramesPerSecond)));
  lbframect = NamedLabel(timing, "lbframect");
  lbframect->setAccessibleName("Total frame count");
  form->addRow(lbframect);
  etilelife = AddRow(form, "Frames used to complete a cell: ",
                     NumberEdit(timing, "etilelife", Q(texts.CellFrames)));
  ezoom1 = AddRow(form, "Start Cell Zooming ", NumberEdit(timing, "ezoom1", Q(texts.StartZoom)));
  elinezoom1 = AddRow(form, "Line Zooming", NumberEdit(timing, "elinezoom1", Q(texts.LineZoom)));
  shold = AddRow(form, "Hold the finished mosaic (Seconds)",
                 Spin(timing, "shold", "Hold the finished mosaic (Seconds)", 0, 600,
                      defaults.HoldSeconds));
  settingsColumn->addWidget(timing);

  auto* output = new QGroupBox("Output", settings_);
  auto* outputForm = new QFormLayout(output);
  outputGroup_ = new QButtonGroup(this);
  rbbmp = Named(new QRadioButton(kBmpSequenceCaption, output), "rbbmp", kBmpSequenceCaption);
  rbjpg = Named(new QRadioButton(kJpegSequenceCaption, output), "rbjpg", kJpegSequenceCaption);
  rbvideo = Named(new QRadioButton(kVideoCaption, output), "rbvideo", kVideoCaption);
  for (QRadioButton* rb : {rbbmp, rbjpg, rbvideo}) {
    outputGroup_->addButton(rb);
    outputForm->addRow(rb);
  }
  rbjpg->setChecked(defaults.Output == TMovieOutput::JpegSequence);
  lvideohint = NamedLabel(output, "lvideohint");
  lvideohint->setWordWrap(true);
  lvideohint->setAccessibleName("Video hint");
  outputForm->addRow(lvideohint);
  scomp = AddRow(outputForm, "Compress rate:", Spin(output, "scomp", "Compress rate:", 10, 100,
                                                    defaults.JpegQuality));
  auto* videoSize = new QHBoxLayout;
  svideowidth = Spin(output, "svideowidth", "Video width", 2, 16384, defaults.VideoWidth);
  svideoheight = Spin(output, "svideoheight", "Video height", 2, 16384, defaults.VideoHeight);
  videoSize->addWidget(svideowidth);
  videoSize->addWidget(new QLabel("x", output));
  videoSize->addWidget(svideoheight);
  videoSize->addWidget(new QLabel("pixels at most", output));
  videoSize->addStretch(1);
  AddRow(outputForm, "Video size:", videoSize);
  lsavepath = Named(new QPushButton(output), "lsavepath", "Path:");
  lsavepath->setFlat(true);
  lsavepath->setStyleSheet("text-align: left; text-decoration: underline;");
  lsavepath->setCursor(Qt::PointingHandCursor);
  outputForm->addRow("Path:", lsavepath);
  lvideofile = NamedLabel(output, "lvideofile");
  lvideofile->setAccessibleName("Video file");
  lvideofile->setWordWrap(true);
  outputForm->addRow(lvideofile);
  settingsColumn->addWidget(output);
  column->addWidget(settings_);

  auto* progress = new QGroupBox("Progress", this);
  auto* progressForm = new QFormLayout(progress);
  lcurrentframe = NamedLabel(progress, "lcurrentframe", "Current Frame: ");
  lcurrentframe->setAccessibleName("Current frame");
  progressForm->addRow(lcurrentframe);
  pbtotal = AddRow(progressForm, "Frames:", Named(new QProgressBar(progress), "pbtotal"));
  pbar2 = AddRow(progressForm, "Cells of the frame:", Named(new QProgressBar(progress), "pbar2"));
  for (QProgressBar* bar : {pbtotal, pbar2}) {
    bar->setRange(0, 100);
    bar->setValue(0);
  }
  column->addWidget(progress);

  auto* buttons = new QHBoxLayout;
  btstart = Button(this, "btstart", "Start");
  btstop = Button(this, "btstop", "Stop");
  btclose = Button(this, "btclose", "Close");
  buttons->addStretch(1);
  buttons->addWidget(btstart);
  buttons->addWidget(btstop);
  buttons->addWidget(btclose);
  column->addLayout(buttons);
  btstart->setDefault(true);

  connect(ese, &QLineEdit::textChanged, this, &TMovieMakerWindow::ShowFrameCount);
  connect(efps, &QLineEdit::textChanged, this, &TMovieMakerWindow::ShowFrameCount);
  connect(shold, &QSpinBox::valueChanged, this, &TMovieMakerWindow::ShowFrameCount);
  connect(outputGroup_, &QButtonGroup::buttonToggled, this, &TMovieMakerWindow::ShowOutputChoice);
  connect(lsavepath, &QPushButton::clicked, this, &TMovieMakerWindow::ChooseFolder);
  connect(btstart, &QPushButton::clicked, this, &TMovieMakerWindow::Start);
  connect(btstop, &QPushButton::clicked, this, &TMovieMakerWindow::Stop);
  connect(btclose, &QPushButton::clicked, this, &QWidget::close);

  ShowFrameCount();
  PrepareFolder();
  SetRunning(false);
  ShowOutputChoice();
}

void TMovieMakerWindow::Open() {
  const TMovieSourceInfo info = MovieSourceInfo(state_.CurrentProject);
  lmsize->setText(Q(info.MosaicSize));
  ltsize->setText(Q(info.CellSize));
  ltcount->setText(Q(info.CellCount));
  PrepareFolder();
  ShowVideoTool();
  show();
  raise();
  activateWindow();
}

void TMovieMakerWindow::PrepareFolder() {
  const std::filesystem::path folder = PrepareMovieFolder(state_.CurrentProject);
  if (folder.empty()) return;
  lsavepath->setText(Q(folder.string()));
  lsavepath->setToolTip(lsavepath->text());
  folderDialogStart_ = lsavepath->text();
  ShowOutputChoice();
}

void TMovieMakerWindow::ShowVideoTool() {
  const TVideoTool tool = findVideoTool_();
  rbvideo->setEnabled(tool.Available);
  lvideohint->setText(Q(tool.Hint));
  lvideohint->setVisible(!tool.Available);
  if (!tool.Available && rbvideo->isChecked()) rbjpg->setChecked(true);
}

void TMovieMakerWindow::ShowFrameCount() {
  lbframect->setText(Q(FrameCountLabel(S(ese->text()), S(efps->text()),
                                       std::to_string(shold->value()))));
}

void TMovieMakerWindow::ShowOutputChoice() {
  const bool video = rbvideo->isChecked();
  scomp->setEnabled(rbjpg->isChecked());
  svideowidth->setEnabled(video);
  svideoheight->setEnabled(video);
  lvideofile->setVisible(video);
  if (video)
    lvideofile->setText(
        "Video file: " +
        Q(MovieVideoFile(state_.CurrentProject, S(lsavepath->text())).string()));
}

void TMovieMakerWindow::ChooseFolder() {
  const QString folder = dialogs_.Folder(this, "dirdlg", folderDialogStart_);
  if (folder.isEmpty()) return;
  lsavepath->setText(folder);
  lsavepath->setToolTip(folder);
  folderDialogStart_ = folder;
  ShowOutputChoice();
}

void TMovieMakerWindow::SetRunning(bool running) {
  running_ = running;
  settings_->setEnabled(!running);
  btstart->setEnabled(!running);
  btstop->setEnabled(running);
}

void TMovieMakerWindow::Start() {
  TMovieSettings settings;
  TMovieSettingsText text;
  text.Seconds = S(ese->text());
  text.FramesPerSecond = S(efps->text());
  text.CellFrames = S(etilelife->text());
  text.StartZoom = S(ezoom1->text());
  text.LineZoom = S(elinezoom1->text());
  text.HoldSeconds = std::to_string(shold->value());
  if (const std::string refused = MovieSettingsFromText(text, settings); !refused.empty()) {
    dialogs_.Message(this, Q(refused), "Error");
    return;
  }
  settings.Output = rbvideo->isChecked() ? TMovieOutput::Video
                    : rbbmp->isChecked() ? TMovieOutput::BmpSequence
                                         : TMovieOutput::JpegSequence;
  settings.JpegQuality = scomp->value();
  settings.VideoWidth = svideowidth->value();
  settings.VideoHeight = svideoheight->value();
  const std::filesystem::path folder = S(lsavepath->text());
  if (settings.Output == TMovieOutput::Video) {
    settings.VideoFile = MovieVideoFile(state_.CurrentProject, folder);
  } else {
    settings.Folder = folder;
  }

  stop_ = false;
  jobs_.RunWindowJob("The movie", stop_, dialogs_, this, [&] {
    SetRunning(true);
    pbtotal->setValue(0);
    pbar2->setValue(0);
    QString ending, caption = "Caution";
    try {
      const TMovieResult result =
          MakeMovie(state_, settings, *this, &stop_,
                    [this](const TMovieProgress& p) { ShowProgress(p); });
      if (!result.Stopped) {
        ending = kMovieDoneText;
        caption = kMovieDoneCaption;
      } else if (settings.Output == TMovieOutput::Video) {
        ending = QString("The movie was stopped after %1 frames; no video was written.")
                     .arg(result.FramesWritten);
      } else {
        ending = QString("The movie was stopped after %1 frames; they are in %2.")
                     .arg(result.FramesWritten)
                     .arg(Q(folder.string()));
      }
    } catch (const TWriteFailureError& e) {
      // A frame or the video could not be written: frames written before stay.
      ending = Q(e.what());
      caption = "Error";
    } catch (const std::exception& e) {
      // The refusal before the first frame (the folder, the settings, a project not
      // drawn yet) or the failure that ended the run; frames written before stay.
      ending = Q(e.what());
      if (ending == kMovieFolderMissingText) caption = kMovieFolderMissingCaption;
    }
    SetRunning(false);
    if (!jobs_.Abandoning()) dialogs_.Message(this, ending, caption);
  });
}

void TMovieMakerWindow::ShowProgress(const TMovieProgress& p) {
  pbar2->setMaximum(int(std::min<std::int64_t>(p.CellCount, INT32_MAX)));
  pbar2->setValue(int(std::min<std::int64_t>(p.CellsDone, INT32_MAX)));
}

void TMovieMakerWindow::SetDetail(const std::string& text) { lcurrentframe->setText(Q(text)); }

void TMovieMakerWindow::SetPercent(int percent) { pbtotal->setValue(percent); }

void TMovieMakerWindow::ProcessMessages() { QCoreApplication::processEvents(); }

bool TMovieMakerWindow::Ask(const std::string& text, const std::string& caption) {
  return dialogs_.AskYesNo(this, Q(text), Q(caption));
}

void TMovieMakerWindow::Message(const std::string& text, const std::string& caption) {
  dialogs_.Message(this, Q(text), Q(caption));
}

void TMovieMakerWindow::closeEvent(QCloseEvent* event) {
  // Closing stops a running movie at its next frame; the frames written stay.
  if (running_) stop_ = true;
  QDialog::closeEvent(event);
}

}  // namespace tessaro::ui
