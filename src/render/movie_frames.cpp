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
#include "image/jpeg_codec.h"
#include "library/app_state.h"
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

TMovieLoopResult RenderMovieFrames(TAppState& state, const TMovieSettings& settings,
                                   const TRect& canvas, const TMovieFrameSize& frameSize,
                                   TMovieFrameWriter& writer,
                                   IJobProgress& progress, const std::atomic<bool>* stop,
                                   const std::function<void(const TMovieProgress&)>& onProgress) {
  TProjectLayers& layers = state.CurrentProject.Layers;
  TMovieLoopResult result;
  TMovieProgress at;
  at.CellCount = ScheduleMovie(layers, settings, canvas);
  const int lastFrame = int(MovieLastBuildFrame(settings));
  at.FrameCount = int(MovieFrameCount(settings));

  TBitmap32 stage(frameSize.Width, frameSize.Height);
  stage.Clear(clWhite32);
  TBitmap32 frame;
  std::int64_t counter = 0;
  std::vector<TCellRef> landed, flying;
  // Each flying cell's picture, decoded once for its whole flight rather than in
  // every frame; dropped when it lands. The drawing is the same as from the file.
  std::map<std::pair<int, int>, TBitmap32> pictures;
  auto pictureOf = [&](const TCellRef& c) -> const TBitmap32* {
    const auto key = std::make_pair(c.Layer, c.Index);
    auto it = pictures.find(key);
    if (it == pictures.end()) {
      TBitmap32 picture;
      if (!LoadCellPictureOf(state, c.Layer, c.Index, picture)) return nullptr;
      it = pictures.emplace(key, std::move(picture)).first;
    }
    return &it->second;
  };
  auto stopped = [&] { return stop && stop->load(std::memory_order_relaxed); };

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
      const TBitmap32* picture = pictureOf(c);
      if (picture) DrawCellScaled(state, c.Layer, c.Index, stage, picture, frameSize.Scale);
      pictures.erase(std::make_pair(c.Layer, c.Index));
      ++at.CellsDone;
    }
    frame = stage;
    for (const TCellRef& c : flying) {
      const TCellAnimation a = ReadCellAnimation(layers[c.Layer].Cells[std::size_t(c.Index)]);
      if (const TBitmap32* picture = pictureOf(c))
        DrawCellAt(state, c.Layer, c.Index, frame, a.AnimRect, canvas, picture, frameSize.Scale);
      ++at.CellsDone;
      if (onProgress) onProgress(at);
      progress.ProcessMessages();
    }
    writer.Write(frame, f);
    ++result.FramesWritten;
    progress.SetPercent(int(std::int64_t(f + 1) * 100 / at.FrameCount));
    // The frame has been through every cell: the waiting ones need no drawing.
    at.CellsDone = at.CellCount;
    if (onProgress) onProgress(at);
    progress.ProcessMessages();
  }
  // The finished mosaic stays on screen a while rather than flashing by in one frame.
  for (int f = lastFrame + 1; !result.Stopped && f < at.FrameCount; ++f) {
    if (stopped()) {
      result.Stopped = true;
      break;
    }
    at.Frame = f;
    progress.SetDetail("Current Frame: " + std::to_string(f));
    writer.Write(frame, f);
    ++result.FramesWritten;
    progress.SetPercent(int(std::int64_t(f + 1) * 100 / at.FrameCount));
    if (onProgress) onProgress(at);
    progress.ProcessMessages();
  }
  result.LastFrame = std::move(frame);
  return result;
}

}  // namespace tessaro
