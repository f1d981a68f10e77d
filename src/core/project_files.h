// The project's own files in its folder: "project.ini" (paths and format version),
// "project.TS8" (the eight settings sections) and "project.LYS" (the cells of the
// seven layers). Opening a project with its picture list is LoadProject in
// library/project_open.h; reading the cells over the laid-out pattern is LoadLayers
// in engine/layers.h.
//
// Writing: every file is written whole to a temporary file in the project folder and
// renamed over the old one, so an interrupted save leaves the previous project intact.
// Failures raise std::filesystem::filesystem_error.
//
// Reading never trusts a length or count: a short file fills what it holds and leaves
// the rest as it was, a longer one is skipped over, and no header value makes the
// reader allocate more than the file could actually supply.
//
// Errors. Writers raise std::filesystem::filesystem_error (SaveLayers std::length_error
// for a layer the file cannot describe) and leave the previous file whole. Readers
// never throw: ReadProjectFiles answers false for a missing file only; anything it or
// ReadLayerCells cannot read keeps the values it had.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace tessaro {

class TtsProject07;

inline constexpr const char* kProjectIniFileName = "project.ini";
inline constexpr const char* kProjectSettingsFileName = "project.TS8";
inline constexpr const char* kProjectLayersFileName = "project.LYS";
inline constexpr std::int32_t kProjectFormatVersion = 33;
// The "project.ini" key (section "renderpara") of TtsProject07::CoverEdges, 0 or 1;
// absent in projects made before it existed, which then read 0.
inline constexpr const char* kCoverEdgesKey = "CoverEdges";
// Header of "project.LYS": seven byte lengths.
inline constexpr std::size_t kLayerFileHeaderSize = 28;

// "project.ini" (keys kept that are not ours) and "project.TS8" into Projectpath.
// Sets SectionSizes to the lengths written. An empty Projectpath is refused (raised
// as a filesystem_error) rather than writing into the current folder.
void SaveProject(TtsProject07& project);

// Reads "project.ini" and the project whose "project.TS8" is fileName into project;
// the folder is the file's folder, whatever "project.ini" says, so a moved project
// opens. False, changing nothing, when the file is missing or not a regular file.
// LoadProject (library/project_open.h) adds the picture list.
bool ReadProjectFiles(TtsProject07& project, const std::filesystem::path& fileName);

// Writes "project.LYS" when StageFlags > 0 (sets LayerBytes); otherwise does nothing.
void SaveLayers(TtsProject07& project);

// The name of the project's folder ("beach-2026-3-7-0-0-0", also for a Projectpath
// ending in a separator), for the files a front end proposes; empty when Projectpath
// names no folder.
std::string ProjectFolderName(const TtsProject07& project);

// Takes the cell counts and the cells of "project.LYS" in Projectpath into layers
// already laid out (LoadLayers in engine/layers.h lays them out first). A layer's
// count is cut to kMaxLayerCells and to what the file can supply (never below the
// cells the layer already has); cells the file does not hold whole keep their
// content. CellCount stays equal to Cells.size(). No file, nothing changes.
void ReadLayerCells(TtsProject07& project);

// 0 when fileName does not exist; otherwise "ver" of "renderpara" in the
// "project.ini" beside it, 0 when missing.
std::int32_t ReadProjectVersion(const std::filesystem::path& fileName);

// The Load button's version check.
constexpr bool IsAcceptedProjectVersion(std::int32_t version) {
  return version >= 0 && version <= 100;
}

// The extension of a stored file name from the last "." after the last "/", "\" or
// ":" (names written on another platform use "\"); empty when there is none.
std::string StoredFileExtension(const std::string& name);

}  // namespace tessaro
