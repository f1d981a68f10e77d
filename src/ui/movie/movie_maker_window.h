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

  QLineEdit *ese, *efps, *etilelife, *ezoom1, *elinezoom1;
  QSpinBox* shold;
  QLabel* lbframect;
  QRadioButton *rbbmp, *rbjpg, *rbvideo;
  QButtonGroup* outputGroup_;
  QLabel* lvideohint;
  QSpinBox* scomp;
  QSpinBox *svideowidth, *svideoheight;
  QPushButton* lsavepath;
  QLabel* lvideofile;
  QLabel *lmsize, *ltsize, *ltcount;
  QLabel* lcurrentframe;
  QProgressBar *pbtotal, *pbar2;
  QPushButton *btstart, *btstop, *btclose;
  QWidget* settings_;  // everything a running movie must not change
};

}  // namespace tessaro::ui
