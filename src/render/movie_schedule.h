// The build-up movie's settings and schedule: the values the movie maker window
// shows and edits, their conversion from the controls' texts, and the flight of every
// cell frame by frame. The frame loop that draws and writes the frames is
// movie_frames.h; the whole run is MakeMovie in project_api.h.
//
// Errors. The conversion and check functions return the message for the user (empty
// when the settings are good) and never throw; the schedule works on cells in memory
// and fails only on memory exhaustion.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/layer_records.h"
#include "image/bitmap32.h"

namespace tessaro {

class TtsProject07;

// What the frames become: numbered files in a folder, or one video file through
// ffmpeg (video_pipe.h).
enum class TMovieOutput { BmpSequence, JpegSequence, Video };

inline constexpr const char* kBmpSequenceCaption = "BMP Sequence";
inline constexpr const char* kJpegSequenceCaption = "Jpeg Sequence";
inline constexpr const char* kVideoCaption = "Video (MP4, H.264)";

// The movie maker's settings with its defaults.
struct TMovieSettings {
  int Seconds = 15;          // ese: length S
  int FramesPerSecond = 10;  // efps: rate R
  int CellFrames = 10;       // etilelife: flight length L
  int HoldSeconds = 2;       // shold: the finished mosaic stays this long at the end
  double StartZoom = 2;      // ezoom1: start scale Z
  double LineZoom = 3;       // elinezoom1: horizontal spread K
  TMovieOutput Output = TMovieOutput::JpegSequence;  // rbbmp / rbjpg / the video option
  int JpegQuality = 85;      // scomp, 10..100
  std::filesystem::path Folder;     // lsavepath: where the frame files go
  std::filesystem::path VideoFile;  // the video written with TMovieOutput::Video
  int VideoWidth = 1920, VideoHeight = 1080;  // the box the video is scaled to fit
  // Frames of an earlier, longer movie in Folder that this one would not replace
  // (EarlierMovieFrames) are removed without asking; otherwise the run asks first.
  bool RemoveEarlierFrames = false;
};

// The texts of the number fields as the user typed them.
struct TMovieSettingsText {
  std::string Seconds = "15", FramesPerSecond = "10", CellFrames = "10";
  std::string StartZoom = "2", LineZoom = "3";
  std::string HoldSeconds = "2";
};

// The number fields of text into settings. Returns the conversion message for the
// first field that is not a number ("'x' is not a valid integer value", "'x' is not a
// valid floating point value"), then CheckMovieSettings' message; settings keeps its
// old values for a field that does not convert.
std::string MovieSettingsFromText(const TMovieSettingsText& text, TMovieSettings& settings);

// Settings no movie can be made from, with the message that refuses them: S, R or L
// below 1, L above F (most cells would never start), a negative hold, Z or K not
// positive, a JPEG quality outside 10..100, a video box below 2 x 2 pixels. Empty when
// good.
std::string CheckMovieSettings(const TMovieSettings& settings);

// F = S x R: the frame in which the last cell lands. The build-up is frames 0..F.
// 64-bit so no product overflows.
std::int64_t MovieLastBuildFrame(const TMovieSettings& settings);

// Frames F + 1 .. F + H repeat the finished mosaic, H = hold seconds x R.
std::int64_t MovieHoldFrames(const TMovieSettings& settings);

// Every frame written: F + 1 + H (numbered 0..F + H).
std::int64_t MovieFrameCount(const TMovieSettings& settings);

// lbframect: "Total Frame Count : " and the frames written for the texts of ese, efps
// and the hold, or the conversion message while one of them is not a whole number.
std::string FrameCountLabel(const std::string& seconds, const std::string& framesPerSecond,
                            const std::string& holdSeconds);

// "Source Info": lmsize, ltsize and ltcount. With no project open (no project folder)
// the sizes of an empty project would be invented: MosaicSize says kNoProjectText and
// the other two stay empty.
inline constexpr const char* kNoProjectText = "No project open";
struct TMovieSourceInfo {
  std::string MosaicSize;  // "1600x1200"
  std::string CellSize;    // "40x40"
  std::string CellCount;   // cells of layers 1..7, "12"
};
TMovieSourceInfo MovieSourceInfo(const TtsProject07& project);

// The default frame folder, project folder + "mosaicani", created when missing. Empty
// when the project folder does not exist (or the folder cannot be made).
std::filesystem::path PrepareMovieFolder(const TtsProject07& project);

// The video a window makes in folder: named for the project's folder
// ("beach-2026-3-7-0-0-0.mp4"), "movie.mp4" when the project has none.
std::filesystem::path MovieVideoFile(const TtsProject07& project,
                                     const std::filesystem::path& folder);

// The message box that ends a finished movie, and its caption.
inline constexpr const char* kMovieDoneText = "Done";
inline constexpr const char* kMovieDoneCaption = "OK";

// The message when the frame folder does not exist, and its caption.
inline constexpr const char* kMovieFolderMissingText = "Please set an output directory";
inline constexpr const char* kMovieFolderMissingCaption = "Caution";

// The frames' size. A mosaic of at most maxPixels is filmed at its own size (Scale 1).
// A larger one, which no frame can hold whole, is drawn smaller: a video at its
// output size (VideoFrameSize into the settings' box), numbered files at the largest
// size of at most maxPixels with the mosaic's aspect. Scale maps mosaic pixels onto the
// frame (ScaleRect): the larger of the two sides' ratios, so the frame is covered and
// at most a pixel of the mosaic's far edge is cut. mosaicWidth and mosaicHeight >= 1.
struct TMovieFrameSize {
  int Width = 0, Height = 0;
  double Scale = 1;
};
TMovieFrameSize MovieFrameSize(int mosaicWidth, int mosaicHeight, const TMovieSettings& settings,
                               std::int64_t maxPixels);

// A cell of layers 1..7 by layer and index.
struct TCellRef {
  int Layer = 0;
  int Index = 0;
};

// Fills the animation fields of every cell of layers 1..7 (enabled or not) for a
// movie whose frames are canvas-sized: start frame, start point, velocity, scale.
// Returns the cell count N. settings must pass CheckMovieSettings.
std::int64_t ScheduleMovie(TProjectLayers& layers, const TMovieSettings& settings,
                           const TRect& canvas);

// Advances every cell to frame f (frames are stepped 0, 1, ..., F in order; counter
// starts at 0 for frame 0 and is kept between calls). Cells that land in this frame
// are returned in landed; the cells flying in this frame, in the order they are
// drawn (AnimOrder, then layer and index), in flying.
void StepMovieFrame(TProjectLayers& layers, int f, std::int64_t& counter,
                    std::vector<TCellRef>& landed, std::vector<TCellRef>& flying);

}  // namespace tessaro
