// The build-up movie's frame loop: frames 0..F composed from the schedule
// (movie_schedule.h) and handed one at a time to a frame writer, which stores them as
// numbered files or sends them to a video. The writer runs on a thread of its own,
// in frame order, while the next frame is composed; the flying cells of a frame are
// prepared on several threads and combined in the serial order, so every frame is the
// same as drawn cell by cell. Three frames are held: the landed cells, the frame
// being composed and the one being written.
//
// Errors. A writer raises on a file it cannot write (TPictureError) or a video that
// fails (TRenderError); the loop raises it on the calling thread, writes no later
// frame, and the frames written before stay. What IJobProgress raises goes through
// the same way, after the frame being written is done.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/mosaic_drawing.h"
#include "image/bitmap32.h"
#include "render/movie_schedule.h"

namespace tessaro {

struct TAppState;
class IJobProgress;

class TMovieFrameWriter {
 public:
  virtual ~TMovieFrameWriter() = default;
  virtual void Write(const TBitmap32& frame, int frameNo) = 0;
};

// Frame f as folder / (f + ".bmp"), a 32-bit BMP stamped with dpi, or folder /
// (f + ".jpg") at the given quality; no leading zeros.
class TFrameFileWriter final : public TMovieFrameWriter {
 public:
  TFrameFileWriter(std::filesystem::path folder, TMovieOutput kind, int jpegQuality, int dpi);
  void Write(const TBitmap32& frame, int frameNo) override;
  static std::filesystem::path FrameFile(const std::filesystem::path& folder, TMovieOutput kind,
                                         int frameNo);

 private:
  std::filesystem::path folder_;
  TMovieOutput kind_;
  int quality_, dpi_;
};

// The numbered frame files of kind in folder ("31.jpg", named as FrameFile names them)
// beyond lastFrame: left from an earlier, longer movie (or one stopped later), they
// would mix with the frames 0..lastFrame of a new one. In ascending frame order.
std::vector<std::filesystem::path> EarlierMovieFrames(const std::filesystem::path& folder,
                                                      TMovieOutput kind, std::int64_t lastFrame);

// "20 frames of an earlier movie (11.jpg to 30.jpg)": how the question, the refusal
// and the log name them.
std::string EarlierFramesText(const std::vector<std::filesystem::path>& frames);

// How far the loop has come, for the window's two bars and label.
struct TMovieProgress {
  int Frame = 0;                   // lcurrentframe
  int FrameCount = 0;              // F + 1 + the held frames
  std::int64_t CellsDone = 0;      // pbar2: cells of this frame worked through, all at its end
  std::int64_t CellCount = 0;
};

struct TMovieLoopResult {
  int FramesWritten = 0;
  bool Stopped = false;  // stop was set; the frames written so far stay
  TBitmap32 LastFrame;   // the last frame written
};

// Schedules the cells of state's project and writes frames 0..F of the canvas (the
// whole mosaic, from 0, 0), then the held copies of the last one. Frames are frame's
// size, the mosaic drawn at frame.Scale (MovieFrameSize). Reports "Current Frame: " f as
// the detail and the frame percentage through progress, the finer state through
// onProgress (may be empty), and lets messages run after every flying cell, all on the
// calling thread (the percentage counts the frames written). A set stop flag ends the
// loop before the next frame is composed; the frames composed before are written.
// writer.Write is called on another thread, one frame at a time. threads: those the
// flying cells are prepared on (ParallelThreadCount's rule); the frames are the same
// for any count.
TMovieLoopResult RenderMovieFrames(TAppState& state, const TMovieSettings& settings,
                                   const TRect& canvas, const TMovieFrameSize& frameSize,
                                   TMovieFrameWriter& writer,
                                   IJobProgress& progress, const std::atomic<bool>* stop,
                                   const std::function<void(const TMovieProgress&)>& onProgress,
                                   int threads = kDefaultDrawThreads);

}  // namespace tessaro
