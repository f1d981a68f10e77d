// The build-up movie through the project API.
#include <algorithm>
#include <cctype>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "core/job_progress.h"
#include "engine/layers.h"
#include "library/app_state.h"
#include "render/movie_frames.h"
#include "render/picture_check.h"
#include "render/project_api.h"
#include "render/render_job_internal.h"
#include "render/video_pipe.h"

namespace tessaro {

namespace {

// Adapts the movie loop's frame writer to a video pipe. The frame number is ignored, so the pipe
// gets frames in the order they are written. It keeps a reference, so the pipe must outlive the
// writer; in MakeMovie both live in one block, with the writer declared after the pipe.
class TVideoFrameWriter final : public TMovieFrameWriter {
 public:
  explicit TVideoFrameWriter(TVideoPipe& pipe) : pipe_(pipe) {}
  void Write(const TBitmap32& frame, int) override { pipe_.Write(frame); }

 private:
  TVideoPipe& pipe_;
};

// A movie writes into a clean set: frames of an earlier, longer run that this one
// would not replace go first, with consent (the settings' or the user's answer).
void RemoveEarlierFrames(const TMovieSettings& settings, IJobProgress& progress,
                         TMovieResult& result) {
  const std::vector<std::filesystem::path> earlier =
      EarlierMovieFrames(settings.Folder, settings.Output, MovieFrameCount(settings) - 1);
  if (earlier.empty()) return;
  const std::string what = EarlierFramesText(earlier);
  const std::string folder = settings.Folder.string();
  // With RemoveEarlierFrames set, no question is asked. A refusal throws before any file is
  // touched, so the folder stays as it was.
  if (!settings.RemoveEarlierFrames &&
      !progress.Ask(folder + " holds " + what + " that this movie would not replace: left " +
                        "there, they would mix with its frames. Remove them and make the movie?",
                    "Caution"))
    throw TRenderError("The movie was not made: " + folder + " still holds " + what +
                       ". Choose another folder, or let them be removed.");
  // Frames are removed one by one. The first failure throws, and frames already removed stay
  // removed; no new frame has been written yet, because this runs before the movie loop.
  for (const std::filesystem::path& frame : earlier) {
    std::error_code ec;
    std::filesystem::remove(frame, ec);
    if (ec)
      throw TRenderError("The earlier frame " + frame.string() + " cannot be removed (" +
                         ec.message() + "); no frame of the new movie was written");
  }
  // Set only when every listed frame is gone, since any failure above throws first.
  result.EarlierFramesRemoved = int(earlier.size());
  progress.Log("Removed " + what + " from " + folder);
}

}  // namespace

TMovieResult MakeMovie(TAppState& state, const TMovieSettings& settings, IJobProgress& progress,
                       const TStopFlag* stop,
                       const std::function<void(const TMovieProgress&)>& onProgress) {
  render_detail::TEngineGuard guard(state);
  TtsProject07& p = state.CurrentProject;
  // A settings refusal comes before any check on the file system or the project.
  if (std::string refused = CheckMovieSettings(settings); !refused.empty()) throw TRenderError(refused);
  const bool video = settings.Output == TMovieOutput::Video;
  // One error code serves every is_directory call below. A failing call answers false, so it is
  // reported as a missing folder.
  std::error_code ec;
  TVideoTool tool;
  if (video) {
    // ffmpeg writes MP4 whatever the name says; a name promising another kind of
    // video would open as a broken file.
    std::string extension = settings.VideoFile.extension().string();
    // Lowercased so that "clip.MP4" passes. For "clip.MOV" the extension becomes ".mov" and the
    // message reads "name the file clip.mp4, not clip.MOV"; a bare "clip" gives only "name the
    // file clip.mp4".
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    if (extension != ".mp4")
      throw TRenderError("The video is written as MP4 (H.264): name the file " +
                         settings.VideoFile.stem().string() + ".mp4" +
                         (extension.empty() ? std::string()
                                            : ", not " + settings.VideoFile.filename().string()));
    tool = FindVideoTool();
    if (!tool.Available) throw TRenderError(tool.Hint);
    // Made absolute first: for a bare name like "clip.mp4", parent_path would otherwise be empty,
    // and the working directory is the folder checked.
    const std::filesystem::path folder = std::filesystem::absolute(settings.VideoFile).parent_path();
    if (!std::filesystem::is_directory(folder, ec))
      throw TRenderError("The folder " + folder.string() + " does not exist");
  } else if (settings.Folder.empty() || !std::filesystem::is_directory(settings.Folder, ec)) {
    throw TRenderError(kMovieFolderMissingText);
  }
  if (!render_detail::HasAssignedCells(p.StageFlags))
    throw TRenderError(render_detail::CellsNotAssignedText(p));
  CheckProjectGeometry(p);
  // A project that was only opened has its cells read here, checking the cell file first, before
  // anything is drawn.
  if (!render_detail::AssignedCellsInMemory(p)) {
    render_detail::CheckCellFile(p);
    InitCanvas(state, progress);
    render_detail::PreparePattern(state);
    render_detail::LoadLibraryAndCells(state);
  }
  const TRect canvas{0, 0, p.MosaicWidth, p.MosaicHeight};
  // Refuses a zero-area mosaic or one without cells, before any earlier frame is removed.
  if (canvas.IsEmpty() || TotalCellCount(p) == 0)
    throw TRenderError("The mosaic has no cells to make a movie of");
  CheckCellPicturesBeforeDrawing(state, progress);
  // A frame is the whole mosaic: every cell flies to its place in the same picture, so
  // a mosaic no bitmap can hold is filmed smaller.
  const TMovieFrameSize frameSize =
      MovieFrameSize(canvas.Width(), canvas.Height(), settings, kMaxCanvasPixels);
  // A scale other than 1 means the frame size differs from the mosaic's pixels, so it is logged.
  if (frameSize.Scale != 1)
    progress.Log("The mosaic is " + std::to_string(canvas.Width()) + " x " +
                 std::to_string(canvas.Height()) + " pixels, more than a frame can hold: " +
                 "the frames are " + std::to_string(frameSize.Width) + " x " +
                 std::to_string(frameSize.Height));

  TMovieResult result;
  // Only picture-file output clears earlier frames; a video is a single file.
  if (!video) RemoveEarlierFrames(settings, progress, result);
  progress.SetStep("Movie");
  TMovieLoopResult loop;
  if (video) {
    const TVideoSize size = VideoFrameSize(frameSize.Width, frameSize.Height, settings.VideoWidth,
                                           settings.VideoHeight);
    TVideoPipe pipe(tool.Program, settings.VideoFile, frameSize.Width, frameSize.Height,
                    settings.FramesPerSecond, size);
    TVideoFrameWriter writer(pipe);
    loop = RenderMovieFrames(state, settings, canvas, frameSize, writer, progress, stop,
                             onProgress);
    // A stopped video is aborted and leaves result.Output empty. Folder output records its folder
    // even when stopped, because frames already written stay there.
    if (loop.Stopped) {
      pipe.Abort();
    } else {
      pipe.Finish();
      result.Output = settings.VideoFile;
    }
  } else {
    TFrameFileWriter writer(settings.Folder, settings.Output, settings.JpegQuality, p.OutputDPI);
    loop = RenderMovieFrames(state, settings, canvas, frameSize, writer, progress, stop,
                             onProgress);
    result.Output = settings.Folder;
  }
  result.FramesWritten = loop.FramesWritten;
  result.Stopped = loop.Stopped;
  // The last frame replaces the shown bitmap only when that bitmap already has the mosaic's full
  // size.
  if (!loop.LastFrame.Empty() && state.OutputBitmap.Width() == canvas.Width() &&
      state.OutputBitmap.Height() == canvas.Height())
    state.OutputBitmap = std::move(loop.LastFrame);
  progress.Log(result.Stopped ? "Movie stopped after " + std::to_string(result.FramesWritten) + " frames"
                              : "Movie done: " + std::to_string(result.FramesWritten) + " frames");
  return result;
}

}  // namespace tessaro
