// The project's picture list and its file "imglist.lst".
#include <atomic>
#include <stdexcept>

#include "core/file_io.h"
#include "image/parallel_for.h"
#include "image/picture_files.h"
#include "library/photo_library.h"
#include "library/app_state.h"
#include "library/library_internal.h"

namespace tessaro {

namespace {

bool HasLineBreak(const std::string& s) { return s.find_first_of("\r\n") != std::string::npos; }

class ListBuilder {
 public:
  explicit ListBuilder(TPictureListFilter filter) : filter_(filter) {}

  // Offers the next listed entry; false once the list is full.
  bool Offer(const std::string& path) {
    // Once the list is full, every further offer only counts as LeftOut. A path dropped below for
    // a line break or an unreadable picture is counted nowhere.
    if (result_.Paths.size() >= kMaxProjectPictures) {
      ++result_.LeftOut;
      return false;
    }
    // A dropped path leaves no gap in the list, so later pictures move up one index.
    if (HasLineBreak(path)) return true;
    // Only regular files are opened: DetectPictureType would wait forever on a FIFO.
    if (filter_ == TPictureListFilter::Decodable &&
        (!libinternal::IsRegularFile(path) || DetectPictureType(path) == kPictureNone))
      return true;
    result_.Paths.push_back(path);
    return true;
  }
  // Entries that are counted, not examined, once the list is full.
  void Skip(std::size_t n) { result_.LeftOut += n; }
  bool Full() const { return result_.Paths.size() >= kMaxProjectPictures; }

  void AddGrid(const TFileListGrid& grid, const Tlibcfg& cfg) {
    // Only rows 1 to RowCount - 2 are data. Example: RowCount 5 offers rows 1, 2 and 3; a RowCount
    // below 3 offers none.
    const int last = grid.RowCount() - 2;
    for (int row = 1; row <= last; ++row) {
      if (Full()) {
        // Example: if the list fills before row 4 of rows 1..10, rows 4 to 10 add 7 to LeftOut
        // unexamined.
        Skip(std::size_t(last - row + 1));
        return;
      }
      Offer(ResolvePicturePath(cfg, grid.Cell(0, row)));
    }
  }

  TPictureListResult Take() { return std::move(result_); }

 private:
  TPictureListFilter filter_;
  TPictureListResult result_;
};

}  // namespace

TPictureListResult BuildProjectPictureList(const std::vector<std::string>& tickedLibraryPaths,
                                           const std::vector<std::string>& ownPictures,
                                           TPictureListFilter filter) {
  ListBuilder builder(filter);
  TFileListGrid grid;
  for (const std::string& library : tickedLibraryPaths) {
    // Each library's path is resolved with its own configuration, read fresh here, never with
    // CurrentLibCfg.
    const Tlibcfg cfg = ReadLibCfg(std::filesystem::path(library) / kLibCfgFileName);
    // One grid is reused for every library, so its cells come from whatever LoadLibraryGrid leaves
    // in it.
    libinternal::LoadLibraryGrid(library, grid);
    builder.AddGrid(grid, cfg);
  }
  // Own pictures come after all library pictures, so they are the first to be left out when the
  // libraries already fill the list.
  for (std::size_t i = 0; i < ownPictures.size(); ++i) {
    if (builder.Full()) {
      builder.Skip(ownPictures.size() - i);
      break;
    }
    builder.Offer(ownPictures[i]);
  }
  return builder.Take();
}

TPictureListResult BuildLibraryPictureList(const TFileListGrid& grid, const Tlibcfg& cfg,
                                           TPictureListFilter filter) {
  ListBuilder builder(filter);
  builder.AddGrid(grid, cfg);
  return builder.Take();
}

void SavePictureList(const std::vector<std::string>& paths, const std::filesystem::path& file) {
  std::string out;
  for (const std::string& p : paths) {
    if (HasLineBreak(p)) throw std::invalid_argument("picture path holds a line break: " + p);
    out += p;
    out += "\r\n";
  }
  WriteFileAtomically(file, out);
}

std::vector<std::string> LoadPictureList(const std::filesystem::path& file) {
  std::string text;
  // A file over kMaxFileListBytes is reported as corrupt. Every other failed read is reported as
  // "Cannot open".
  switch (ReadFileBounded(file, kMaxFileListBytes, text)) {
    case TReadResult::Ok: break;
    case TReadResult::TooLarge: throw TLibraryFileError(libinternal::CorruptFileText(file));
    default: throw TLibraryFileError(libinternal::CannotOpenText(file));
  }
  std::vector<std::string> lines;
  libinternal::ForEachLine(text, [&](std::string_view line) { lines.emplace_back(line); });
  return lines;
}

std::size_t CreateProjectPictureList(TAppState& state,
                                     const std::vector<std::string>& tickedLibraryPaths,
                                     const std::vector<std::string>& ownPictures,
                                     TPictureListFilter filter,
                                     const std::filesystem::path& projectFolder) {
  // The list is cleared before building. If building or saving throws, RenderCellImgList stays
  // empty rather than keeping the previous project's pictures.
  state.RenderCellImgList.clear();
  TPictureListResult built = BuildProjectPictureList(tickedLibraryPaths, ownPictures, filter);
  // The file is written before the list is stored, so a failed write leaves the state without the
  // new list.
  SavePictureList(built.Paths, projectFolder / kPictureListFileName);
  state.RenderCellImgList = std::move(built.Paths);
  // Only Paths was moved out, so LeftOut is still intact here.
  return built.LeftOut;
}

std::int64_t CountUnreadablePictures(const std::vector<std::string>& files) {
  std::atomic<std::int64_t> unreadable{0};
  // Small chunks: a probe is a file open and a header read, slow disks vary.
  ParallelFor(std::int64_t(files.size()), 0, 16, [&](std::int64_t b, std::int64_t e) {
    // Each chunk counts into a local total and adds to the atomic once, so threads touch the
    // shared counter once per chunk.
    std::int64_t n = 0;
    for (std::int64_t i = b; i < e; ++i)
      n += ProbePicture(files[std::size_t(i)]) != TPictureLoad::Decoded ? 1 : 0;
    unreadable += n;
  });
  return unreadable.load();
}

}  // namespace tessaro
