// Drawing the output pages: every page of the mosaic (the job's last step) or one
// page on demand.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

#include "core/job_progress.h"
#include "core/project_files.h"
#include "engine/cell_edit_record.h"
#include "engine/mosaic_drawing.h"
#include "library/app_state.h"
#include "render/render_job.h"
#include "render/picture_check.h"
#include "render/project_api.h"
#include "render/render_job_internal.h"
#include "render/write_behind.h"
#include "render/write_failure.h"

namespace tessaro {

namespace render_detail {

namespace {

int ClampToInt(std::int64_t v) {
  return int(std::clamp<std::int64_t>(v, INT_MIN, INT_MAX));
}

}  // namespace

TRect PageRectOf(const TtsProject07& project, int col, int row) {
  const std::int64_t pw = project.PageWidth, ph = project.PageHeight;
  const std::int64_t left = std::int64_t(col) * pw, top = std::int64_t(row) * ph;
  const std::int64_t right = std::max(left, std::min((std::int64_t(col) + 1) * pw,
                                                     std::int64_t(project.MosaicWidth)));
  const std::int64_t bottom = std::max(top, std::min((std::int64_t(row) + 1) * ph,
                                                     std::int64_t(project.MosaicHeight)));
  return TRect{ClampToInt(left), ClampToInt(top), ClampToInt(right), ClampToInt(bottom)};
}

void SavePageAtomically(TBitmap32& bitmap, const std::filesystem::path& target, int dpi) {
  std::filesystem::path temp = target;
  temp += ".part";
  try {
    bitmap.SaveToFileWithDPI(temp, dpi);
    std::filesystem::rename(temp, target);
  } catch (...) {
    // The cause is read while the partial file still fills the disk.
    try {
      RethrowAsWriteFailure(target, temp);
    } catch (...) {
      std::error_code ec;
      std::filesystem::remove(temp, ec);
      throw;
    }
  }
}

}  // namespace render_detail

TPageGrid PageGridOf(int mosaicWidth, int mosaicHeight, int pageWidth, int pageHeight) {
  if (pageWidth < 1 || pageHeight < 1) return {};
  auto count = [](std::int64_t extent, std::int64_t page) {
    if (extent <= 0) return 0;
    std::int64_t n = extent / page;
    if (page * n < extent) ++n;
    return int(n);
  };
  return TPageGrid{count(mosaicWidth, pageWidth), count(mosaicHeight, pageHeight)};
}

std::string PageFileName(const TPageGrid& grid, int col, int row, const std::string& stem) {
  if (grid.PageCount() == 1 && col == 0 && row == 0) return stem + ".bmp";
  return stem + "_x" + std::to_string(col) + "y" + std::to_string(row) + ".bmp";
}

namespace {

// A fresh page (col, row): sized, filled, and the main image under it when the project
// wants it.
void PreparePage(TAppState& state, TColor32 fill, int col, int row) {
  const TtsProject07& p = state.CurrentProject;
  state.OutputPageCol = col;
  state.OutputPageRow = row;
  state.OutputBitmap.SetSize(p.PageWidth, p.PageHeight);
  state.OutputBitmap.Clear(fill);
  if (p.MainImageAsBackground)
    DrawMainImageBackground(state, state.OutputBitmap, state.MainImage.BoundsRect(), 255);
}

// The cells of the page rectangle (mosaic pixels) onto the prepared OutputBitmap. A
// last page of a covered mosaic reaches past the mosaic's edge, where the edge cells
// would spill over: that overhang keeps the page's background, so the cells show cut
// by the mosaic's edge as on a page that ends there.
void DrawPageCells(TAppState& state, const TRect& page, IJobProgress* progress) {
  TBitmap32& target = state.OutputBitmap;
  const int inW = std::clamp(page.Width(), 0, target.Width());
  const int inH = std::clamp(page.Height(), 0, target.Height());
  const bool overhang = inW < target.Width() || inH < target.Height();
  if (!state.CurrentProject.CoverEdges || !overhang) {
    DrawAllLayers(state, page, progress);
    return;
  }
  TBitmap32 background;
  background.Assign(target);
  DrawAllLayers(state, page, progress);
  if (background.Width() != target.Width() || background.Height() != target.Height()) return;
  const std::size_t pixel = sizeof(TColor32);
  for (int y = 0; y < target.Height(); ++y) {
    const int from = y < inH ? inW : 0;
    std::memcpy(target.ScanLine(y) + from, background.ScanLine(y) + from,
                std::size_t(target.Width() - from) * pixel);
  }
}

}  // namespace

void render_detail::DrawPageFromCells(TAppState& state, int col, int row,
                                      IJobProgress* progress) {
  const TtsProject07& p = state.CurrentProject;
  const TColor32 canvas = CanvasToColor32(p.CanvasColor);
  const TRect page = render_detail::PageRectOf(p, col, row);
  const bool overhang = page.Width() < p.PageWidth || page.Height() < p.PageHeight;
  if (p.MainImageAsBackground || (p.CoverEdges && overhang)) {
    PreparePage(state, canvas, col, row);
    DrawPageCells(state, page, progress);
    return;
  }
  // The canvas only where no cell covers it: a print page is a quarter of a gigabyte.
  state.OutputPageCol = col;
  state.OutputPageRow = row;
  // Every pixel is the canvas or a cell's: no zero fill first.
  state.OutputBitmap.SetSizeForOverwrite(p.PageWidth, p.PageHeight);
  DrawAllLayersOnBackground(state, page, canvas, progress);
}

TCellPictureCheck DrawAllPages(TAppState& state, IJobProgress& progress) {
  TtsProject07& p = state.CurrentProject;
  progress.SetStep("Draw Mosaic");
  CheckProjectGeometry(p);
  const TCellPictureCheck check = CheckCellPicturesBeforeDrawing(state, progress);
  const TPageGrid grid = PageGridOf(p.MosaicWidth, p.MosaicHeight, p.PageWidth, p.PageHeight);
  const TColor32 canvas = CanvasToColor32(p.CanvasColor);

  progress.Log("Draw Mosaics");
  progress.Log("Clearing Main Mosaic Canvas");
  state.OutputBitmap.Clear(canvas);
  progress.Log("drawing tiles");
  progress.Pause(100);

  std::filesystem::path last;
  // Each page but the last is written while the next one is drawn (the kernel's copy
  // of a print page, a quarter of a gigabyte, into its file is a good part of a print
  // render's time); the last stays in OutputBitmap, written here. A page is reported
  // saved once its file is complete, before the next file is begun.
  // The page being written: its pixels move out of the page bitmap, which gets the
  // buffer of the page written before (the same size: the next page allocates nothing).
  // Declared before the writer, which waits for it at its end.
  TBitmap32 written;
  TWriteBehind writer;
  std::string writing;  // the name of the page being written
  try {
    // Column by column: the files appear as x0y0, x0y1, ..., x1y0, ...
    for (int c = 0; c < grid.Columns; ++c) {
      for (int r = 0; r < grid.Rows; ++r) {
        render_detail::DrawPageFromCells(state, c, r, &progress);
        const std::string name = PageFileName(grid, c, r);
        last = render_detail::ProjectFile(p, name);
        writer.Finish();
        if (!writing.empty()) progress.SetDetail("Saved " + writing);
        writing.clear();
        if (c + 1 < grid.Columns || r + 1 < grid.Rows) {
          written.SwapPixels(state.OutputBitmap);
          writer.Hand([&written, file = last, dpi = p.OutputDPI] {
            render_detail::SavePageAtomically(written, file, dpi);
          });
          writing = name;
        } else {
          render_detail::SavePageAtomically(state.OutputBitmap, last, p.OutputDPI);
          progress.SetDetail("Saved " + name);
        }
      }
    }
  } catch (...) {
    writer.FinishAfterFailure();
  }

  // An "output.bmp" beside the pages of a several-page mosaic is left from an earlier
  // one-page layout: it would be taken for this mosaic by the user and, on reopening,
  // by the job.
  if (grid.PageCount() > 1) {
    std::error_code ec;
    std::filesystem::remove(render_detail::ProjectFile(p, "output.bmp"), ec);
  }

  progress.Log("Draw Mosaics.......................Done");
  progress.Log("PhotoMosaic Saved to " + last.string());
  progress.RefreshView();

  SaveLayers(p);
  // The workspace's edits are in the cells and pages just written.
  ForgetCellChanges(state);
  render_detail::AdvanceStage(p, kStageDrawn);
  return check;
}

TCellPictureCheck DrawOnePage(TAppState& state, IJobProgress& progress, int col, int row) {
  TtsProject07& p = state.CurrentProject;
  CheckProjectGeometry(p);
  const TCellPictureCheck check = CheckCellPicturesBeforeDrawing(state, progress);
  // The grid only decides between "output.bmp" and the per-page names.
  const TPageGrid grid = PageGridOf(p.MosaicWidth, p.MosaicHeight, p.PageWidth, p.PageHeight);
  const TColor32 border = CanvasToColor32(p.BorderColor);

  progress.Log("Draw Mosaics");
  progress.Log("Clearing Main Mosaic Canvas");
  state.OutputBitmap.Clear(border);
  progress.Log("drawing tiles");
  progress.Pause(100);

  const TRect page = render_detail::PageRectOf(p, col, row);
  PreparePage(state, border, col, row);
  DrawPageCells(state, page, &progress);
  const std::filesystem::path file = render_detail::ProjectFile(p, PageFileName(grid, col, row));
  render_detail::SavePageAtomically(state.OutputBitmap, file, p.OutputDPI);

  progress.Log("Draw Mosaics.......................Done");
  progress.Log("PhotoMosaic Saved to " + file.string());
  progress.RefreshView();
  return check;
}

}  // namespace tessaro
