/*
 * Turns failed writes into TWriteFailureError. RethrowAsWriteFailure re-raises the active
 * exception and sorts it by type. It picks a cause from the exception itself, from the library's
 * text, or by probing file's folder. The error's text is WriteFailureText, with the library's
 * words appended only when no cause was found. In those words the temporary name is replaced by
 * the final one.
 */
#include "render/write_failure.h"

#include <exception>

#include "core/write_failure_text.h"
#include "image/bitmap32.h"

namespace tessaro {

namespace {

std::string WriteFailureMessage(const std::filesystem::path& file, std::error_code cause,
                                const std::string& libraryText) {
  std::string text = WriteFailureText(file, cause);
  // A known cause says enough; the library's words are kept only when the system gave no reason.
  if (!cause && !libraryText.empty()) text += " The image library said: " + libraryText;
  return text;
}

// text with every mention of the temporary name replaced by the final one.
std::string Renamed(std::string text, const std::string& from, const std::string& to) {
  // An empty from would match at every position and never advance usefully, so the text is
  // returned unchanged.
  if (from.empty()) return text;
  // The search resumes after the inserted text, so a to that contains from is not replaced again.
  // Example: text "a a", from "a", to "aa": the match at 0 becomes "aa a", the next search from 2
  // finds 3, giving "aa aa", then npos.
  for (std::size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

}  // namespace

TWriteFailureError::TWriteFailureError(const std::filesystem::path& file, std::error_code cause,
                                       const std::string& libraryText)
    : TRenderError(WriteFailureMessage(file, cause, libraryText)), file_(file), cause_(cause) {}

void RethrowAsWriteFailure(const std::filesystem::path& file, const std::filesystem::path& written) {
  try {
    // Re-raises the exception being handled so the catch clauses below can sort it; types not
    // listed leave unchanged.
    throw;
  } catch (const TWriteFailureError&) {
    throw;
  } catch (const std::filesystem::filesystem_error& e) {
    // An empty code from the filesystem error falls back to probing the chosen file's folder.
    const std::error_code cause = e.code() ? e.code() : ProbeWriteFailureCause(file);
    throw TWriteFailureError(file, cause);
  } catch (const TPictureWriteError& e) {
    const std::error_code cause = e.Cause() ? e.Cause() : ProbeWriteFailureCause(file);
    throw TWriteFailureError(file, cause);
  } catch (const TLibrarySaveError& e) {
    // The library gives only text, so a cause is first looked for in its words, then probed.
    std::error_code cause = WriteFailureCauseInText(e.what());
    if (!cause) cause = ProbeWriteFailureCause(file);
    const std::string text = Renamed(e.what(), written.string(), file.string());
    throw TWriteFailureError(file, cause, text);
  }
}

}  // namespace tessaro
