// LoadFileListGrid on arbitrary bytes as "filelist.lst".
#include "fuzz_support.h"
#include "library/photo_library.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tessaro;
  // The bytes go into a file of the grid's own name in the fuzzing work directory.
  const auto file = fuzzing::WriteInput(kFileListFileName, data, size);
  TFileListGrid grid;
  try {
    LoadFileListGrid(grid, file);
  } catch (const TLibraryFileError&) {
  }
  // Whatever the load left behind, every visited cell must lie inside the grid's column and row
  // counts.
  grid.ForEachCell([&](int col, int row, const std::string&) {
    if (col < 0 || col >= grid.ColCount() || row < 0 || row >= grid.RowCount()) __builtin_trap();
  });
  return 0;
}
