/*
 * Opens a project into the application state by reading its settings, then its picture list
 * "imglist.lst" from the project's folder. ReadPictureList turns a missing or unreadable list into
 * false, so nothing here throws.
 */
#include "library/project_open.h"

#include <system_error>

#include "core/project_files.h"
#include "library/photo_library.h"
#include "library/app_state.h"

namespace tessaro {

// A failed settings read returns before the picture list is touched. ReadPictureList's answer is
// ignored, so a list that cannot be read leaves the previous RenderCellImgList in place.
void LoadProject(TAppState& state, const std::filesystem::path& fileName) {
  if (!ReadProjectFiles(state.CurrentProject, fileName)) return;
  ReadPictureList(std::filesystem::path(state.CurrentProject.Projectpath) / kPictureListFileName,
                  state.RenderCellImgList);
}

bool ReadPictureList(const std::filesystem::path& file, std::vector<std::string>& lines) {
  std::error_code ec;
  // A missing path or a non-regular entry answers false before any open; the ignored error code
  // also makes a failed status check answer false.
  if (!std::filesystem::is_regular_file(file, ec)) return false;
  try {
    lines = LoadPictureList(file);
    return true;
  } catch (const TLibraryFileError&) {
    return false;
  }
}

}  // namespace tessaro
