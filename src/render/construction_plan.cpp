// The construction plan of a tile mosaic, "constructionplan.bmp": every assigned cell
// as a white square with its tile ID on dark green, cut to the cell's shape.
#include <algorithm>
#include <climits>
#include <filesystem>
#include <cstdint>
#include <string>
#include <vector>

#include "core/job_progress.h"
#include "image/canvas.h"
#include "image/image_functions.h"
#include "engine/layers.h"
#include "library/app_state.h"
#include "render/render_job.h"
#include "render/render_job_internal.h"
#include "render/report_text.h"
#include "render/reports.h"

namespace tessaro {

using namespace report_text;

namespace {

constexpr TColor32 kPlanGreen = Color32(0, 0x80, 0);
constexpr int kPlanFontHeight = 12;

}  // namespace

namespace {

// Draws cell index of layer as DrawPlanCell does, shifted by (-dx, -dy): a page's plan
// holds the page's part of the mosaic.
void DrawPlanSquare(TAppState& state, int layer, int index, TBitmap32& target,
                    const std::string& text, std::int64_t dx, std::int64_t dy) {
  if (layer < 1 || layer > kLayerCount) return;
  const TTSLayer& l = state.CurrentProject.Layers[std::size_t(layer)];
  if (index < 0 || std::size_t(index) >= l.Cells.size()) return;
  const TMosaicCell& cell = l.Cells[std::size_t(index)];
  if (!cell.Assigned) return;
  const TtsProject07& project = state.CurrentProject;
  const int cw = project.CellWidth, ch = project.CellHeight;
  if (cw <= 0 || ch <= 0 || std::int64_t(cw) * ch > kMaxPlanCellPixels) return;

  TBitmap32& square = state.PictureBitmap;
  square.SetSize(cw, ch);
  square.Clear(clWhite32);
  // PictureBitmap is shared with the drawing step: draw it as a plain opaque square
  // whatever that left behind.
  square.DrawMode = dmOpaque;
  square.CombineMode = cmBlend;
  square.MasterAlpha = 255;
  TFont& font = square.Canvas().Font;
  font = TFont{};
  font.Height = kPlanFontHeight;
  const int x = std::max(0, cw / 2 - square.TextWidth(text) / 2);
  const int y = std::max(0, ch / 2 - square.TextHeight(text) / 2);
  square.Textout(x, y, text);
  if (l.Pattern.HasMask && !l.MaskBitmap.Empty())
    ApplyCellMask(square, square, l.MaskBitmap, project.BorderColor, project.BorderSize);
  // The page's origin is at most a page size away from the cell, so the shifted
  // bounds stay in range; clamping keeps a corrupt cell from overflowing.
  auto shift = [](int v, std::int64_t d) {
    return int(std::clamp<std::int64_t>(v - d, INT_MIN, INT_MAX));
  };
  const TRect& b = cell.Bounds;
  square.DrawTo(target, TRect{shift(b.Left, dx), shift(b.Top, dy), shift(b.Right, dx),
                              shift(b.Bottom, dy)});
}

// Tile IDs by picture index (-1: not used) and the sum of the used pictures' counts.
struct TPlanTiles {
  std::vector<int> TileId;
  std::int64_t Uses = 0;

  explicit TPlanTiles(const TAppState& state)
      : TileId(std::size_t(ReportPictureCount(state)), -1) {
    int id = 0;
    for (const int k : UsedPictures(state)) {
      TileId[std::size_t(k)] = id++;
      Uses += UsageOf(state, k);
    }
  }

  std::string TextOf(int pictureIndex) const {
    const int id = pictureIndex >= 0 && std::size_t(pictureIndex) < TileId.size()
                       ? TileId[std::size_t(pictureIndex)]
                       : -1;
    return id >= 0 ? std::to_string(id) : "N/A";
  }
};

// The bar: done * 100 div total, at most 100, shown (with the message pump) when it
// changes.
struct TPlanBar {
  IJobProgress* Progress = nullptr;
  std::int64_t Total = 0, Done = 0;
  int Shown = -1;

  void Step() {
    ++Done;
    if (!Progress || Total <= 0) return;
    // Done may count more than the total (every cell against the pictured ones, or a
    // cell on two pages): keep the bar in range.
    const int percent = int(std::min<std::int64_t>(Done * 100 / Total, 100));
    if (percent == Shown) return;
    Shown = percent;
    Progress->SetPercent(percent);
    Progress->ProcessMessages();
  }
};

// The squares of every cell of layers 1..7 whose bounds meet area (every cell when
// area is null), shifted so that area's top-left corner is target's origin.
void DrawPlanSquares(TAppState& state, const TPlanTiles& tiles, TBitmap32& target,
                     const TRect* area, TPlanBar& bar) {
  const std::int64_t dx = area ? area->Left : 0, dy = area ? area->Top : 0;
  for (int l = 1; l <= kLayerCount; ++l) {
    const std::vector<TMosaicCell>& cells = state.CurrentProject.Layers[std::size_t(l)].Cells;
    for (std::size_t i = 0; i < cells.size(); ++i) {
      if (area && IntersectRect(cells[i].Bounds, *area).IsEmpty()) continue;
      DrawPlanSquare(state, l, int(i), target, tiles.TextOf(cells[i].PictureIndex), dx, dy);
      bar.Step();
    }
  }
}

}  // namespace

void DrawPlanCell(TAppState& state, int layer, int index, TBitmap32& target,
                  const std::string& text) {
  DrawPlanSquare(state, layer, index, target, text, 0, 0);
}

void DrawConstructionPlan(TAppState& state, IJobProgress* progress, const std::string& folder,
                          bool inPlace) {
  if (state.OutputBitmap.Empty())
    throw TReportError("There is no mosaic page to draw the construction plan on.");

  const TPlanTiles tiles(state);
  TBitmap32 copy;
  if (!inPlace) copy.SetSize(state.OutputBitmap.Width(), state.OutputBitmap.Height());
  TBitmap32& target = inPlace ? state.OutputBitmap : copy;
  target.Clear(kPlanGreen);

  TPlanBar bar{progress, tiles.Uses};
  DrawPlanSquares(state, tiles, target, nullptr, bar);
  if (progress) progress->SetPercent(0);

  SaveReportBitmap(TilePlanFolder(state, folder) / "constructionplan.bmp", target);
}

void DrawConstructionPlanPages(TAppState& state, IJobProgress* progress,
                               const std::string& folder) {
  const TtsProject07& p = state.CurrentProject;
  if (p.PageWidth < 1 || p.PageHeight < 1)
    throw TReportError("There is no mosaic page to draw the construction plan on.");
  const TPageGrid grid = PageGridOf(p.MosaicWidth, p.MosaicHeight, p.PageWidth, p.PageHeight);
  const std::filesystem::path target = TilePlanFolder(state, folder);
  const TPlanTiles tiles(state);
  TPlanBar bar{progress, std::int64_t(TotalCellCount(p))};

  TBitmap32 plan;
  for (int c = 0; c < grid.Columns; ++c) {
    for (int r = 0; r < grid.Rows; ++r) {
      // The whole page, as the page file is, so the plan lies over the page exactly.
      const TRect pageRect = render_detail::PageRectOf(p, c, r);
      const TRect area{pageRect.Left, pageRect.Top, pageRect.Left + p.PageWidth,
                       pageRect.Top + p.PageHeight};
      plan.SetSize(p.PageWidth, p.PageHeight);
      plan.Clear(kPlanGreen);
      DrawPlanSquares(state, tiles, plan, &area, bar);
      SaveReportBitmap(target / PageFileName(grid, c, r, "constructionplan"), plan);
    }
  }
  if (progress) progress->SetPercent(0);
}

}  // namespace tessaro
