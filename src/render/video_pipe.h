// The movie as one video file: frames go to an ffmpeg process through a pipe as they
// are composed (no frame files), scaled to fit a box with even sides, H.264 in MP4.
// The video is written under a temporary name beside the target and renamed once
// ffmpeg has finished well, so a failing ffmpeg (killed, disk full) leaves no half
// file under the final name.
//
// Errors. TVideoPipe raises TRenderError with ffmpeg's own message when it cannot be
// started, dies or ends with an error (TWriteFailureError when the disk failed it); its destructor stops an unfinished ffmpeg and
// removes the temporary file. Writes to a pipe whose reader has died give EPIPE on
// this thread, never a SIGPIPE that would end the program.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>

#include "image/bitmap32.h"

namespace tessaro {

// Whether videos can be written: the ffmpeg program found on the search path, or the
// hint the window shows beside the disabled option.
struct TVideoTool {
  bool Available = false;
  std::filesystem::path Program;
  std::string Hint;  // empty when Available
};
inline constexpr const char* kVideoToolHint =
    "Videos need the ffmpeg program: install it (Debian and Ubuntu: sudo apt-get install "
    "ffmpeg) and open this window again";
// Looks for an executable "ffmpeg" in the folders of searchPath (colon-separated, as
// PATH; the process's PATH when null).
TVideoTool FindVideoTool(const char* searchPath = nullptr);

// The size of a width x height frame scaled to fit boxWidth x boxHeight, keeping its
// aspect, each side rounded down to an even number of at least 2 (H.264 in 4:2:0
// needs even sides).
struct TVideoSize {
  int Width = 0, Height = 0;
};
TVideoSize VideoFrameSize(int width, int height, int boxWidth, int boxHeight);

class TVideoPipe {
 public:
  // Starts ffmpeg for frames of frameWidth x frameHeight at fps frames per second,
  // scaled to outSize, written to target's temporary name.
  TVideoPipe(const std::filesystem::path& ffmpeg, const std::filesystem::path& target,
             int frameWidth, int frameHeight, int fps, TVideoSize outSize);
  ~TVideoPipe();
  TVideoPipe(const TVideoPipe&) = delete;
  TVideoPipe& operator=(const TVideoPipe&) = delete;

  // Sends one frame (of the size given at the start).
  void Write(const TBitmap32& frame);
  // Ends the input, waits for ffmpeg and renames the video to its final name.
  void Finish();
  // Stops ffmpeg and removes the temporary file; the final name is not touched.
  void Abort();

  const std::filesystem::path& TemporaryFile() const { return temp_; }

 private:
  [[noreturn]] void FailWithFfmpegMessage(const std::string& what);
  // Ends ffmpeg and raises: TWriteFailureError for a disk that failed it, otherwise
  // message with ffmpeg's log.
  [[noreturn]] void Fail(std::string message);
  int WaitForExit();
  std::string FfmpegLog() const;

  std::filesystem::path target_, temp_, log_;
  int frameWidth_ = 0, frameHeight_ = 0;
  int fd_ = -1;
  pid_t pid_ = -1;
  bool done_ = false;
};

}  // namespace tessaro
