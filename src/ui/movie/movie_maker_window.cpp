/*
 * Builds the movie maker dialog and drives one movie run. The constructor lays out the source
 * info, timing, output and progress groups, connects the edits that refresh the frame count and
 * output choice, and ends with the settings unlocked and Stop disabled. Open refills the source
 * labels from the current project, prepares the frame folder and checks for a video tool before
 * showing the window. Start parses the typed timing, adds the output choice and folder, and runs
 * MakeMovie through the job runner with the window itself as the progress sink. stop_ is the flag
 * shared by Stop, closeEvent and the running movie.
 */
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

// A narrow line edit for a typed number. Its text is not checked here; it is parsed only when
// Start calls MovieSettingsFromText, so any text can be typed meanwhile.
QLineEdit* NumberEdit(QWidget* parent, const char* name, const QString& text) {
  auto* edit = Named(new QLineEdit(text, parent), name);
  edit->setMaximumWidth(90);
  return edit;
}

}  // namespace

// An empty findVideoTool falls back to FindVideoTool, so a caller can pass its own function to
// decide whether video output is offered.
TMovieMakerWindow::TMovieMakerWindow(TAppState& state, IDialogs& dialogs, TJobRunner& jobs,
                                     QWidget* parent, std::function<TVideoTool()> findVideoTool)
    : QDialog(parent),
      state_(state),
      dialogs_(dialogs),
      jobs_(jobs),
      findVideoTool_(findVideoTool ? std::move(findVideoTool) : [] { return FindVideoTool(); }) {
  setObjectName("fmoviemaker");
  setWindowTitle("Movie Maker");
  // Both default objects feed the form: the typed texts seed the line edits, and the settings seed
  // the spin boxes and the JPEG radio, so the window opens on the engine's defaults.
  const TMovieSettings defaults;
  const TMovieSettingsText defaultTexts;

  auto* column = new QVBoxLayout(this);
  // settings_ holds the timing and output groups only, so SetRunning can lock them as one widget.
  // The source and progress groups sit outside it and stay live during a run.
  settings_ = new QWidget(this);
  auto* settingsColumn = new QVBoxLayout(settings_);
  settingsColumn->setContentsMargins(0, 0, 0, 0);

  // The mosaic the movie is made of stays readable while the settings are locked.
  auto* source = new QGroupBox("Source Info", this);
  auto* sourceForm = new QFormLayout(source);
  mosaicSizeLabel_ = AddRow(sourceForm, "Mosaic size:", NamedLabel(source, "lmsize"));
  cellSizeLabel_ = AddRow(sourceForm, "Cell size:", NamedLabel(source, "ltsize"));
  cellCountLabel_ = AddRow(sourceForm, "Cell count:", NamedLabel(source, "ltcount"));
  column->addWidget(source);

  auto* timing = new QGroupBox("Movie", settings_);
  auto* timingForm = new QFormLayout(timing);
  movieSecondsEdit_ = AddRow(timingForm, "Movie length (Seconds)",
                             NumberEdit(timing, "ese", Q(defaultTexts.Seconds)));
  framesPerSecondEdit_ = AddRow(timingForm, "Frame Rate (Frame per second)",
                                NumberEdit(timing, "efps", Q(defaultTexts.FramesPerSecond)));
  // Shows the total frame count, which ShowFrameCount recomputes from the length, frame rate and
  // hold time.
  frameCountLabel_ = NamedLabel(timing, "lbframect");
  frameCountLabel_->setAccessibleName("Total frame count");
  timingForm->addRow(frameCountLabel_);
  cellFramesEdit_ = AddRow(timingForm, "Frames used to complete a cell: ",
                           NumberEdit(timing, "etilelife", Q(defaultTexts.CellFrames)));
  startZoomEdit_ = AddRow(timingForm, "Start Cell Zooming ",
                          NumberEdit(timing, "ezoom1", Q(defaultTexts.StartZoom)));
  lineZoomEdit_ = AddRow(timingForm, "Line Zooming",
                         NumberEdit(timing, "elinezoom1", Q(defaultTexts.LineZoom)));
  holdSecondsSpin_ = AddRow(timingForm, "Hold the finished mosaic (Seconds)",
                            Spin(timing, "shold", "Hold the finished mosaic (Seconds)", 0, 600,
                                 defaults.HoldSeconds));
  settingsColumn->addWidget(timing);

  auto* output = new QGroupBox("Output", settings_);
  auto* outputForm = new QFormLayout(output);
  outputGroup_ = new QButtonGroup(this);
  bmpSequenceRadio_ =
      Named(new QRadioButton(kBmpSequenceCaption, output), "rbbmp", kBmpSequenceCaption);
  jpegSequenceRadio_ =
      Named(new QRadioButton(kJpegSequenceCaption, output), "rbjpg", kJpegSequenceCaption);
  videoRadio_ = Named(new QRadioButton(kVideoCaption, output), "rbvideo", kVideoCaption);
  // All three radios join one exclusive button group, so buttonToggled fires on every change of
  // choice and ShowOutputChoice sees the final state.
  for (QRadioButton* choice : {bmpSequenceRadio_, jpegSequenceRadio_, videoRadio_}) {
    outputGroup_->addButton(choice);
    outputForm->addRow(choice);
  }
  // Only the JPEG radio is set from the defaults. If the default output were something else, no
  // radio would start checked, and Start would still pick JpegSequence because neither the video
  // nor the BMP radio is checked.
  jpegSequenceRadio_->setChecked(defaults.Output == TMovieOutput::JpegSequence);
  videoHintLabel_ = NamedLabel(output, "lvideohint");
  videoHintLabel_->setWordWrap(true);
  videoHintLabel_->setAccessibleName("Video hint");
  outputForm->addRow(videoHintLabel_);
  jpegQualitySpin_ = AddRow(outputForm, "Compress rate:",
                            Spin(output, "scomp", "Compress rate:", 10, 100, defaults.JpegQuality));
  auto* videoSize = new QHBoxLayout;
  videoWidthSpin_ = Spin(output, "svideowidth", "Video width", 2, 16384, defaults.VideoWidth);
  videoHeightSpin_ = Spin(output, "svideoheight", "Video height", 2, 16384, defaults.VideoHeight);
  videoSize->addWidget(videoWidthSpin_);
  videoSize->addWidget(new QLabel("x", output));
  videoSize->addWidget(videoHeightSpin_);
  videoSize->addWidget(new QLabel("pixels at most", output));
  videoSize->addStretch(1);
  AddRow(outputForm, "Video size:", videoSize);
  // The button's text is the output folder itself. Start, ShowOutputChoice and the video file name
  // all read the folder from it, so setting this text changes where the movie goes.
  outputFolderButton_ = Named(new QPushButton(output), "lsavepath", "Path:");
  outputFolderButton_->setFlat(true);
  outputFolderButton_->setStyleSheet("text-align: left; text-decoration: underline;");
  outputFolderButton_->setCursor(Qt::PointingHandCursor);
  outputForm->addRow("Path:", outputFolderButton_);
  videoFileLabel_ = NamedLabel(output, "lvideofile");
  videoFileLabel_->setAccessibleName("Video file");
  videoFileLabel_->setWordWrap(true);
  outputForm->addRow(videoFileLabel_);
  settingsColumn->addWidget(output);
  column->addWidget(settings_);

  auto* progress = new QGroupBox("Progress", this);
  auto* progressForm = new QFormLayout(progress);
  currentFrameLabel_ = NamedLabel(progress, "lcurrentframe", "Current Frame: ");
  currentFrameLabel_->setAccessibleName("Current frame");
  progressForm->addRow(currentFrameLabel_);
  framesBar_ = AddRow(progressForm, "Frames:", Named(new QProgressBar(progress), "pbtotal"));
  frameCellsBar_ =
      AddRow(progressForm, "Cells of the frame:", Named(new QProgressBar(progress), "pbar2"));
  // Both bars start at 0 of 100. framesBar_ keeps that range because SetPercent feeds it a
  // percentage, while ShowProgress resets frameCellsBar_'s maximum for each frame.
  for (QProgressBar* bar : {framesBar_, frameCellsBar_}) {
    bar->setRange(0, 100);
    bar->setValue(0);
  }
  column->addWidget(progress);

  auto* buttons = new QHBoxLayout;
  startButton_ = Button(this, "btstart", "Start");
  stopButton_ = Button(this, "btstop", "Stop");
  closeButton_ = Button(this, "btclose", "Close");
  buttons->addStretch(1);
  buttons->addWidget(startButton_);
  buttons->addWidget(stopButton_);
  buttons->addWidget(closeButton_);
  column->addLayout(buttons);
  startButton_->setDefault(true);

  // Only the length, the frame rate and the hold time are connected to ShowFrameCount; the cell
  // frames and zoom edits do not change the frame count shown.
  connect(movieSecondsEdit_, &QLineEdit::textChanged, this, &TMovieMakerWindow::ShowFrameCount);
  connect(framesPerSecondEdit_, &QLineEdit::textChanged, this, &TMovieMakerWindow::ShowFrameCount);
  connect(holdSecondsSpin_, &QSpinBox::valueChanged, this, &TMovieMakerWindow::ShowFrameCount);
  connect(outputGroup_, &QButtonGroup::buttonToggled, this, &TMovieMakerWindow::ShowOutputChoice);
  connect(outputFolderButton_, &QPushButton::clicked, this, &TMovieMakerWindow::ChooseFolder);
  connect(startButton_, &QPushButton::clicked, this, &TMovieMakerWindow::Start);
  connect(stopButton_, &QPushButton::clicked, this, &TMovieMakerWindow::Stop);
  // Close goes through QWidget::close, so closeEvent still raises stop_ when a movie is running.
  connect(closeButton_, &QPushButton::clicked, this, &QWidget::close);

  // The order matters. The label is filled first. PrepareFolder sets the path, and calls
  // ShowOutputChoice only when it got a folder. SetRunning(false) enables the settings and Start
  // and disables Stop. The final ShowOutputChoice sets the enabled and visible states even when
  // PrepareFolder returned early.
  ShowFrameCount();
  PrepareFolder();
  SetRunning(false);
  ShowOutputChoice();
}

// Reads the source info again on every open, so the labels follow the project current at that
// moment.
void TMovieMakerWindow::Open() {
  const TMovieSourceInfo info = MovieSourceInfo(state_.CurrentProject);
  mosaicSizeLabel_->setText(Q(info.MosaicSize));
  cellSizeLabel_->setText(Q(info.CellSize));
  cellCountLabel_->setText(Q(info.CellCount));
  // A non-empty prepared folder replaces any folder chosen with the dialog before.
  PrepareFolder();
  // Video availability is checked only here, on each open, not in the constructor.
  ShowVideoTool();
  show();
  raise();
  activateWindow();
}

void TMovieMakerWindow::PrepareFolder() {
  const std::filesystem::path folder = PrepareMovieFolder(state_.CurrentProject);
  // An empty path leaves the shown folder and the dialog's start folder unchanged.
  if (folder.empty()) return;
  outputFolderButton_->setText(Q(folder.string()));
  outputFolderButton_->setToolTip(outputFolderButton_->text());
  folderDialogStart_ = outputFolderButton_->text();
  ShowOutputChoice();
}

void TMovieMakerWindow::ShowVideoTool() {
  const TVideoTool tool = findVideoTool_();
  videoRadio_->setEnabled(tool.Available);
  videoHintLabel_->setText(Q(tool.Hint));
  videoHintLabel_->setVisible(!tool.Available);
  // When video is no longer possible but was chosen, the choice falls back to JPEG. This toggle
  // goes through the button group, so ShowOutputChoice runs again.
  if (!tool.Available && videoRadio_->isChecked()) jpegSequenceRadio_->setChecked(true);
}

// The raw typed texts go to FrameCountLabel, which builds the label text from them. The hold time
// comes from the spin box as a decimal string.
void TMovieMakerWindow::ShowFrameCount() {
  frameCountLabel_->setText(Q(FrameCountLabel(S(movieSecondsEdit_->text()),
                                              S(framesPerSecondEdit_->text()),
                                              std::to_string(holdSecondsSpin_->value()))));
}

void TMovieMakerWindow::ShowOutputChoice() {
  const bool video = videoRadio_->isChecked();
  // The compress rate applies only to JPEG frames, so BMP and video leave it disabled.
  jpegQualitySpin_->setEnabled(jpegSequenceRadio_->isChecked());
  videoWidthSpin_->setEnabled(video);
  videoHeightSpin_->setEnabled(video);
  videoFileLabel_->setVisible(video);
  // The video file name comes from the project and the folder text currently on the button. It is
  // refreshed on each folder or output change while video is chosen.
  if (video)
    videoFileLabel_->setText(
        "Video file: " +
        Q(MovieVideoFile(state_.CurrentProject, S(outputFolderButton_->text())).string()));
}

// folderDialogStart_ starts the dialog in the last folder shown. A cancelled dialog returns an
// empty string and changes nothing.
void TMovieMakerWindow::ChooseFolder() {
  const QString folder = dialogs_.Folder(this, "dirdlg", folderDialogStart_);
  if (folder.isEmpty()) return;
  outputFolderButton_->setText(folder);
  outputFolderButton_->setToolTip(folder);
  folderDialogStart_ = folder;
  ShowOutputChoice();
}

// running_ is what closeEvent and Running() read. The settings and Start are always enabled
// opposite to Stop.
void TMovieMakerWindow::SetRunning(bool running) {
  running_ = running;
  settings_->setEnabled(!running);
  startButton_->setEnabled(!running);
  stopButton_->setEnabled(running);
}

void TMovieMakerWindow::Start() {
  TMovieSettings settings;
  TMovieSettingsText typed;
  typed.Seconds = S(movieSecondsEdit_->text());
  typed.FramesPerSecond = S(framesPerSecondEdit_->text());
  typed.CellFrames = S(cellFramesEdit_->text());
  typed.StartZoom = S(startZoomEdit_->text());
  typed.LineZoom = S(lineZoomEdit_->text());
  typed.HoldSeconds = std::to_string(holdSecondsSpin_->value());
  // MovieSettingsFromText returns an empty string on success; any other text is the reason shown
  // in an error box, and no run starts.
  if (const std::string refused = MovieSettingsFromText(typed, settings); !refused.empty()) {
    dialogs_.Message(this, Q(refused), "Error");
    return;
  }
  // Video takes precedence, then BMP; anything else, including no radio checked, is a JPEG
  // sequence.
  settings.Output = videoRadio_->isChecked() ? TMovieOutput::Video
                    : bmpSequenceRadio_->isChecked() ? TMovieOutput::BmpSequence
                                         : TMovieOutput::JpegSequence;
  settings.JpegQuality = jpegQualitySpin_->value();
  settings.VideoWidth = videoWidthSpin_->value();
  settings.VideoHeight = videoHeightSpin_->value();
  const std::filesystem::path folder = S(outputFolderButton_->text());
  // Only one destination is filled: a video run gets the file name built from the project and
  // folder, and a frame run gets the folder.
  if (settings.Output == TMovieOutput::Video) {
    settings.VideoFile = MovieVideoFile(state_.CurrentProject, folder);
  } else {
    settings.Folder = folder;
  }

  // Cleared before each run, so an earlier Stop or close does not end this movie at once.
  stop_ = false;
  // The job runner receives the stop flag and the dialogs along with the window; the lambda below
  // is the job body.
  jobs_.RunWindowJob("The movie", stop_, dialogs_, this, [&] {
    // The settings lock and the bars reset inside the job body, where the movie actually runs.
    SetRunning(true);
    framesBar_->setValue(0);
    frameCellsBar_->setValue(0);
    // "Caution" stays the caption for a stopped run and for most refusals.
    QString ending, caption = "Caution";
    try {
      // The window itself is passed as the IJobProgress for the frame text, percent and messages.
      // MakeMovie also gets &stop_ and a callback that updates the cells bar.
      const TMovieResult result =
          MakeMovie(state_, settings, *this, &stop_,
                    [this](const TMovieProgress& progress) { ShowProgress(progress); });
      // Three endings. For example, a JPEG run stopped after 40 frames into folder F shows "The
      // movie was stopped after 40 frames; they are in F."; a stopped video reports that no video
      // was written.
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
      // Write failures are the only outcome captioned "Error".
      caption = "Error";
    } catch (const std::exception& e) {
      // The refusal before the first frame (the folder, the settings, a project not
      // drawn yet) or the failure that ended the run; frames written before stay.
      ending = Q(e.what());
      // The folder-missing refusal is recognised by its exact text and gets its own caption; other
      // exceptions keep "Caution".
      if (ending == kMovieFolderMissingText) caption = kMovieFolderMissingCaption;
    }
    // Runs after every outcome caught above, so the settings unlock again after success, stop or
    // failure.
    SetRunning(false);
    // No closing message is shown while the job runner is abandoning.
    if (!jobs_.Abandoning()) dialogs_.Message(this, ending, caption);
  });
}

void TMovieMakerWindow::ShowProgress(const TMovieProgress& progress) {
  // The counts are 64-bit but QProgressBar takes int, so both are capped at INT32_MAX. For
  // example, a CellCount of 3,000,000,000 gives a maximum of 2,147,483,647.
  frameCellsBar_->setMaximum(int(std::min<std::int64_t>(progress.CellCount, INT32_MAX)));
  frameCellsBar_->setValue(int(std::min<std::int64_t>(progress.CellsDone, INT32_MAX)));
}

// The movie's current-frame text goes to the progress label.
void TMovieMakerWindow::SetDetail(const std::string& text) { currentFrameLabel_->setText(Q(text)); }

void TMovieMakerWindow::SetPercent(int percent) { framesBar_->setValue(percent); }

// Lets queued events, such as Stop and Close clicks, be handled while the movie is being made.
void TMovieMakerWindow::ProcessMessages() { QCoreApplication::processEvents(); }

// Questions from the movie are asked through the injected dialogs, with this window as parent.
bool TMovieMakerWindow::Ask(const std::string& text, const std::string& caption) {
  return dialogs_.AskYesNo(this, Q(text), Q(caption));
}

void TMovieMakerWindow::Message(const std::string& text, const std::string& caption) {
  dialogs_.Message(this, Q(text), Q(caption));
}

void TMovieMakerWindow::closeEvent(QCloseEvent* event) {
  // Closing stops a running movie at its next frame; the frames written stay.
  if (running_) stop_ = true;
  // The base handler still runs, so the dialog closes even while a movie is running; only the stop
  // flag asks the run to end.
  QDialog::closeEvent(event);
}

}  // namespace tessaro::ui
