/*
 * Saves and loads a project's three files in its folder. SaveProject completes the ini file first,
 * then builds the settings file in memory as eight 32-bit section lengths followed by each
 * section's byte image. SaveLayers writes seven byte lengths and then each layer's cells. The
 * readers take every byte through ReadAt, which clamps reads to the file's size, so a short file
 * fills only what it holds. ReadLayerCells expects the layers to be laid out before it runs.
 */
#include "core/project_files.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <string>
#include <system_error>

#include "core/file_io.h"
#include "core/inifile.h"
#include "core/layer_records.h"
#include "core/project_record.h"

namespace tessaro {

namespace {

constexpr const char* kPathSection = "pathpara";
constexpr const char* kRenderSection = "renderpara";
constexpr const char* kNotAvailable = "N/A";
constexpr std::size_t kCellSize = sizeof(TMosaicCell);

// Only the writers use this, so a save with no folder fails instead of writing relative to the
// current folder; ReadLayerCells returns quietly on an empty path instead.
std::filesystem::path ProjectFolder(const TtsProject07& project) {
  if (project.Projectpath.empty())
    throw std::filesystem::filesystem_error(
        "project folder not set", std::make_error_code(std::errc::no_such_file_or_directory));
  return std::filesystem::path(project.Projectpath);
}

// This is the non-throwing overload: a missing or unreadable path counts as not a regular file, so
// the readers do not raise here.
bool IsRegular(const std::filesystem::path& file) {
  std::error_code ec;
  return std::filesystem::is_regular_file(file, ec);
}

// The value is in the machine's byte order, which project_record.h requires to be little-endian;
// memcpy also allows an unaligned p.
std::int32_t ReadI32(const std::uint8_t* p) {
  std::int32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

void AppendI32(std::string& out, std::int32_t v) {
  char b[4];
  std::memcpy(b, &v, 4);
  out.append(b, 4);
}

// Reads up to n bytes at offset; returns the count read (0 past the end).
std::size_t ReadAt(std::ifstream& in, std::uint64_t fileSize, std::uint64_t offset, void* into,
                   std::size_t n) {
  if (offset >= fileSize) return 0;
  // Example: fileSize 100, offset 90 and n 32 read 10 bytes.
  n = std::size_t(std::min<std::uint64_t>(n, fileSize - offset));
  // A previous read that stopped at the end leaves failbit set, and seekg does nothing on a failed
  // stream, so each call clears first.
  in.clear();
  in.seekg(std::streamoff(offset));
  in.read(static_cast<char*>(into), std::streamsize(n));
  return std::size_t(std::max<std::streamsize>(in.gcount(), 0));
}

}  // namespace

// Example: C:\pics\beach.JPG gives ".JPG"; "dir.v2/name" gives empty, because its last dot lies
// before the last '/'.
std::string StoredFileExtension(const std::string& name) {
  const std::size_t sep = name.find_last_of("/\\:");
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos || (sep != std::string::npos && dot < sep)) return {};
  return name.substr(dot);
}

void SaveProject(TtsProject07& project) {
  const std::filesystem::path folder = ProjectFolder(project);

  TMemIniFile ini(folder / kProjectIniFileName);
  ini.WriteString(kPathSection, "Projectpath", project.Projectpath);
  ini.WriteString(kPathSection, "Projectname", project.Projectname);
  ini.WriteString(kPathSection, "MainimageFilename", project.MainimageFilename);
  ini.WriteString(kPathSection, "OrgMainimageFilename", project.OrgMainimageFilename);
  ini.WriteInteger(kRenderSection, "ver", kProjectFormatVersion);
  ini.WriteInteger(kRenderSection, kCoverEdgesKey, project.CoverEdges != 0 ? 1 : 0);
  ini.UpdateFile();

  // SectionSizes comes from the fixed table, not from measurement, so the header states 0 for
  // section 1 and then 56, 4, 52, 56, 8, 116 and 8. With the 32-byte header that is 332 bytes.
  for (int s = 1; s <= kSectionCount; ++s) project.SectionSizes[std::size_t(s)] = kSectionSizes[std::size_t(s)];

  std::string image;
  image.reserve(kProjectFileSize);
  for (int s = 1; s <= kSectionCount; ++s) AppendI32(image, project.SectionSizes[std::size_t(s)]);
  for (int s = 1; s <= kSectionCount; ++s) {
    const std::vector<std::uint8_t> bytes = project.SectionBytes(s);
    image.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  }
  WriteFileAtomically(folder / kProjectSettingsFileName, image);
}

bool ReadProjectFiles(TtsProject07& project, const std::filesystem::path& fileName) {
  // A missing file returns here with nothing changed. Past this point the ini values are assigned
  // and true is returned, even when the settings file cannot then be opened.
  if (!IsRegular(fileName)) return false;

  // A bare file name has no folder part; the folder it lies in is the current one.
  std::error_code ec;
  std::filesystem::path file = std::filesystem::absolute(fileName, ec);
  if (ec) file = fileName;
  const std::filesystem::path folder = file.parent_path();

  const TMemIniFile ini(folder / kProjectIniFileName);
  project.Projectname = ini.ReadString(kPathSection, "Projectname", kNotAvailable);
  project.OrgMainimageFilename = ini.ReadString(kPathSection, "OrgMainimageFilename", kNotAvailable);
  const std::string storedMain = ini.ReadString(kPathSection, "MainimageFilename", kNotAvailable);
  project.Projectpath = folder.string();
  // Example: a stored "/old/place/photo.png" gives <folder>/mainimage.png. A missing key reads
  // "N/A", which has no extension, and gives <folder>/mainimage.
  project.MainimageFilename = (folder / ("mainimage" + StoredFileExtension(storedMain))).string();
  project.CoverEdges = ini.ReadInteger(kRenderSection, kCoverEdgesKey, 0) == 1 ? 1 : 0;

  std::ifstream in(file, std::ios::binary);
  const std::uint64_t size = std::filesystem::file_size(file, ec);
  if (in && !ec) {
    std::uint8_t header[32];
    const std::size_t got = ReadAt(in, size, 0, header, sizeof header);
    const int lengths = int(got / 4);  // entries the file holds whole
    for (int s = 1; s <= lengths; ++s)
      project.SectionSizes[std::size_t(s)] = ReadI32(header + 4 * (s - 1));

    std::uint64_t offset = 32;
    std::uint8_t buffer[128];
    for (int s = 1; s <= lengths; ++s) {
      // A negative length counts as 0. The read is cut to the group's size, but offset advances by
      // the full stated length, so the excess is skipped: a stated 120 for section 7 reads 116
      // bytes and moves on 120.
      const std::int32_t length = std::max<std::int32_t>(project.SectionSizes[std::size_t(s)], 0);
      const std::size_t want = std::min<std::size_t>(std::size_t(length),
                                                     TtsProject07::GroupSizeOfSection(s));
      static_assert(sizeof buffer >= 116);
      const std::size_t n = ReadAt(in, size, offset, buffer, want);
      project.ReadSectionBytes(s, buffer, n);
      offset += std::uint64_t(length);
    }
  }
  return true;
}

std::string ProjectFolderName(const TtsProject07& project) {
  // "project/" names its folder in parent_path's last part, "project" in its own.
  const std::filesystem::path folder(project.Projectpath);
  std::string name = folder.filename().string();
  if (name.empty()) name = folder.parent_path().filename().string();
  return name == "." || name == ".." ? std::string() : name;
}

void SaveLayers(TtsProject07& project) {
  // A StageFlags of 0 (kStageNew) or below writes nothing and leaves LayerBytes as it was.
  if (project.StageFlags <= 0) return;
  const std::filesystem::path folder = ProjectFolder(project);

  // Every layer is checked before LayerBytes changes, so a refused save leaves both LayerBytes and
  // the old file as they were.
  for (int l = 1; l <= kLayerCount; ++l) {
    const std::size_t n = project.Layers[std::size_t(l)].Cells.size();
    if (n > std::size_t(kMaxLayerCells))
      throw std::length_error("layer " + std::to_string(l) + " holds more cells than project.LYS can describe");
  }
  for (int l = 1; l <= kLayerCount; ++l)
    project.LayerBytes[std::size_t(l)] =
        std::int32_t(project.Layers[std::size_t(l)].Cells.size() * kCellSize);

  // The header, then each layer's cells straight from its array: the cells may take
  // a good part of the memory, so they are never copied into one file image.
  std::string header;
  // The header is complete before parts[0] takes header.data(), so no later append can move those
  // bytes. The header and every Cells array must stay unchanged until the write returns.
  for (int l = 1; l <= kLayerCount; ++l) AppendI32(header, project.LayerBytes[std::size_t(l)]);
  std::array<TFilePart, 1 + kLayerCount> parts{};
  parts[0] = {header.data(), header.size()};
  for (int l = 1; l <= kLayerCount; ++l) {
    const auto& cells = project.Layers[std::size_t(l)].Cells;
    parts[std::size_t(l)] = {cells.data(), cells.size() * kCellSize};
  }
  WriteFileAtomically(folder / kProjectLayersFileName, parts.data(), parts.size());
}

void ReadLayerCells(TtsProject07& project) {
  if (project.Projectpath.empty()) return;
  const std::filesystem::path file = std::filesystem::path(project.Projectpath) / kProjectLayersFileName;
  if (!IsRegular(file)) return;

  std::error_code ec;
  const std::uint64_t size = std::filesystem::file_size(file, ec);
  std::ifstream in(file, std::ios::binary);
  if (ec || !in) return;

  std::uint8_t header[kLayerFileHeaderSize];
  const std::size_t got = ReadAt(in, size, 0, header, sizeof header);
  // A header shorter than 28 bytes updates only the lengths it holds whole; the other entries keep
  // their old values.
  for (int l = 1; l <= int(got / 4); ++l)
    project.LayerBytes[std::size_t(l)] = ReadI32(header + 4 * (l - 1));

  TMosaicCell zero;
  std::memset(static_cast<void*>(&zero), 0, sizeof zero);
  std::uint64_t offset = kLayerFileHeaderSize;
  for (int l = 1; l <= kLayerCount; ++l) {
    TTSLayer& layer = project.Layers[std::size_t(l)];
    const std::int32_t bytes = project.LayerBytes[std::size_t(l)];
    std::uint64_t count = bytes > 0 ? std::uint64_t(bytes) / kCellSize : 0;
    // The header alone never decides an allocation: a layer grows only to the cells
    // the rest of the file can hold.
    const std::uint64_t available = offset < size ? (size - offset) / kCellSize : 0;
    // Example: the header claims 1000 cells, the file has room for 10 and the layer holds 50. Then
    // count is min(1000, max(10, 50)) = 50: 10 cells are read and 40 keep their content. A header
    // claiming 20 cells shrinks that layer to 20.
    count = std::min<std::uint64_t>(count, std::max<std::uint64_t>(available, layer.Cells.size()));
    count = std::min<std::uint64_t>(count, std::uint64_t(kMaxLayerCells));
    layer.Cells.resize(std::size_t(count), zero);
    layer.CellCount = std::int32_t(layer.Cells.size());

    const std::size_t whole = std::size_t(std::min<std::uint64_t>(count, available));
    if (whole > 0) {
      // Whole cells only: a cell cut off by the end of the file keeps its content.
      std::vector<TMosaicCell> read(whole);
      const std::size_t n = ReadAt(in, size, offset, read.data(), whole * kCellSize) / kCellSize;
      std::copy_n(read.begin(), n, layer.Cells.begin());
    }
    // The next layer's cells are taken to start count cells further on.
    offset += count * kCellSize;
  }
}

// This accepts any existing path, regular file or not, and reads only the ini beside it. A missing
// key gives 0, which IsAcceptedProjectVersion accepts.
std::int32_t ReadProjectVersion(const std::filesystem::path& fileName) {
  std::error_code ec;
  if (!std::filesystem::exists(fileName, ec)) return 0;
  std::filesystem::path file = std::filesystem::absolute(fileName, ec);
  if (ec) file = fileName;
  const TMemIniFile ini(file.parent_path() / kProjectIniFileName);
  return ini.ReadInteger(kRenderSection, "ver", 0);
}

}  // namespace tessaro
