// Opening a project file through the project API: the file is checked before it is
// read, and the project after, so a project that cannot be drawn is refused at once
// and the state keeps the project it had.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <utility>

#include "library/app_state.h"
#include "core/project_files.h"
#include "library/project_open.h"
#include "core/quoted.h"
#include "engine/cell_edit_record.h"
#include "image/picture_files.h"
#include "render/project_api.h"
#include "render/render_job_internal.h"

namespace tessaro {

namespace fs = std::filesystem;

namespace {

// Section lengths above this mark a file that is not a project (ours are at most 116).
constexpr std::int32_t kMaxPlausibleSection = 65536;

std::string Q(const fs::path& p) { return Quoted(p.string()); }

// What LoadProject would read without complaint but is not a project of ours.
void CheckProjectFile(const fs::path& file, TVersionCheck versionCheck) {
  std::error_code ec;
  if (!fs::exists(file, ec)) throw TRenderError("The project file " + Q(file) + " does not exist");
  if (!fs::is_regular_file(file, ec)) throw TRenderError(Q(file) + " is not a file");
  const std::int32_t version = ReadProjectVersion(file);
  if (versionCheck == TVersionCheck::Required && !IsAcceptedProjectVersion(version))
    throw TRenderError(Q(file) + ": project format version " + std::to_string(version) +
                       " is not supported (0..100)");
  std::ifstream in(file, std::ios::binary);
  unsigned char header[32];
  if (!in.read(reinterpret_cast<char*>(header), sizeof header))
    throw TRenderError(Q(file) + " is not a project file: too short for its header");
  for (int i = 0; i < 8; ++i) {
    const std::uint32_t u = std::uint32_t(header[4 * i]) | std::uint32_t(header[4 * i + 1]) << 8 |
                            std::uint32_t(header[4 * i + 2]) << 16 |
                            std::uint32_t(header[4 * i + 3]) << 24;
    const std::int32_t length = std::int32_t(u);
    if (length < 0 || length > kMaxPlausibleSection)
      throw TRenderError(Q(file) + " is not a project file: section " + std::to_string(i + 1) +
                         " claims " + std::to_string(length) + " bytes");
  }
}

// The project as read, before anything uses it.
void CheckOpenedProject(const TtsProject07& p) {
  CheckProjectGeometry(p);
  std::error_code ec;
  if (!fs::is_regular_file(p.MainimageFilename, ec))
    throw TRenderError("The project's main image " + Q(p.MainimageFilename) + " does not exist");
  if (DetectPictureType(p.MainimageFilename) == kPictureNone)
    throw TRenderError("The project's main image " + Q(p.MainimageFilename) +
                       " is not a JPEG or BMP picture");
  if (!render_detail::IsKnownStage(p.StageFlags))
    throw TRenderError("The project's stage (StageFlags " + std::to_string(p.StageFlags) +
                       ") is not one this program knows; it cannot be resumed");
  if (p.StageFlags != kStageNew && p.StageFlags != kStageLibraryReady)
    render_detail::CheckCellFile(p);
}

}  // namespace

void OpenProjectFile(TAppState& state, const fs::path& fileName, TVersionCheck versionCheck) {
  render_detail::TEngineGuard guard(state);
  const fs::path file = fs::absolute(fileName).lexically_normal();
  CheckProjectFile(file, versionCheck);

  // Read into a fresh record: nothing of the previous project (its cells, its run-time
  // choices) may pass for this one's, and a refusal puts the previous one back.
  TtsProject07 previous = std::exchange(state.CurrentProject, TtsProject07());
  std::vector<std::string> previousList = std::exchange(state.RenderCellImgList, {});
  try {
    LoadProject(state, file);
    CheckOpenedProject(state.CurrentProject);
  } catch (...) {
    state.CurrentProject = std::move(previous);
    state.RenderCellImgList = std::move(previousList);
    throw;
  }
  // The earlier project's signatures; the job reads this one's when it needs them.
  state.Library.LibImageCount = 0;
  state.Library.LibDetailCount = 0;
  ForgetCellChanges(state);
}

}  // namespace tessaro
