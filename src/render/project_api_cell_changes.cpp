// Saving the cell edits of the workspace through the project API.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <set>
#include <utility>

#include "core/job_progress.h"
#include "core/project_files.h"
#include "engine/cell_assignment.h"
#include "engine/cell_edit_record.h"
#include "engine/cell_hit_test.h"
#include "library/app_state.h"
#include "render/render_job.h"
#include "render/picture_check.h"
#include "render/project_api.h"
#include "render/render_job_internal.h"
#include "render/reports.h"

namespace tessaro {

namespace {

using TPageKey = std::pair<int, int>;  // (col, row)

// The pages that bounds share pixels with (right and bottom exclusive, as cells are
// drawn), within the page grid.
void AddPagesOf(const TRect& bounds, const TtsProject07& p, const TPageGrid& grid,
                std::set<TPageKey>& pages) {
  const std::int64_t left = std::max(bounds.Left, 0), top = std::max(bounds.Top, 0);
  const std::int64_t right = std::min(bounds.Right, p.MosaicWidth);
  const std::int64_t bottom = std::min(bounds.Bottom, p.MosaicHeight);
  if (right <= left || bottom <= top) return;
  const std::int64_t c0 = left / p.PageWidth, c1 = (right - 1) / p.PageWidth;
  const std::int64_t r0 = top / p.PageHeight, r1 = (bottom - 1) / p.PageHeight;
  for (std::int64_t c = c0; c <= std::min<std::int64_t>(c1, grid.Columns - 1); ++c)
    for (std::int64_t r = r0; r <= std::min<std::int64_t>(r1, grid.Rows - 1); ++r)
      pages.insert({int(c), int(r)});
}

}  // namespace

TCellChangesSaved SaveCellChanges(TAppState& state, IJobProgress& progress) {
  render_detail::TEngineGuard guard(state);
  TtsProject07& p = state.CurrentProject;
  if (!render_detail::HasAssignedCells(p.StageFlags))
    throw TRenderError(render_detail::CellsNotAssignedText(p));
  if (!render_detail::AssignedCellsInMemory(p))
    throw TRenderError("The project's cells are not loaded, so there is no change to save");
  CheckProjectGeometry(p);
  // The pages a changed cell touches are drawn from all their cells.
  std::vector<TCellLocation> replaced;
  CheckCellPicturesBeforeDrawing(state, progress, &replaced);
  for (const TCellLocation& c : replaced)
    state.ChangedCellBounds.push_back(CellOf(p, c).Bounds);

  TCellChangesSaved saved;
  SaveLayers(p);
  SaveProject(p);
  saved.LayerFile = render_detail::ProjectFile(p, kProjectLayersFileName);
  progress.Log("Saved " + saved.LayerFile.string());

  const TPageGrid grid = PageGridOf(p.MosaicWidth, p.MosaicHeight, p.PageWidth, p.PageHeight);
  std::set<TPageKey> pages;
  for (const TRect& r : state.ChangedCellBounds) AddPagesOf(r, p, grid, pages);

  // The shown page is drawn last, so it stays in OutputBitmap; any other shown page is
  // put back as it was.
  const TPageKey shown{state.OutputPageCol, state.OutputPageRow};
  std::vector<TPageKey> order(pages.begin(), pages.end());
  const bool shownChanged = pages.count(shown) != 0;
  if (shownChanged) {
    order.erase(std::find(order.begin(), order.end(), shown));
    order.push_back(shown);
  }
  // A failed write must not leave the view on another page than the one it showed.
  TBitmap32 kept;
  if (!order.empty()) kept = state.OutputBitmap;
  auto showKept = [&] {
    state.OutputBitmap = std::move(kept);
    state.OutputPageCol = shown.first;
    state.OutputPageRow = shown.second;
  };
  try {
    for (const auto& [c, r] : order) {
      render_detail::DrawPageFromCells(state, c, r, nullptr);
      const std::filesystem::path file = render_detail::ProjectFile(p, PageFileName(grid, c, r));
      render_detail::SavePageAtomically(state.OutputBitmap, file, p.OutputDPI);
      saved.Pages.push_back(file);
      progress.Log("Saved " + file.string());
    }
  } catch (...) {
    showKept();
    throw;
  }
  if (!shownChanged && !order.empty()) showKept();

  RecountUsage(state);
  WriteStatistics(state);
  ForgetCellChanges(state);
  progress.RefreshView();
  return saved;
}

void RedrawShownPage(TAppState& state) {
  render_detail::TEngineGuard guard(state);
  render_detail::DrawPageFromCells(state, state.OutputPageCol, state.OutputPageRow, nullptr);
}

}  // namespace tessaro
