// The movie maker: the build-up movie's settings, where the frames go, the mosaic it
// is made of, and the run with its two progress bars. The schedule, the frames and the
// video are the engine's MakeMovie; the window converts nothing itself and runs the
// movie through the job runner, so no render job and no project change can overlap it.
#pragma once

#include <QDialog>

#include <atomic>
#include <functional>

#include "core/job_progress.h"
#include "render/video_pipe.h"

class QButtonGroup;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace tessaro {
struct TAppState;
struct TMovieProgress;
}

namespace tessaro::ui {

class IDialogs;
class TJobRunner;

class TMovieMakerWindow final : public QDialog, private IJobProgress {
  Q_OBJECT

 public:
  // findVideoTool says whether videos can be made (FindVideoTool when empty).
  TMovieMakerWindow(TAppState& state, IDialogs& dialogs, TJobRunner& jobs,
                    QWidget* parent = nullptr,
                    std::function<TVideoTool()> findVideoTool = {});

  // "Movie": shows the window with the project's "Source Info", its frame folder
  // (created when missing) and whether a video can be made.
  void Open();
  // "Start": the whole movie, ending with "Done" (or what stopped or refused it).
  void Start();
  // "Stop": the running movie ends before its next frame; frames written stay.
  void Stop() { stop_ = true; }
  // A click on the path: the folder dialog, starting in the current folder.
  void ChooseFolder();

  bool Running() const { return running_; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void PrepareFolder();
  void ShowVideoTool();
  void ShowFrameCount();
  void ShowOutputChoice();
  void SetRunning(bool running);
  void ShowProgress(const TMovieProgress& progress);

  // IJobProgress: the movie's frame and percent, and the windows kept alive.
  void SetDetail(const std::string& text) override;
  void SetPercent(int percent) override;
  void ProcessMessages() override;
  bool Ask(const std::string& text, const std::string& caption) override;
  void Message(const std::string& text, const std::string& caption) override;

  TAppState& state_;
  IDialogs& dialogs_;
  TJobRunner& jobs_;
  std::function<TVideoTool()> findVideoTool_;
  std::atomic<bool> stop_{false};
  bool running_ = false;
  QString folderDialogStart_;

  // The movie's timing.
  QLineEdit *movieSecondsEdit_, *framesPerSecondEdit_;
  QLineEdit *cellFramesEdit_, *startZoomEdit_, *lineZoomEdit_;
  QSpinBox* holdSecondsSpin_;
  QLabel* frameCountLabel_;
  // The output: frame files or a video, and where they go.
  QRadioButton *bmpSequenceRadio_, *jpegSequenceRadio_, *videoRadio_;
  QButtonGroup* outputGroup_;
  QLabel* videoHintLabel_;  // why no video can be made, when it cannot
  QSpinBox* jpegQualitySpin_;
  QSpinBox *videoWidthSpin_, *videoHeightSpin_;
  QPushButton* outputFolderButton_;  // shows the folder; a click chooses another
  QLabel* videoFileLabel_;
  // The mosaic the movie is made of.
  QLabel *mosaicSizeLabel_, *cellSizeLabel_, *cellCountLabel_;
  // The run.
  QLabel* currentFrameLabel_;
  QProgressBar *framesBar_, *frameCellsBar_;
  QPushButton *startButton_, *stopButton_, *closeButton_;
  QWidget* settings_;  // everything a running movie must not change
};

}  // namespace tessaro::ui
