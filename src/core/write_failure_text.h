// Why a file could not be written, in words a person can act on. Every writer that
// the person waits for (the render job's pages and project files, the movie's frames,
// the exports) ends with this text, so a full disk reads the same everywhere and
// names the file the person chose, never the temporary name it was written under.
//
// Errors. None of these functions throws.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

namespace tessaro {

// The sentence for file and the system's cause: "The disk is full: 0 bytes free in
// /folder. /folder/output.bmp could not be written." and the like for a full disk or
// quota, a missing folder, no permission, a read-only disk, a disk fault, a file too
// large for the file system or a name too long; the system's own text for any other
// cause, and "for a reason the system did not give" for none. freeBytes is what the
// folder has left (measured now when not given); only a full disk shows it.
std::string WriteFailureText(const std::filesystem::path& file, std::error_code cause,
                             std::optional<std::uintmax_t> freeBytes = std::nullopt);

// A byte count as a person reads it: "0 bytes", "900 bytes", "12 KB", "3.4 MB", "1.2 GB".
std::string ByteCountText(std::uintmax_t bytes);

// The cause of a failed write that a library reported only as text (libvips appends
// the system's message, "No space left on device"): the error whose message the text
// holds, among those WriteFailureText has words for; empty when none.
std::error_code WriteFailureCauseInText(const std::string& text);

// The cause of a failed write found from file's folder as it is now, for a writer
// that lost the system's reason: the folder missing, not writable or on a read-only
// disk, or a disk with less than a mebibyte left; empty when the folder looks fine.
std::error_code ProbeWriteFailureCause(const std::filesystem::path& file);

}  // namespace tessaro
