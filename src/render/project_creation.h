// Creating a new project from a panel's (or the command line's) working project: the
// project folder named from the main image and the time, the main image copy, the
// picture list "imglist.lst", the hand-over into CurrentProject and "project.ini" /
// "project.TS8". The render job is started by the caller afterwards.
//
// Errors. A refusal the user can correct (a directory box that is no writable folder
// among them) returns Created false with the Error text and writes nothing; a file that
// cannot be written raises std::filesystem::filesystem_error and removes the folder
// this call made.
#pragma once

#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "core/project_record.h"
#include "library/photo_library.h"

namespace tessaro {

struct TAppState;

// year-month-day-hour-minute-second of local time, decimal without leading zeros
// ("2024-3-7-14-5-9").
std::string ProjectTimestamp(const std::tm& localTime);

// How a project folder is named after its main image.
enum class TProjectNaming {
  DateAndTime,  // "<name>-<ProjectTimestamp>": Beginner, Advanced, tile mosaic
  ClockOnly,    // "<name>--<hour><minute><second>", numbers as in the timestamp: Master
};
std::string ProjectBaseName(const std::string& mainImage, TProjectNaming naming,
                            const std::tm& localTime);

struct TNewProjectRequest {
  // The panel's project directory box (the CLI's --out-dir): the folder the project
  // folder is made in, with or without a trailing separator.
  std::string ProjectDirBox;
  std::vector<std::filesystem::path> Libraries;  // ticked library folders, in order
  std::vector<std::string> OwnPictures;          // full paths, in order
  bool AcceptedTypesOnly = false;  // list only pictures DetectPictureType accepts
  bool AutoRepeatLimit = true;     // the Beginner panel's 1; else the panel's box
  // The panel's "SafeMode Rendering" and "FastMode Rendering" boxes, set into the
  // signature tables' flags.
  bool SafeModeRendering = false;
  bool FastModeRendering = false;
  TProjectNaming Naming = TProjectNaming::DateAndTime;
  // The Master panel lists the rows of the library shown in its grid (resolved with
  // ShownLibraryCfg) instead of Libraries and OwnPictures.
  const TFileListGrid* ShownLibraryGrid = nullptr;
  Tlibcfg ShownLibraryCfg;
};

struct TNewProjectResult {
  bool Created = false;  // false: nothing was started; Error says why
  std::string Error;
  std::filesystem::path Folder;  // the project folder
  int PictureCount = 0;          // lines of "imglist.lst"
  int PicturesLeftOut = 0;       // pictures beyond the project's limit, not listed
};

// Why a project folder cannot be made in the folder box names: it is empty, not a full
// path, does not exist, is a file, or cannot be written by this process. Empty when
// the folder can take a project.
std::string ProjectFolderError(const std::string& box);

// The pictures a request lists ("imglist.lst"); raises TLibraryFileError when a
// library's file list is corrupt.
TPictureListResult RequestPictureList(const TNewProjectRequest& request);

// wizardProject.OrgMainimageFilename names the main image. Refuses (Created false, a
// clear Error, nothing written) when the main image is missing or not a JPEG or BMP
// picture, ProjectFolderError refuses the directory box or the system refuses the new
// folder in it, a library's file list is corrupt, or no picture is listed (a tile
// preview needs none). Otherwise makes the folder, copies
// the main image as "mainimage" + its extension, writes "imglist.lst" (also into
// state.RenderCellImgList), sets Projectpath, Projectname and StageFlags 0,
// CurrentProject.Assign(wizardProject) and SaveProject.
// The folder is "<main image name>-<timestamp>"; when that exists already (two
// projects within one second) the new one is "..._2", "..._3" and so on, so an
// earlier project is never reused or overwritten.
// Raises std::filesystem::filesystem_error when a file cannot be written; a folder made
// by this call is then removed again.
TNewProjectResult CreateProject(TAppState& state, TtsProject07& wizardProject,
                                const TNewProjectRequest& request, const std::tm& localTime);

}  // namespace tessaro
