// Helper of bench/kill_resume.sh (not a benchmark): reads a project folder's files
// straight from their bytes, so a fault in the program's own loaders cannot hide a
// broken project.
//
//   project_check stage FOLDER              print StageFlags of FOLDER/project.TS8
//                                           (-1 when the file is missing or too short)
//   project_check verify FOLDER [REFERENCE] check that FOLDER holds a finished project:
//                                           stage 65536, every page present, decodable
//                                           and of the page size, project.LYS whole with
//                                           every cell assigned; with REFERENCE, every
//                                           page byte-identical to REFERENCE's
//
//   project_check reports FOLDER REFERENCE  check that FOLDER's statistics reports are
//                                           byte-identical to REFERENCE's
//
// verify and reports print one line per fault and exit 1 when there is any, 0 otherwise.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "image/bitmap32.h"
#include "image/bmp_codec.h"

namespace fs = std::filesystem;
using namespace tessaro;

namespace {

// The on-disk layouts, as the project files store them.
constexpr std::size_t kTs8Size = 332;
// The first eight little-endian 32-bit words of a whole project.TS8 must equal this table exactly,
// word for word, or verify reports a fault for each word that differs.
constexpr std::int32_t kTs8Sections[8] = {0, 56, 4, 52, 56, 8, 116, 8};
constexpr std::size_t kStageOffset = 36;   // frame group (from 32) + 4
constexpr std::size_t kMosaicOffset = 40;  // MosaicWidth, MosaicHeight
constexpr std::size_t kPageOffset = 60;    // PageWidth, PageHeight
constexpr std::int32_t kStageDrawn = 65536;
constexpr int kLayers = 7;
// project.LYS opens with one 32-bit byte length per layer, so the header is 28 bytes.
constexpr std::size_t kLysHeader = 4 * kLayers;
constexpr std::size_t kCellBytes = 576;
// A zero byte at this offset within a cell's 576 bytes counts the cell as not assigned.
constexpr std::size_t kAssignedOffset = 432;
// This caps the page count before any page names are built, so a corrupt size cannot make the
// checker build a huge list.
constexpr std::int64_t kMaxPages = 10000;

// An empty file still succeeds with an empty string; this fails only when the file cannot be
// opened or the read hits a hard error.
bool ReadAll(const fs::path& file, std::string& out) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

// Assembles four bytes, lowest first, into a signed value; the caller must make sure at + 4 is
// within bytes, because nothing here checks it.
std::int32_t Le32(const std::string& bytes, std::size_t at) {
  std::uint32_t u = 0;
  for (int i = 0; i < 4; ++i) u |= std::uint32_t(std::uint8_t(bytes[at + std::size_t(i)])) << (8 * i);
  return std::int32_t(u);
}

// Prints each fault as one line on stdout and counts it; the callers turn a nonzero count into
// exit code 1.
struct TChecker {
  int faults = 0;
  void Fault(const std::string& text) {
    std::printf("%s\n", text.c_str());
    ++faults;
  }
};

// Page file names in drawing order: one page is "output.bmp", several are
// "output_x<col>y<row>.bmp".
std::vector<std::string> PageNames(std::int64_t columns, std::int64_t rows) {
  // The list is column by column: 2 columns and 2 rows give x0y0, x0y1, x1y0, x1y1.
  std::vector<std::string> names;
  if (columns * rows == 1) return {"output.bmp"};
  for (std::int64_t c = 0; c < columns; ++c)
    for (std::int64_t r = 0; r < rows; ++r)
      names.push_back("output_x" + std::to_string(c) + "y" + std::to_string(r) + ".bmp");
  return names;
}

std::int64_t PagesAlong(std::int32_t mosaic, std::int32_t page) {
  // Ceiling division with the product taken in 64 bits: mosaic 2500 and page 1000 give 2 whole
  // pages, and 2000 < 2500 adds a third; mosaic 2000 gives exactly 2. The page must be positive.
  return mosaic / page + (std::int64_t(page) * (mosaic / page) < mosaic ? 1 : 0);
}

void CheckLayers(const fs::path& folder, TChecker& check) {
  std::string lys;
  if (!ReadAll(folder / "project.LYS", lys)) return check.Fault("project.LYS: missing or unreadable");
  // This size check comes before any header word is read, so Le32 stays inside the file.
  if (lys.size() < kLysHeader)
    return check.Fault("project.LYS: " + std::to_string(lys.size()) + " bytes, shorter than its header");
  std::size_t expected = kLysHeader, cells = 0;
  for (int i = 0; i < kLayers; ++i) {
    const std::int32_t bytes = Le32(lys, std::size_t(4 * i));
    // Each layer's length must be a whole number of cells; a negative or ragged length ends the
    // check with a single fault.
    if (bytes < 0 || std::size_t(bytes) % kCellBytes != 0)
      return check.Fault("project.LYS: layer " + std::to_string(i + 1) + " length " + std::to_string(bytes));
    expected += std::size_t(bytes);
    cells += std::size_t(bytes) / kCellBytes;
  }
  // The file must be exactly the header plus every layer: lengths 1152 and 576 with the rest zero
  // expect 28 + 1728 = 1756 bytes and 3 cells.
  if (lys.size() != expected)
    return check.Fault("project.LYS: " + std::to_string(lys.size()) + " bytes, its header promises " +
                       std::to_string(expected));
  if (cells == 0) return check.Fault("project.LYS: no cells");
  std::size_t unassigned = 0;
  // Only reached once the size matches, so every cell's assigned byte lies inside the file.
  for (std::size_t k = 0; k < cells; ++k)
    if (lys[kLysHeader + k * kCellBytes + kAssignedOffset] == 0) ++unassigned;
  if (unassigned != 0)
    check.Fault("project.LYS: " + std::to_string(unassigned) + " of " + std::to_string(cells) +
                " cells not assigned");
}

void CheckPages(const fs::path& folder, const std::string& ts8, const fs::path* reference,
                TChecker& check) {
  const std::int32_t mw = Le32(ts8, kMosaicOffset), mh = Le32(ts8, kMosaicOffset + 4);
  const std::int32_t pw = Le32(ts8, kPageOffset), ph = Le32(ts8, kPageOffset + 4);
  // A zero or negative size stops the page check here, before PagesAlong could divide by it.
  if (mw <= 0 || mh <= 0 || pw <= 0 || ph <= 0)
    return check.Fault("project.TS8: mosaic " + std::to_string(mw) + "x" + std::to_string(mh) + ", page " +
                       std::to_string(pw) + "x" + std::to_string(ph));
  const std::int64_t columns = PagesAlong(mw, pw), rows = PagesAlong(mh, ph);
  if (columns * rows > kMaxPages) return check.Fault("project.TS8: " + std::to_string(columns * rows) + " pages");
  TBitmap32 page;
  for (const std::string& name : PageNames(columns, rows)) {
    const fs::path file = folder / name;
    // Each check below reports and moves on, so one bad page never hides faults in the pages after
    // it.
    if (!fs::is_regular_file(file)) {
      check.Fault(name + ": missing");
      continue;
    }
    if (!LoadBmp(page, file).Ok()) {
      check.Fault(name + ": does not decode");
      continue;
    }
    if (page.Width() != pw || page.Height() != ph)
      check.Fault(name + ": " + std::to_string(page.Width()) + "x" + std::to_string(page.Height()) +
                  ", the page size is " + std::to_string(pw) + "x" + std::to_string(ph));
    // A page of the wrong size is still compared with the reference, byte for byte over the whole
    // file.
    if (!reference) continue;
    std::string mine, theirs;
    if (!ReadAll(*reference / name, theirs)) check.Fault(name + ": missing in the reference");
    else if (!ReadAll(file, mine) || mine != theirs) check.Fault(name + ": differs from the reference");
  }
}

int Verify(const fs::path& folder, const fs::path* reference) {
  TChecker check;
  std::string ts8;
  // The size must be exact; this also keeps every fixed offset read below inside the string.
  if (!ReadAll(folder / "project.TS8", ts8) || ts8.size() != kTs8Size) {
    check.Fault("project.TS8: missing or not " + std::to_string(kTs8Size) + " bytes");
  } else {
    for (int i = 0; i < 8; ++i)
      if (Le32(ts8, std::size_t(4 * i)) != kTs8Sections[i])
        check.Fault("project.TS8: section " + std::to_string(i + 1) + " length " +
                    std::to_string(Le32(ts8, std::size_t(4 * i))));
    // Stage and pages are only read once every section word matched, since the fields would not be
    // trustworthy otherwise.
    if (check.faults == 0) {
      const std::int32_t stage = Le32(ts8, kStageOffset);
      if (stage != kStageDrawn) check.Fault("project.TS8: StageFlags " + std::to_string(stage));
      CheckPages(folder, ts8, reference, check);
    }
  }
  // Runs whatever happened with project.TS8, so a broken TS8 and a broken LYS are both reported.
  CheckLayers(folder, check);
  return check.faults == 0 ? 0 : 1;
}

// The reports the job's statistics step writes.
int CompareReports(const fs::path& folder, const fs::path& reference) {
  TChecker check;
  for (const char* name : {"PositionTable.txt", "FileUsageCounter.txt", "FinalDiff.txt", "stat.bmp"}) {
    std::string mine, theirs;
    // The reference is read first, so a report missing from both folders is reported once, as
    // missing in the reference.
    if (!ReadAll(reference / name, theirs)) check.Fault(std::string(name) + ": missing in the reference");
    else if (!ReadAll(folder / name, mine)) check.Fault(std::string(name) + ": missing");
    else if (mine != theirs) check.Fault(std::string(name) + ": differs from the reference");
  }
  return check.faults == 0 ? 0 : 1;
}

int Usage() {
  std::fputs("usage: project_check stage FOLDER\n"
             "       project_check verify FOLDER [REFERENCE]\n"
             "       project_check reports FOLDER REFERENCE\n",
             stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return Usage();
  const std::string mode = argv[1];
  const fs::path folder = argv[2];
  // Stage mode exits 0 even when it prints -1; the caller reads the printed value.
  if (mode == "stage" && argc == 3) {
    std::string ts8;
    const bool whole = ReadAll(folder / "project.TS8", ts8) && ts8.size() >= kStageOffset + 4;
    std::printf("%d\n", whole ? Le32(ts8, kStageOffset) : -1);
    return 0;
  }
  if (mode == "verify" && (argc == 3 || argc == 4)) {
    // reference stays alive until Verify returns, so passing its address is sound; without it,
    // verify skips the byte comparison.
    const fs::path reference = argc == 4 ? fs::path(argv[3]) : fs::path();
    return Verify(folder, argc == 4 ? &reference : nullptr);
  }
  if (mode == "reports" && argc == 4) return CompareReports(folder, argv[3]);
  return Usage();
}
