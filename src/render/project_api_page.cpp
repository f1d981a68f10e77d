// Drawing one page through the project API.
#include <filesystem>
#include <string>

#include "library/app_state.h"
#include "render/project_api.h"
#include "render/render_job_internal.h"

namespace tessaro {

std::filesystem::path DrawProjectPage(TAppState& state, IJobProgress& progress, int col,
                                      int row) {
  render_detail::TEngineGuard guard(state);
  const TtsProject07& p = state.CurrentProject;
  if (!render_detail::HasAssignedCells(p.StageFlags))
    throw TRenderError(render_detail::CellsNotAssignedText(p));
  CheckProjectGeometry(p);
  // A page outside the grid would be saved empty, and beside a one-page mosaic under
  // a name that no page of it has.
  const TPageGrid grid = PageGridOf(p.MosaicWidth, p.MosaicHeight, p.PageWidth, p.PageHeight);
  if (col < 0 || row < 0 || col >= grid.Columns || row >= grid.Rows)
    throw TPageOutsideError("Page " + std::to_string(col) + " " + std::to_string(row) +
                            " is outside the project's " + std::to_string(grid.Columns) + " x " +
                            std::to_string(grid.Rows) +
                            " pages (columns and rows count from 0)");

  if (!render_detail::AssignedCellsInMemory(p)) {
    // What the job reads before it draws, for a project that was only opened.
    render_detail::CheckCellFile(p);
    InitCanvas(state, progress);
    render_detail::PreparePattern(state);
    render_detail::LoadLibraryAndCells(state);
  }
  DrawOnePage(state, progress, col, row);
  return render_detail::ProjectFile(p, PageFileName(grid, col, row));
}

}  // namespace tessaro
