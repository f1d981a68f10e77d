// ffmpeg as a child process fed through a pipe.
#include "render/video_pipe.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>
#include <vector>

#include "core/write_failure_text.h"
#include "render/render_job.h"
#include "render/write_failure.h"

// environ is declared so posix_spawn can hand ffmpeg this process's environment.
extern char** environ;

namespace tessaro {

TVideoTool FindVideoTool(const char* searchPath) {
  TVideoTool tool;
  // searchPath wins; with neither it nor PATH set, the stream is empty and the loop finds nothing,
  // so the hint is returned.
  const char* path = searchPath ? searchPath : std::getenv("PATH");
  std::stringstream folders(path ? path : "");
  std::string folder;
  while (std::getline(folders, folder, ':')) {
    // Empty PATH entries, as in "a::b", are skipped rather than taken as the current folder.
    if (folder.empty()) continue;
    const std::filesystem::path candidate = std::filesystem::path(folder) / "ffmpeg";
    std::error_code ec;
    // Filesystem errors land in ec and count as not found; the candidate must be a regular file
    // this process may execute.
    if (std::filesystem::is_regular_file(candidate, ec) && ::access(candidate.c_str(), X_OK) == 0) {
      tool.Available = true;
      tool.Program = candidate;
      return tool;
    }
  }
  tool.Hint = kVideoToolHint;
  return tool;
}

TVideoSize VideoFrameSize(int width, int height, int boxWidth, int boxHeight) {
  // Degenerate input gives a 0 x 0 size instead of dividing by zero.
  if (width < 1 || height < 1 || boxWidth < 2 || boxHeight < 2) return {};
  // The smaller ratio makes both sides fit. Example: 1000 x 500 in 640 x 480 gives scale min(0.64,
  // 0.96) = 0.64, so 640 x 320. even turns 333.7 into 333 / 2 * 2 = 332.
  const double scale = std::min(double(boxWidth) / width, double(boxHeight) / height);
  auto even = [](double v) { return std::max(2, int(v) / 2 * 2); };
  return {even(width * scale), even(height * scale)};
}

namespace {

// SIGPIPE held back on this thread while it writes, and a pending one taken away
// after a write that failed with EPIPE, so a dead reader is an error, not the end.
class TPipeSignalGuard {
 public:
  TPipeSignalGuard() {
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    // Only this thread's mask changes; the previous mask is saved in old_ for the destructor.
    pthread_sigmask(SIG_BLOCK, &pipe, &old_);
  }
  ~TPipeSignalGuard() {
    sigset_t pending, pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    // A SIGPIPE raised by a failed write is pending while blocked; sigtimedwait with a zero
    // timeout consumes it, so restoring the mask does not deliver it.
    if (sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE)) {
      const timespec zero{0, 0};
      sigtimedwait(&pipe, nullptr, &zero);
    }
    pthread_sigmask(SIG_SETMASK, &old_, nullptr);
  }

 private:
  sigset_t old_;
};

}  // namespace

TVideoPipe::TVideoPipe(const std::filesystem::path& ffmpeg, const std::filesystem::path& target,
                       int frameWidth, int frameHeight, int fps, TVideoSize outSize)
    : target_(target), frameWidth_(frameWidth), frameHeight_(frameHeight) {
  // The temporary and log names are target with a suffix appended, so they sit in target's folder
  // and Finish renames within it.
  temp_ = target;
  temp_ += ".part";
  log_ = target;
  log_ += ".ffmpeg-log";
  int fds[2];
  // O_CLOEXEC keeps both ends out of ffmpeg; dup2 onto stdin gives it an inheritable copy of the
  // read end only, so closing fd_ later is its end of input.
  if (::pipe2(fds, O_CLOEXEC) != 0)
    throw TRenderError("Cannot start ffmpeg: " + std::error_code(errno, std::generic_category()).message());
  // -f mp4 names the output format explicitly, since the ".part" name does not. The -s size and -r
  // rate describe the raw BGRA frames read from stdin.
  const std::vector<std::string> args = {
      ffmpeg.string(), "-hide_banner", "-nostdin", "-loglevel", "error", "-y",
      "-f", "rawvideo", "-pix_fmt", "bgra",
      "-s", std::to_string(frameWidth) + "x" + std::to_string(frameHeight),
      "-r", std::to_string(fps), "-i", "pipe:0",
      "-vf", "scale=" + std::to_string(outSize.Width) + ":" + std::to_string(outSize.Height) +
                 ":flags=area",
      "-c:v", "libx264", "-pix_fmt", "yuv420p", "-movflags", "+faststart",
      "-f", "mp4", temp_.string()};
  // argv points into the strings of args, which must outlive posix_spawn; the list ends with
  // nullptr.
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  // ffmpeg's errors go to the log file, truncated at each start and read by FfmpegLog when it
  // fails.
  posix_spawn_file_actions_addopen(&actions, 2, log_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // posix_spawn does not search PATH, so argv[0] must be a full path such as FindVideoTool
  // returns.
  const int rc = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[0]);
  // With the parent's read end closed, ffmpeg is the only reader, so its death makes writes fail
  // with EPIPE. On a failed spawn, pid_ = -1 keeps Abort from signalling anything.
  if (rc != 0) {
    ::close(fds[1]);
    pid_ = -1;
    std::error_code ec;
    std::filesystem::remove(log_, ec);
    throw TRenderError("Cannot start " + ffmpeg.string() + ": " +
                       std::error_code(rc, std::generic_category()).message());
  }
  fd_ = fds[1];
}

TVideoPipe::~TVideoPipe() { Abort(); }

std::string TVideoPipe::FfmpegLog() const {
  std::ifstream in(log_);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  // The last lines say what went wrong.
  if (text.size() > 600) text = "..." + text.substr(text.size() - 600);
  return text;
}

int TVideoPipe::WaitForExit() {
  if (pid_ < 0) return -1;
  int status = 0;
  // waitpid is retried when a signal interrupts it; pid_ is cleared after, so the child is waited
  // for once.
  while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  pid_ = -1;
  return status;
}

void TVideoPipe::FailWithFfmpegMessage(const std::string& what) {
  // Closing the write end first gives ffmpeg end of input so it can exit; waiting with the pipe
  // open could block for good.
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  const int status = WaitForExit();
  std::string message = what;
  if (WIFSIGNALED(status))
    message += ": ffmpeg was ended by signal " + std::to_string(WTERMSIG(status));
  else if (WIFEXITED(status) && WEXITSTATUS(status) != 0)
    message += ": ffmpeg ended with status " + std::to_string(WEXITSTATUS(status));
  Fail(message);
}

void TVideoPipe::Fail(std::string message) {
  const std::string log = FfmpegLog();
  // A disk that failed ffmpeg is said as every writer says it; ffmpeg's other
  // failures (a codec, a setting) keep its own words. Its log names files it read as
  // well, so only the causes that come from writing are taken from it.
  std::error_code cause = WriteFailureCauseInText(log);
  // A cause found in the log is kept only for write-side codes; anything else is replaced by a
  // probe of temp_'s folder.
  if (cause.value() != ENOSPC && cause.value() != EDQUOT && cause.value() != EFBIG &&
      cause.value() != EIO && cause.value() != EROFS)
    cause = ProbeWriteFailureCause(temp_);  // while the partial video still fills the disk
  if (cause) {
    // Worded before the partial video goes, so the free space is the disk's as it failed.
    const TWriteFailureError failure(target_, cause);
    // Abort runs after the failure is built and before it is thrown, so the temporary and log are
    // gone either way.
    Abort();
    throw failure;
  }
  Abort();
  // Without a disk cause, ffmpeg's log tail follows the message.
  if (!log.empty()) message += "\n" + log;
  throw TRenderError(message);
}

void TVideoPipe::Write(const TBitmap32& frame) {
  // A pipe that Finish, Abort or a failure has closed takes no more frames.
  if (done_ || fd_ < 0) throw TRenderError("The video is already closed");
  if (frame.Width() != frameWidth_ || frame.Height() != frameHeight_)
    throw TRenderError("A video frame changed its size");
  TPipeSignalGuard guard;
  const char* data = reinterpret_cast<const char*>(frame.Bits());
  // The byte count is computed in size_t; 30000 x 30000 x 4 = 3.6e9 would overflow int.
  std::size_t left = std::size_t(frame.Width()) * std::size_t(frame.Height()) * 4;
  while (left > 0) {
    // Writes go in chunks of at most 1 MiB; a partial write advances data by n and loops.
    const ssize_t n = ::write(fd_, data, std::min<std::size_t>(left, std::size_t(1) << 20));
    if (n < 0) {
      if (errno == EINTR) continue;
      // Any other error, EPIPE from a dead ffmpeg included, ends here. The call never returns, so
      // a negative n never reaches the pointer arithmetic.
      FailWithFfmpegMessage("The video could not be written (" +
                            std::error_code(errno, std::generic_category()).message() + ")");
    }
    data += n;
    left -= std::size_t(n);
  }
}

void TVideoPipe::Finish() {
  // A second Finish after success or Abort returns silently.
  if (done_) return;
  ::close(fd_);
  fd_ = -1;
  const int status = WaitForExit();
  // Anything but a clean exit with status 0 fails.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::string message = "The video could not be written";
    if (WIFSIGNALED(status))
      message += ": ffmpeg was ended by signal " + std::to_string(WTERMSIG(status));
    else if (WIFEXITED(status))
      message += ": ffmpeg ended with status " + std::to_string(WEXITSTATUS(status));
    Fail(message);
  }
  std::error_code ec;
  // std::filesystem::rename replaces a file already at target.
  std::filesystem::rename(temp_, target_, ec);
  if (ec) {
    // Abort removes the temporary and the log; target is left as it was.
    Abort();
    throw TWriteFailureError(target_, ec);
  }
  std::filesystem::remove(log_, ec);
  // done_ makes the destructor's Abort a no-op, so the finished video stays.
  done_ = true;
}

void TVideoPipe::Abort() {
  if (done_) return;
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  if (pid_ >= 0) {
    ::kill(pid_, SIGTERM);
    WaitForExit();
  }
  std::error_code ec;
  // Errors are ignored here; either file may already be gone.
  std::filesystem::remove(temp_, ec);
  std::filesystem::remove(log_, ec);
  done_ = true;
}

}  // namespace tessaro
