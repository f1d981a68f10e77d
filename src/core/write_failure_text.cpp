/*
 * Turns a failed write into a sentence a person can act on, and recovers a cause that went
 * missing. WriteFailureCauseInText reads the cause back from a library's text, and
 * ProbeWriteFailureCause infers it from the folder as it is now. Both return generic-category
 * codes that WriteFailureText's switch has its own words for. The wording and the probe share
 * FolderOf and FreeBytesIn, so both look at the same folder.
 */
#include "core/write_failure_text.h"

#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace tessaro {

namespace fs = std::filesystem;

namespace {

// A bare file name such as "out.bmp" has an empty parent, so it is taken to be in the current
// directory, ".".
fs::path FolderOf(const fs::path& file) {
  const fs::path folder = file.parent_path();
  return folder.empty() ? fs::path(".") : folder;
}

std::optional<std::uintmax_t> FreeBytesIn(const fs::path& folder) {
  std::error_code ec;
  const fs::space_info space = fs::space(folder, ec);
  // On error the reported sizes are all ones, so such a value counts as unknown rather than as a
  // huge free space.
  if (ec || space.available == static_cast<std::uintmax_t>(-1)) return std::nullopt;
  return space.available;
}

// The causes WriteFailureText words itself, in the order a library text is searched.
constexpr int kWordedCauses[] = {ENOSPC, EDQUOT, EROFS, EACCES, EPERM, ENOENT,
                                 ENOTDIR, EIO, EFBIG, ENAMETOOLONG, EISDIR};

}  // namespace

std::string ByteCountText(std::uintmax_t bytes) {
  if (bytes < 1000) return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
  const char* units[] = {"KB", "MB", "GB", "TB"};
  // Units are 1024 apart, but a value moves up once it reaches 1000, so no more than three digits
  // ever show. For example, 1,048,576 bytes is 1024 KB, which becomes "1.0 MB". The loop stops at
  // TB.
  double value = double(bytes) / 1024;
  int unit = 0;
  while (value >= 1000 && unit < 3) {
    value /= 1024;
    ++unit;
  }
  char text[32];
  // One decimal below ten, where it still tells two sizes apart.
  std::snprintf(text, sizeof text, value < 10 ? "%.1f %s" : "%.0f %s", value, units[unit]);
  return text;
}

std::string WriteFailureText(const fs::path& file, std::error_code cause,
                             std::optional<std::uintmax_t> freeBytes) {
  const std::string name = file.string();
  const std::string folder = FolderOf(file).string();
  const std::string notWritten = " " + name + " could not be written.";
  if (!cause) return name + " could not be written, for a reason the system did not give.";
  // Codes from other categories, such as a library's own errors, cannot be matched against errno
  // values, so their own message is used instead.
  if (cause.category() != std::generic_category() && cause.category() != std::system_category())
    return name + " could not be written: " + cause.message() + ".";
  switch (cause.value()) {
    case ENOSPC: {
      // The free space is measured only when the caller did not pass one in.
      if (!freeBytes) freeBytes = FreeBytesIn(FolderOf(file));
      return "The disk is full: " +
             (freeBytes ? ByteCountText(*freeBytes) + " free in " : std::string("no space left in ")) +
             folder + "." + notWritten;
    }
    case EDQUOT:
      return "Your disk quota is used up in " + folder + "." + notWritten;
    case ENOENT:
    case ENOTDIR:
      return "The folder " + folder + " does not exist." + notWritten;
    case EACCES:
    case EPERM:
      return "You have no permission to write in the folder " + folder + "." + notWritten;
    case EROFS:
      return "The disk of " + folder + " is read-only." + notWritten;
    case EIO:
      return "The disk failed while writing (input/output error); it may be damaged or removed." +
             notWritten;
    case EFBIG:
      return "The file is too large for the disk's file system." + notWritten;
    case ENAMETOOLONG:
      return "The file name is too long for the disk." + notWritten;
    case EISDIR:
      return "A folder of that name is in the way." + notWritten;
    default:
      return name + " could not be written: " + cause.message() + ".";
  }
}

std::error_code WriteFailureCauseInText(const std::string& text) {
  for (int e : kWordedCauses) {
    const std::error_code code(e, std::generic_category());
    // This is a substring test, and the first cause in kWordedCauses whose message appears
    // anywhere in the text wins.
    if (text.find(code.message()) != std::string::npos) return code;
  }
  return {};
}

std::error_code ProbeWriteFailureCause(const fs::path& file) {
  const fs::path folder = FolderOf(file);
  std::error_code ec;
  // The checks run from the most basic to the least: a missing folder, then a read-only disk, then
  // no write access, then low space. If statvfs fails, the read-only test is skipped.
  if (!fs::is_directory(folder, ec)) return std::error_code(ENOENT, std::generic_category());
  struct statvfs disk {};
  if (::statvfs(folder.c_str(), &disk) == 0 && (disk.f_flag & ST_RDONLY))
    return std::error_code(EROFS, std::generic_category());
  // errno here is whatever access reported, for example EACCES.
  if (::access(folder.c_str(), W_OK) != 0) return std::error_code(errno, std::generic_category());
  // This is 1,048,576 bytes, one mebibyte.
  constexpr std::uintmax_t kNearlyFull = std::uintmax_t(1) << 20;
  if (const auto free = FreeBytesIn(folder); free && *free < kNearlyFull)
    return std::error_code(ENOSPC, std::generic_category());
  return {};
}

}  // namespace tessaro
