// Composing and writing the movie's frames.
#include "render/movie_frames.h"

#include <algorithm>
#include <map>
#include <system_error>
#include <utility>
#include <vector>

#include "core/cell_animation.h"
#include "core/job_progress.h"
#include "engine/mosaic_drawing.h"
#include "engine/mosaic_drawing_internal.h"
#include "image/jpeg_codec.h"
#include "image/parallel_for.h"
#include "library/app_state.h"
#include "render/write_behind.h"
#include "render/write_failure.h"

namespace tessaro {

TFrameFileWriter::TFrameFileWriter(std::filesystem::path folder, TMovieOutput kind,
                                   int jpegQuality, int dpi)
    : folder_(std::move(folder)), kind_(kind), quality_(jpegQuality), dpi_(dpi) {}

std::filesystem::path TFrameFileWriter::FrameFile(const std::filesystem::path& folder,
                                                  TMovieOutput kind, int frameNo) {
  return folder / (std::to_string(frameNo) + (kind == TMovieOutput::BmpSequence ? ".bmp" : ".jpg"));
}

void TFrameFileWriter::Write(const TBitmap32& frame, int frameNo) {
  const std::filesystem::path file = FrameFile(folder_, kind_, frameNo);
  try {
    if (kind_ == TMovieOutput::BmpSequence) {
      TBitmap32 copy = frame;  // the writer stamps the resolution through a mutable bitmap
      copy.SaveToFileWithDPI(file, dpi_);
    } else {
      SaveJpeg(frame, file, quality_, false);
    }
  } catch (...) {
    // The cause is read while the partial frame still fills the disk; a frame cut
    // short is no frame of the movie.
    try {
      RethrowAsWriteFailure(file);
    } catch (const TWriteFailureError&) {
      std::error_code ec;
      std::filesystem::remove(file, ec);
      throw;
    }
  }
}

std::vector<std::filesystem::path> EarlierMovieFrames(const std::filesystem::path& folder,
                                                      TMovieOutput kind, std::int64_t lastFrame) {
  const std::string extension = kind == TMovieOutput::BmpSequence ? ".bmp" : ".jpg";
  std::vector<std::pair<std::int64_t, std::filesystem::path>> found;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::filesystem::path name = it->path().filename();
    if (name.extension() != extension) continue;
    const std::string stem = name.stem().string();
    // Only the names a movie writes: digits, no leading zero but in "0" itself.
    if (stem.empty() || stem.size() > 18 || (stem.size() > 1 && stem[0] == '0') ||
        !std::all_of(stem.begin(), stem.end(), [](char c) { return c >= '0' && c <= '9'; }))
      continue;
    const std::int64_t number = std::stoll(stem);
    std::error_code kindError;
    if (number > lastFrame && !it->is_directory(kindError)) found.emplace_back(number, it->path());
  }
  std::sort(found.begin(), found.end());
  std::vector<std::filesystem::path> frames;
  for (auto& f : found) frames.push_back(std::move(f.second));
  return frames;
}

std::string EarlierFramesText(const std::vector<std::filesystem::path>& frames) {
  if (frames.empty()) return {};
  const std::string first = frames.front().filename().string();
  if (frames.size() == 1) return "1 frame of an earlier movie (" + first + ")";
  return std::to_string(frames.size()) + " frames of an earlier movie (" + first + " to " +
         frames.back().filename().string() + ")";
}

namespace {

// Flying cells prepared together: a frame's all in one go in a usual movie (each
// hand-over between the threads costs a wait), few enough that their bitmaps stay
// small next to a frame.
constexpr std::size_t kFlyingCellsAtOnce = 512;

}  // namespace

TMovieLoopResult RenderMovieFrames(TAppState& state, const TMovieSettings& settings,
                                   const TRect& canvas, const TMovieFrameSize& frameSize,
                                   TMovieFrameWriter& writer,
                                   IJobProgress& progress, const std::atomic<bool>* stop,
                                   const std::function<void(const TMovieProgress&)>& onProgress,
                                   int threads) {
  TProjectLayers& layers = state.CurrentProject.Layers;
  TMovieLoopResult result;
  TMovieProgress at;
  at.CellCount = ScheduleMovie(layers, settings, canvas);
  const int lastFrame = int(MovieLastBuildFrame(settings));
  at.FrameCount = int(MovieFrameCount(settings));

  TBitmap32 stage(frameSize.Width, frameSize.Height);
  stage.Clear(clWhite32);
  // Two frames take turns: one is written while the other is composed.
  TBitmap32 frames[2];
  int current = 0;
  std::int64_t counter = 0;
  std::vector<TCellRef> landed, flying;
  // Each flying cell's picture, decoded once for its whole flight rather than in
  // every frame; dropped when it lands. The drawing is the same as from the file.
  std::map<std::pair<int, int>, TBitmap32> pictures;
  auto pictureOf = [&](const TCellRef& c) -> const TBitmap32* {
    const auto it = pictures.find(std::make_pair(c.Layer, c.Index));
    return it == pictures.end() ? nullptr : &it->second;
  };
  auto stopped = [&] { return stop && stop->load(std::memory_order_relaxed); };
  TWorkerPool pool(ParallelThreadCount(threads));
  // Flying cells whose picture the map lacks decode it while they are prepared: one
  // that does not decode is tried again in the next frame, as when drawn from the
  // file.
  std::vector<TBitmap32> decoded;
  std::vector<const TBitmap32*> flyingPictures;
  std::vector<drawing_internal::TPreparedCell> prepared;
  // Frames are written behind the composing, in order: the next frame is composed
  // while one is encoded.
  TWriteBehind output;
  int percentShown = -1;
  // The bar follows the frames written, which trail the frames composed by one.
  auto showWritten = [&] {
    const int percent = int(std::int64_t(output.Done()) * 100 / at.FrameCount);
    if (percent != percentShown) progress.SetPercent(percent);
    percentShown = percent;
  };

  for (int f = 0; f <= lastFrame; ++f) {
    if (stopped()) {
      result.Stopped = true;
      break;
    }
    at.Frame = f;
    at.CellsDone = 0;
    progress.SetDetail("Current Frame: " + std::to_string(f));
    StepMovieFrame(layers, f, counter, landed, flying);
    for (const TCellRef& c : landed) {
      // Its picture was decoded for its flight unless that failed.
      const TBitmap32* picture = pictureOf(c);
      TBitmap32 fresh;
      if (!picture && LoadCellPictureOf(state, c.Layer, c.Index, fresh)) picture = &fresh;
      if (picture) DrawCellScaled(state, c.Layer, c.Index, stage, picture, frameSize.Scale);
      pictures.erase(std::make_pair(c.Layer, c.Index));
      ++at.CellsDone;
    }
    // This buffer's last frame (two before) is written: handing over the frame
    // before waited for it.
    TBitmap32& frame = frames[current];
    frame = stage;
    flyingPictures.clear();
    for (const TCellRef& c : flying) flyingPictures.push_back(pictureOf(c));
    for (std::size_t first = 0; first < flying.size(); first += kFlyingCellsAtOnce) {
      const std::size_t count = std::min(kFlyingCellsAtOnce, flying.size() - first);
      prepared.resize(count);
      decoded.resize(count);
      pool.ForChunks(std::int64_t(count), 1, [&](std::int64_t b, std::int64_t e) {
        for (std::int64_t i = b; i < e; ++i) {
          const TCellRef& c = flying[first + std::size_t(i)];
          const TBitmap32* picture = flyingPictures[first + std::size_t(i)];
          drawing_internal::TPreparedCell& cell = prepared[std::size_t(i)];
          TBitmap32& fresh = decoded[std::size_t(i)];
          fresh = TBitmap32();
          if (!picture && LoadCellPictureOf(state, c.Layer, c.Index, fresh)) picture = &fresh;
          if (!picture) {
            cell = drawing_internal::TPreparedCell();
            continue;
          }
          const TCellAnimation a = ReadCellAnimation(layers[c.Layer].Cells[std::size_t(c.Index)]);
          drawing_internal::PrepareCellAt(state, c.Layer, c.Index, a.AnimRect, canvas, picture,
                                          frameSize.Scale, frame.Width(), frame.Height(), cell);
        }
      });
      // Combined in the serial order: a later flying cell covers an earlier one.
      for (std::size_t i = 0; i < count; ++i) {
        const TCellRef& c = flying[first + i];
        if (!decoded[i].Empty())
          pictures.emplace(std::make_pair(c.Layer, c.Index), std::move(decoded[i]));
        drawing_internal::DrawPreparedCell(state, c.Layer, c.Index, prepared[i], frame);
        prepared[i] = drawing_internal::TPreparedCell();
        ++at.CellsDone;
        if (onProgress) onProgress(at);
        progress.ProcessMessages();
      }
    }
    output.Hand([&writer, &frame, f] { writer.Write(frame, f); });
    current = 1 - current;
    showWritten();
    // The frame has been through every cell: the waiting ones need no drawing.
    at.CellsDone = at.CellCount;
    if (onProgress) onProgress(at);
    progress.ProcessMessages();
  }
  // The finished mosaic stays on screen a while rather than flashing by in one frame.
  const TBitmap32& last = frames[1 - current];
  for (int f = lastFrame + 1; !result.Stopped && f < at.FrameCount; ++f) {
    if (stopped()) {
      result.Stopped = true;
      break;
    }
    at.Frame = f;
    progress.SetDetail("Current Frame: " + std::to_string(f));
    output.Hand([&writer, &last, f] { writer.Write(last, f); });
    showWritten();
    if (onProgress) onProgress(at);
    progress.ProcessMessages();
  }
  output.Finish();
  showWritten();
  result.FramesWritten = output.Done();
  result.LastFrame = std::move(frames[1 - current]);
  return result;
}

}  // namespace tessaro
