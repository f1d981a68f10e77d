// Opening a project into the application state: its settings (core/project_files.h)
// and the picture list "imglist.lst" beside them.
//
// Errors. Nothing here throws. LoadProject changes nothing for a missing project file
// and keeps the previous picture list when "imglist.lst" cannot be read; it reports
// neither. ReadPictureList answers false for a missing, unreadable or too large list.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace tessaro {

struct TAppState;

// Reads the project whose "project.TS8" is fileName into state.CurrentProject; the
// folder is the file's folder, whatever "project.ini" says, so a moved project opens.
// Replaces state.RenderCellImgList by the folder's "imglist.lst" when it exists and
// can be read. A missing file (or one that is not a regular file) changes nothing.
void LoadProject(TAppState& state, const std::filesystem::path& fileName);

// The lines of a picture list (CR LF or LF, empty lines kept: line k is picture k).
// False, with lines untouched, when the file is missing, unreadable or too large.
bool ReadPictureList(const std::filesystem::path& file, std::vector<std::string>& lines);

}  // namespace tessaro
