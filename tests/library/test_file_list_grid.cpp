// The grid text format of "filelist.lst": reading, its errors, its bounds, writing.
#include <gtest/gtest.h>

#include "library/photo_library.h"
#include "library_fixtures.h"

namespace tessaro {
namespace {

using libtest::ReadText;
using libtest::ScratchDir;
using libtest::WriteText;

// The header "3,4" gives three columns and four rows, and the "cw" lines are skipped even when
// malformed. A cell's text is everything after its second comma, so "a, b,c.jpg" keeps its commas
// and its leading space. Column 5, row 4 and index -1 lie outside the counts and are dropped
// without error, and the blank line is passed over, so only (0,1), (2,1) and (0,3) are filled.
TEST(FileListGrid, ReadsCellsAndIgnoresWidthsAndCellsOutsideTheCounts) {
  ScratchDir dir;
  const auto file = dir / "filelist.lst";
  // LF and CR LF mixed; a text with commas; a cell beyond the columns, one beyond the
  // rows, negative indices; a blank line.
  WriteText(file,
            "3,4\r\ncw 0,200\ncw 1,x,y\r\n0,1,a, b,c.jpg\r\n2,1,JPG\n5,1,beyond columns\r\n"
            "0,4,beyond rows\r\n-1,2,negative\r\n\r\n0,3,last\r\n");
  TFileListGrid grid;
  LoadFileListGrid(grid, file);
  EXPECT_EQ(grid.ColCount(), 3);
  EXPECT_EQ(grid.RowCount(), 4);
  EXPECT_EQ(grid.Cell(0, 1), "a, b,c.jpg");
  EXPECT_EQ(grid.Cell(2, 1), "JPG");
  EXPECT_EQ(grid.Cell(0, 3), "last");
  EXPECT_EQ(grid.Cell(0, 2), "");
  int filled = 0;
  grid.ForEachCell([&](int, int, const std::string&) { ++filled; });
  EXPECT_EQ(filled, 3);
}

// Loading into a grid that already holds cells overwrites only the cells the file names: the
// header at (0,0) survives and (0,1) takes the new text.
TEST(FileListGrid, CellsTheFileDoesNotNameKeepTheirText) {
  ScratchDir dir;
  const auto file = dir / "filelist.lst";
  WriteText(file, "3,3\r\n0,1,new\r\n");
  TFileListGrid grid;
  grid.SetColCount(3);
  grid.SetRowCount(2);
  grid.SetCell(0, 0, "File Name");
  grid.SetCell(0, 1, "old");
  LoadFileListGrid(grid, file);
  EXPECT_EQ(grid.Cell(0, 0), "File Name");
  EXPECT_EQ(grid.Cell(0, 1), "new");
}

// A null content writes no file at all, message is what() up to the file's path, and
// cellsBeforeFault is how many cells the grid must still hold after the throw.
struct ErrorCase {
  const char* name;
  const char* content;  // nullptr: no file
  const char* message;  // prefix; the file name follows
  int cellsBeforeFault;
};

class FileListGridErrors : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(FileListGridErrors, RaiseTheMessageWithTheFileNameAndKeepWhatWasRead) {
  const ErrorCase& c = GetParam();
  ScratchDir dir;
  const auto file = dir / "filelist.lst";
  if (c.content) WriteText(file, c.content);
  TFileListGrid grid;
  try {
    LoadFileListGrid(grid, file);
    FAIL() << "no error raised";
  } catch (const TLibraryFileError& e) {
    EXPECT_EQ(std::string(e.what()), std::string(c.message) + file.string());
  }
  int filled = 0;
  grid.ForEachCell([&](int, int, const std::string&) { ++filled; });
  EXPECT_EQ(filled, c.cellsBeforeFault);
}

// Every corrupt case shares one message. Zero, negative, non-numeric or single-number headers fail
// before any cell is read, so the cell line after "0,5" is never taken. In BadCellLine two cells
// are read before "garbage" and the good line after it is lost; in CellWithoutText "0,2" has no
// text field, leaving the one cell before it.
INSTANTIATE_TEST_SUITE_P(
    Table, FileListGridErrors,
    ::testing::Values(
        ErrorCase{"Missing", nullptr, "Cannot open file ", 0},
        ErrorCase{"Empty", "", "File contains no data or corrupt file ", 0},
        ErrorCase{"ZeroColumns", "0,5\r\n0,1,a\r\n", "File contains no data or corrupt file ", 0},
        ErrorCase{"ZeroRows", "3,0\r\n", "File contains no data or corrupt file ", 0},
        ErrorCase{"NegativeRows", "3,-4\r\n", "File contains no data or corrupt file ", 0},
        ErrorCase{"NotNumbers", "three,five\r\n", "File contains no data or corrupt file ", 0},
        ErrorCase{"OneNumber", "3\r\n", "File contains no data or corrupt file ", 0},
        ErrorCase{"BadCellLine", "3,5\r\n0,1,a.jpg\r\n0,2,b.jpg\r\ngarbage\r\n0,3,c.jpg\r\n",
                  "File contains no data or corrupt file ", 2},
        ErrorCase{"CellWithoutText", "3,5\r\n0,1,a.jpg\r\n0,2\r\n",
                  "File contains no data or corrupt file ", 1}),
    [](const auto& info) { return std::string(info.param.name); });

// A directory at the path raises the same error type; its message is not checked here.
TEST(FileListGrid, AFolderInPlaceOfTheFileCannotBeOpened) {
  ScratchDir dir;
  std::filesystem::create_directory(dir / "filelist.lst");
  TFileListGrid grid;
  EXPECT_THROW(LoadFileListGrid(grid, dir / "filelist.lst"), TLibraryFileError);
}

// Counts far over the caps are clamped rather than refused, and an index too long for an int does
// not fail the load.
TEST(FileListGrid, HugeCountsAreCutToTheCapsAndCostNothing) {
  ScratchDir dir;
  const auto file = dir / "filelist.lst";
  WriteText(file, "2000000000,2000000000\r\n0,1,a.jpg\r\n0,1999999999,far.jpg\r\n"
                  "99999999999999999999,1,overflow\r\n");
  TFileListGrid grid;
  LoadFileListGrid(grid, file);
  EXPECT_EQ(grid.ColCount(), TFileListGrid::kMaxColCount);
  EXPECT_EQ(grid.RowCount(), TFileListGrid::kMaxRowCount);
  EXPECT_EQ(grid.Cell(0, 1), "a.jpg");
  int filled = 0;
  grid.ForEachCell([&](int, int, const std::string&) { ++filled; });
  EXPECT_EQ(filled, 1);  // the far row lies beyond the cap, the overflow beyond the columns
}

// Only the size is wrong, since the first line is a valid header, yet the refusal uses the
// corrupt-file message.
TEST(FileListGrid, AFileAboveTheSizeLimitIsRefusedAsCorrupt) {
  ScratchDir dir;
  const auto file = dir / "filelist.lst";
  WriteText(file, "3,5\r\n");
  std::filesystem::resize_file(file, kMaxFileListBytes + 1);  // sparse: cheap to make
  TFileListGrid grid;
  try {
    LoadFileListGrid(grid, file);
    FAIL() << "no error raised";
  } catch (const TLibraryFileError& e) {
    EXPECT_EQ(std::string(e.what()), "File contains no data or corrupt file " + file.string());
  }
}

// Lowering a count erases the cells past it, so raising it again shows them empty; a cell set
// outside the columns is ignored, and a negative row count becomes 0.
TEST(FileListGrid, ShrinkingTheCountsDropsTheCellsOutside) {
  TFileListGrid grid;
  grid.SetColCount(3);
  grid.SetRowCount(3);
  grid.SetCell(2, 2, "corner");
  grid.SetCell(0, 1, "kept");
  grid.SetCell(5, 0, "outside");  // ignored
  grid.SetRowCount(2);
  grid.SetRowCount(3);
  EXPECT_EQ(grid.Cell(2, 2), "");
  grid.SetCell(2, 2, "corner");
  grid.SetColCount(2);
  grid.SetColCount(3);
  EXPECT_EQ(grid.Cell(2, 2), "");
  EXPECT_EQ(grid.Cell(0, 1), "kept");
  grid.SetRowCount(-5);
  EXPECT_EQ(grid.RowCount(), 0);
}

// The old content is replaced whole: the "cols,rows" header, then one CR LF line per non-empty
// cell in row order, columns in order within a row. Empty cells such as row 3 are left out while
// the header keeps four rows, and CR and LF inside a text each become a space, giving two spaces
// in "two  lines.jpg".
TEST(FileListGrid, WritesCrLfLinesThatReadBack) {
  ScratchDir dir;
  const auto file = dir / "filelist.lst";
  TFileListGrid grid;
  grid.SetColCount(3);
  grid.SetRowCount(4);
  grid.SetCell(0, 0, "File Name");
  grid.SetCell(0, 1, "a, b.jpg");
  grid.SetCell(2, 1, "JPG");
  grid.SetCell(0, 2, "two\r\nlines.jpg");
  WriteText(file, "old content");
  SaveFileListGrid(grid, file);
  EXPECT_EQ(ReadText(file),
            "3,4\r\n0,0,File Name\r\n0,1,a, b.jpg\r\n2,1,JPG\r\n0,2,two  lines.jpg\r\n");
  EXPECT_EQ(libtest::Names(dir.Path()), std::vector<std::string>{"filelist.lst"});  // no temporary left

  TFileListGrid back;
  LoadFileListGrid(back, file);
  EXPECT_EQ(back.RowCount(), 4);
  EXPECT_EQ(back.Cell(0, 1), "a, b.jpg");
  EXPECT_EQ(back.Cell(2, 1), "JPG");
  EXPECT_EQ(back.Cell(0, 2), "two  lines.jpg");
}

}  // namespace
}  // namespace tessaro
