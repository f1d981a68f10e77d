// Files the render job, the movie and the exports could not write, reported for the
// file the person chose (WriteFailureText), whatever the writer that failed called it.
#pragma once

#include <filesystem>
#include <string>
#include <system_error>

#include "render/render_job.h"

namespace tessaro {

// A file that could not be written; the text is WriteFailureText for File, followed
// by the library's own words when the system's reason is unknown.
class TWriteFailureError : public TRenderError {
 public:
  TWriteFailureError(const std::filesystem::path& file, std::error_code cause,
                     const std::string& libraryText = {});
  const std::filesystem::path& File() const { return file_; }
  std::error_code Cause() const { return cause_; }

 private:
  std::filesystem::path file_;
  std::error_code cause_;
};

// A library that writes a file for us (libvips) failed; the text is its own.
class TLibrarySaveError : public TRenderError {
 public:
  using TRenderError::TRenderError;
};

// Call only inside a catch block. The exception being handled, when it is a failed
// write (std::filesystem::filesystem_error, TPictureWriteError, TLibrarySaveError), is
// raised again as a TWriteFailureError for file, the name the person chose: the cause
// the system gave, else the one the library's text names, else the one found from
// file's folder now (ProbeWriteFailureCause; so call it before removing a partly
// written temporary). written is the name the writer used (a temporary), taken out of
// a library's text. Any other exception goes on unchanged.
[[noreturn]] void RethrowAsWriteFailure(const std::filesystem::path& file,
                                        const std::filesystem::path& written = {});

}  // namespace tessaro
