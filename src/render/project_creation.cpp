// Creating a new project folder from a working project.
#include "render/project_creation.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "core/project_files.h"
#include "core/quoted.h"
#include "image/picture_files.h"
#include "library/photo_library.h"
#include "library/app_state.h"

namespace tessaro {

namespace fs = std::filesystem;

namespace {

// Two projects made from one main image within one second would share a name; the
// later one gets "_2", "_3", ... rather than the earlier one's folder.
constexpr int kMaxNameSuffix = 1000;

TNewProjectResult Refused(std::string error) {
  TNewProjectResult r;
  r.Error = std::move(error);
  return r;
}

std::string CannotWrite(const fs::path& folder, int error) {
  return "The project directory " + Quoted(folder.string()) + " cannot be written (" +
         std::strerror(error) + "). Choose another folder.";
}

// Creates the first free folder among base, base_2, base_3, ...; returns its name.
// create_directory's answer decides, so a folder that appears meanwhile is never taken.
std::string CreateFreshFolder(const fs::path& parent, const std::string& base) {
  for (int n = 1; n <= kMaxNameSuffix; ++n) {
    const std::string name = n == 1 ? base : base + "_" + std::to_string(n);
    const fs::path folder = parent / name;
    std::error_code ec;
    if (fs::exists(fs::symlink_status(folder, ec))) continue;
    if (fs::create_directory(folder)) return name;
  }
  throw fs::filesystem_error("no free project folder name", parent / base,
                             std::make_error_code(std::errc::file_exists));
}

}  // namespace

std::string ProjectFolderError(const std::string& box) {
  if (box.empty()) return "Choose a folder for the project: the project directory is empty.";
  // "a/b/" names the folder b, whatever a file named b would make of the separator.
  fs::path folder = fs::path(box).lexically_normal();
  if (!folder.has_filename() && folder.has_relative_path()) folder = folder.parent_path();
  if (!folder.is_absolute())
    return "The project directory " + Quoted(box) +
           " is not a full path to a folder (it must begin with /).";
  std::error_code ec;
  const fs::file_status status = fs::status(folder, ec);
  if (!fs::exists(status))
    return "The project directory " + Quoted(box) +
           " does not exist. Create it or choose another folder.";
  if (!fs::is_directory(status))
    return "The project directory " + Quoted(box) + " is a file, not a folder.";
  // The effective user decides, as it does when the folder is made; a read-only file
  // system refuses even the superuser here.
  if (::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0)
    return CannotWrite(folder, errno);
  return std::string();
}

std::string ProjectTimestamp(const std::tm& t) {
  return std::to_string(t.tm_year + 1900) + "-" + std::to_string(t.tm_mon + 1) + "-" +
         std::to_string(t.tm_mday) + "-" + std::to_string(t.tm_hour) + "-" +
         std::to_string(t.tm_min) + "-" + std::to_string(t.tm_sec);
}

std::string ProjectBaseName(const std::string& mainImage, TProjectNaming naming,
                            const std::tm& t) {
  const std::string stem = fs::path(mainImage).stem().string();
  if (naming == TProjectNaming::ClockOnly)
    return stem + "--" + std::to_string(t.tm_hour) + std::to_string(t.tm_min) +
           std::to_string(t.tm_sec);
  return stem + "-" + ProjectTimestamp(t);
}

TPictureListResult RequestPictureList(const TNewProjectRequest& request) {
  const TPictureListFilter filter =
      request.AcceptedTypesOnly ? TPictureListFilter::Decodable : TPictureListFilter::AllPaths;
  if (request.ShownLibraryGrid != nullptr)
    return BuildLibraryPictureList(*request.ShownLibraryGrid, request.ShownLibraryCfg, filter);
  std::vector<std::string> tickedLibraries;
  tickedLibraries.reserve(request.Libraries.size());
  for (const fs::path& lib : request.Libraries) tickedLibraries.push_back(lib.string());
  return BuildProjectPictureList(tickedLibraries, request.OwnPictures, filter);
}

TNewProjectResult CreateProject(TAppState& state, TtsProject07& wizardProject,
                                const TNewProjectRequest& request, const std::tm& localTime) {
  state.Library.SafeModeRendering = request.SafeModeRendering ? 1 : 0;
  state.Library.FastModeRendering = request.FastModeRendering ? 1 : 0;

  // Everything that can refuse comes before anything is written.
  const std::string mainImage = wizardProject.OrgMainimageFilename;
  std::error_code ec;
  if (mainImage.empty()) return Refused("No main image was chosen");
  if (!fs::is_regular_file(mainImage, ec))
    return Refused("The main image " + mainImage + " does not exist");
  if (DetectPictureType(mainImage) == kPictureNone)
    return Refused("The main image " + mainImage + " is not a JPEG or BMP picture");

  if (std::string error = ProjectFolderError(request.ProjectDirBox); !error.empty())
    return Refused(std::move(error));
  const fs::path parent = fs::path(request.ProjectDirBox).lexically_normal();

  TPictureListResult list;
  try {
    list = RequestPictureList(request);
  } catch (const TLibraryFileError& e) {
    return Refused(e.what());
  }
  // A tile preview chooses no pictures and needs none.
  if (list.Paths.empty() && wizardProject.TilePreviewOnly == 0)
    return Refused("You have not load any images for cells");

  const fs::path source(mainImage);
  std::string name;
  try {
    name = CreateFreshFolder(parent, ProjectBaseName(mainImage, request.Naming, localTime));
  } catch (const fs::filesystem_error& e) {
    // Allowed by the check, refused by the system (an access list, a full quota).
    const std::errc why = std::errc(e.code().value());
    if (why != std::errc::permission_denied && why != std::errc::read_only_file_system &&
        why != std::errc::operation_not_permitted)
      throw;
    return Refused(CannotWrite(parent, e.code().value()));
  }
  const fs::path folder = parent / name;
  try {
    wizardProject.MainimageFilename = (folder / ("mainimage" + source.extension().string())).string();
    fs::copy_file(source, wizardProject.MainimageFilename, fs::copy_options::overwrite_existing);
    wizardProject.Projectpath = folder.string();
    wizardProject.Projectname = name;
    wizardProject.StageFlags = kStageNew;
    SavePictureList(list.Paths, folder / kPictureListFileName);
    state.RenderCellImgList = list.Paths;
    wizardProject.AutoRepeatLimit = request.AutoRepeatLimit ? 1 : 0;

    state.CurrentProject.Assign(wizardProject);
    SaveProject(state.CurrentProject);
  } catch (...) {
    // The folder is ours, made a moment ago: no half project stays behind.
    fs::remove_all(folder, ec);
    throw;
  }

  TNewProjectResult result;
  result.Created = true;
  result.Folder = folder;
  result.PictureCount = int(list.Paths.size());
  result.PicturesLeftOut = int(list.LeftOut);
  return result;
}

}  // namespace tessaro
