// The movie's settings and the flight of every cell.
#include "render/movie_schedule.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

#include "core/cell_animation.h"
#include "core/project_record.h"
#include "core/project_files.h"
#include "engine/layers.h"
#include "render/video_pipe.h"

namespace tessaro {

namespace {

// Strips only spaces and tabs from both ends, so "  12\t" gives "12"; an all-blank text gives
// empty, which both parsers then refuse.
std::string Trimmed(const std::string& s) {
  const std::size_t a = s.find_first_not_of(" \t");
  if (a == std::string::npos) return {};
  return s.substr(a, s.find_last_not_of(" \t") - a + 1);
}

// The conversion messages the controls' number fields give.
std::string ParseWhole(const std::string& text, int& out) {
  const std::string t = Trimmed(text);
  std::string_view v = t;
  // std::from_chars does not take a leading '+', so one is dropped here: "+5" reads as 5, while
  // "++5" still fails.
  if (!v.empty() && v.front() == '+') v.remove_prefix(1);
  int n = 0;
  const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
  // The whole trimmed text must be consumed and fit an int: "12a" stops at 'a' and "99999999999"
  // is out of range, so both are refused with the untrimmed text quoted, and out is left as it
  // was.
  if (v.empty() || ec != std::errc() || end != v.data() + v.size())
    return "'" + text + "' is not a valid integer value";
  out = n;
  return {};
}

std::string ParseReal(const std::string& text, double& out) {
  const std::string t = Trimmed(text);
  std::string_view v = t;
  if (!v.empty() && v.front() == '+') v.remove_prefix(1);
  double d = 0;
  const auto [end, ec] =
      std::from_chars(v.data(), v.data() + v.size(), d, std::chars_format::general);
  // from_chars in general format also reads "inf" and "nan"; the isfinite test refuses them.
  if (v.empty() || ec != std::errc() || end != v.data() + v.size() || !std::isfinite(d))
    return "'" + text + "' is not a valid floating point value";
  out = d;
  return {};
}

// (left + right) div 2, as the frame's centre and a cell's centre are taken.
int Mid(int a, int b) { return int((std::int64_t(a) + b) / 2); }

}  // namespace

std::string MovieSettingsFromText(const TMovieSettingsText& text, TMovieSettings& settings) {
  // Works on a copy: every field is parsed when the list below is built, the first message in
  // field order is returned, and settings is untouched unless all six convert.
  TMovieSettings s = settings;
  for (std::string e : {ParseWhole(text.Seconds, s.Seconds),
                        ParseWhole(text.FramesPerSecond, s.FramesPerSecond),
                        ParseWhole(text.CellFrames, s.CellFrames),
                        ParseWhole(text.HoldSeconds, s.HoldSeconds),
                        ParseReal(text.StartZoom, s.StartZoom),
                        ParseReal(text.LineZoom, s.LineZoom)})
    if (!e.empty()) return e;
  // The converted values are stored before the check, so settings holds them even when
  // CheckMovieSettings refuses them.
  settings = s;
  return CheckMovieSettings(settings);
}

std::string CheckMovieSettings(const TMovieSettings& s) {
  if (s.Seconds < 1) return "The movie length must be at least 1 second";
  if (s.FramesPerSecond < 1) return "The frame rate must be at least 1 frame per second";
  if (s.CellFrames < 1) return "A cell needs at least 1 frame to complete";
  if (s.HoldSeconds < 0) return "The finished mosaic cannot be held for less than 0 seconds";
  const std::int64_t count = MovieFrameCount(s);
  if (count > 1000000)
    return "The movie would have " + std::to_string(count) + " frames; at most 1000000 are made";
  // Example: 1 second at 5 fps gives F = 5, so 10 frames per cell is refused with "use at most 5".
  const std::int64_t f = MovieLastBuildFrame(s);
  if (s.CellFrames > f)
    return "A cell cannot take " + std::to_string(s.CellFrames) +
           " frames to complete in a movie of " + std::to_string(f) +
           " frames: use at most " + std::to_string(f) + " frames per cell or a longer movie";
  // Written as !(x > 0) so zero and negatives are refused.
  if (!(s.StartZoom > 0)) return "Start Cell Zooming must be above 0";
  if (!(s.LineZoom > 0)) return "Line Zooming must be above 0";
  if (s.Output == TMovieOutput::JpegSequence && (s.JpegQuality < 10 || s.JpegQuality > 100))
    return "The compress rate must be in 10..100";
  if (s.Output == TMovieOutput::Video) {
    if (s.VideoWidth < 2 || s.VideoHeight < 2 || s.VideoWidth > 16384 || s.VideoHeight > 16384)
      return "The video size must be between 2 x 2 and 16384 x 16384 pixels";
    if (s.VideoFile.empty()) return "Choose the video file to write";
  }
  return {};
}

// Both factors are ints widened before multiplying, so no overflow: 15 s x 10 fps gives F = 150, 2
// held seconds give H = 20, and 171 frames numbered 0..170.
std::int64_t MovieLastBuildFrame(const TMovieSettings& s) {
  return std::int64_t(s.Seconds) * s.FramesPerSecond;
}

std::int64_t MovieHoldFrames(const TMovieSettings& s) {
  return std::int64_t(s.HoldSeconds) * s.FramesPerSecond;
}

std::int64_t MovieFrameCount(const TMovieSettings& s) {
  return MovieLastBuildFrame(s) + 1 + MovieHoldFrames(s);
}

// Only the three texts are converted; the other fields keep their defaults and nothing is checked,
// so "1", "5" and "0" give "Total Frame Count : 6" and negative values are counted as they are.
std::string FrameCountLabel(const std::string& seconds, const std::string& framesPerSecond,
                            const std::string& holdSeconds) {
  TMovieSettings s;
  if (std::string e = ParseWhole(seconds, s.Seconds); !e.empty()) return e;
  if (std::string e = ParseWhole(framesPerSecond, s.FramesPerSecond); !e.empty()) return e;
  if (std::string e = ParseWhole(holdSeconds, s.HoldSeconds); !e.empty()) return e;
  return "Total Frame Count : " + std::to_string(MovieFrameCount(s));
}

TMovieSourceInfo MovieSourceInfo(const TtsProject07& p) {
  TMovieSourceInfo info;
  if (p.Projectpath.empty()) {
    info.MosaicSize = kNoProjectText;
    return info;
  }
  info.MosaicSize = std::to_string(p.MosaicWidth) + "x" + std::to_string(p.MosaicHeight);
  info.CellSize = std::to_string(p.CellWidth) + "x" + std::to_string(p.CellHeight);
  info.CellCount = std::to_string(TotalCellCount(p));
  return info;
}

std::filesystem::path PrepareMovieFolder(const TtsProject07& p) {
  std::error_code ec;
  // An empty path or a project folder that is not a directory yields an empty path rather than a
  // folder made elsewhere.
  if (p.Projectpath.empty() || !std::filesystem::is_directory(p.Projectpath, ec)) return {};
  const std::filesystem::path folder = std::filesystem::path(p.Projectpath) / "mosaicani";
  // Errors from the creation are ignored; the directory test after it alone decides the result.
  std::filesystem::create_directories(folder, ec);
  if (!std::filesystem::is_directory(folder, ec)) return {};
  return folder;
}

std::filesystem::path MovieVideoFile(const TtsProject07& p, const std::filesystem::path& folder) {
  std::string name = ProjectFolderName(p);
  if (name.empty()) name = "movie";
  return folder / (name + ".mp4");
}

TMovieFrameSize MovieFrameSize(int mosaicWidth, int mosaicHeight, const TMovieSettings& s,
                               std::int64_t maxPixels) {
  const std::int64_t w = mosaicWidth, h = mosaicHeight;
  if (w * h <= maxPixels) return {mosaicWidth, mosaicHeight, 1};
  TMovieFrameSize frame;
  if (s.Output == TMovieOutput::Video) {
    const TVideoSize size = VideoFrameSize(mosaicWidth, mosaicHeight, s.VideoWidth, s.VideoHeight);
    frame.Width = size.Width;
    frame.Height = size.Height;
  } else {
    // The factor that scales the area to maxPixels: 4000 x 3000 with 6,000,000 gives fit 0.7071,
    // so 2828 x 2121 (5,998,188 pixels).
    const double fit = std::sqrt(double(maxPixels) / (double(w) * double(h)));
    frame.Width = std::max(1, int(std::floor(double(w) * fit)));
    frame.Height = std::max(1, int(std::floor(double(h) * fit)));
    // Rounding may leave the product a hair above the limit.
    while (std::int64_t(frame.Width) * frame.Height > maxPixels) {
      // Takes a pixel off the longer side each round until the product fits.
      if (frame.Width >= frame.Height) --frame.Width; else --frame.Height;
    }
  }
  frame.Scale = std::max(double(frame.Width) / double(w), double(frame.Height) / double(h));
  return frame;
}

std::int64_t ScheduleMovie(TProjectLayers& layers, const TMovieSettings& s, const TRect& canvas) {
  std::int64_t n = 0;
  // The cells are counted first because each start frame is spread by k / n; with no cells the
  // loop below never runs, so n is never a divisor.
  for (int l = 1; l <= kLayerCount; ++l) n += std::int64_t(layers[l].Cells.size());
  const int cx = Mid(canvas.Left, canvas.Right), cy = Mid(canvas.Top, canvas.Bottom);
  // The k-th cell starts at trunc(k / n x (F - L)), so the last starts at F - L and lands at F;
  // with F = 150, L = 10 and 4 cells the starts are 35, 70, 105 and 140.
  const double spread = double(MovieLastBuildFrame(s) - s.CellFrames);
  const int lifeFrames = s.CellFrames;
  std::int64_t k = 0;
  for (int l = 1; l <= kLayerCount; ++l) {
    for (TMosaicCell& cell : layers[l].Cells) {
      ++k;
      const TRect& b = cell.Bounds;
      const int mx = Mid(b.Left, b.Right), my = Mid(b.Top, b.Bottom);
      TCellAnimation a;
      a.AnimState = asWaiting;
      a.AnimFrames = lifeFrames;
      a.AnimStartScale = s.StartZoom;
      a.AnimHome = b;
      a.AnimTargetX = mx;
      a.AnimTargetY = my;
      a.AnimStartFrame = std::int32_t(std::trunc(double(k) / double(n) * spread));
      // The horizontal distance from the canvas centre is stretched by LineZoom; the vertical one
      // is mirrored and stretched by 1.1, so with cy = 600 a cell at my = 800 starts at y 380.
      a.AnimStartX = std::int32_t(std::trunc(double(mx - cx) * s.LineZoom)) + cx;
      a.AnimStartY = std::int32_t(std::trunc(double(cy - my) * 1.1)) + cy;
      a.AnimPosX = a.AnimStartX;
      a.AnimPosY = a.AnimStartY;
      // Chosen so the start point plus L steps of velocity reaches the cell's centre.
      a.AnimVelX = -double(a.AnimStartX - mx) / lifeFrames;
      a.AnimVelY = -double(a.AnimStartY - my) / lifeFrames;
      a.AnimOrder = 0;
      a.AnimRect = TRect{};
      WriteCellAnimation(cell, a);
    }
  }
  return n;
}

void StepMovieFrame(TProjectLayers& layers, int f, std::int64_t& counter,
                    std::vector<TCellRef>& landed, std::vector<TCellRef>& flying) {
  landed.clear();
  flying.clear();
  std::vector<std::int32_t> order;
  for (int l = 1; l <= kLayerCount; ++l) {
    std::vector<TMosaicCell>& cells = layers[l].Cells;
    for (std::size_t i = 0; i < cells.size(); ++i) {
      TCellAnimation a = ReadCellAnimation(cells[i]);
      // Every waiting cell draws a new counter value each frame, so a cell keeps the value from
      // the frame it started in: later starters get larger values, and starters of one frame rise
      // in layer and index order.
      if (a.AnimState == asWaiting) {
        // A cell that starts in frame f is not flying until frame f + 1, where t is 1.
        if (a.AnimStartFrame == f) a.AnimState = asFlying;
        ++counter;
        a.AnimOrder = std::int32_t(counter);
      } else if (a.AnimState == asFlying) {
        const double t = f - a.AnimStartFrame;
        const int x = int(std::trunc(t * a.AnimVelX + a.AnimStartX));
        const int y = int(std::trunc(t * a.AnimVelY + a.AnimStartY));
        a.AnimPosX = x;
        a.AnimPosY = y;
        // The scale falls linearly from the start scale at t = 0 to 1 at t = L: with Z = 2 and L =
        // 10 it is 1.5 at t = 5.
        const double scale = a.AnimStartScale - (a.AnimStartScale - 1) * t / a.AnimFrames;
        const int w = int(std::trunc(a.AnimHome.Width() * scale));
        const int h = int(std::trunc(a.AnimHome.Height() * scale));
        // Centred on x, y with the odd pixel to the right and bottom: a width of 41 spans x - 20
        // to x + 21.
        a.AnimRect = TRect{x - w / 2, y - h / 2, x + w - w / 2, y + h - h / 2};
        // After L frames of flight the cell lands in this frame and is reported in landed only,
        // never again as flying.
        if (t >= a.AnimFrames) {
          a.AnimState = asLanded;
          landed.push_back({l, int(i)});
        } else {
          flying.push_back({l, int(i)});
          order.push_back(a.AnimOrder);
        }
      }
      WriteCellAnimation(cells[i], a);
    }
  }
  // Earlier starters first; cells of one start keep layer and index order.
  std::vector<std::size_t> idx(flying.size());
  for (std::size_t i = 0; i < idx.size(); ++i) idx[i] = i;
  // A stable sort of indices by the start counter, so cells with equal values keep their layer and
  // index order.
  std::stable_sort(idx.begin(), idx.end(),
                   [&](std::size_t a, std::size_t b) { return order[a] < order[b]; });
  std::vector<TCellRef> sorted;
  sorted.reserve(idx.size());
  for (std::size_t i : idx) sorted.push_back(flying[i]);
  flying.swap(sorted);
}

}  // namespace tessaro
