// One cell: its picture prepared step by step and drawn into its rectangle (DrawCell)
// or into a rectangle of the caller's (DrawCellAt), and the tile preview's flat patch.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <list>
#include <memory>
#include <string>
#include <system_error>
#include <utility>

#include "engine/cell_compare.h"
#include "engine/mosaic_drawing.h"
#include "engine/mosaic_drawing_internal.h"
#include "image/cell_picture_form.h"
#include "image/decoded_picture_cache.h"
#include "image/halftone.h"
#include "image/image_functions.h"
#include "image/stretch.h"
#include "library/app_state.h"

namespace tessaro {
namespace drawing_internal {

namespace {

std::atomic<std::uint64_t> gPictureLoads{0};

// Beyond this a moved coordinate is not drawn: edges stay far inside 32 bits.
constexpr std::int64_t kMaxDrawCoordinate = std::int64_t(1) << 30;

bool IsRegularFile(const std::string& file) {
  std::error_code ec;
  return std::filesystem::is_regular_file(std::filesystem::path(file), ec);
}

// The shift that removes a cell's colour correction. Corrections come from files, so
// they are limited to what a channel can move: a shift beyond 255 clamps every value
// to the same end anyway, and no negation or table entry can overflow.
int RemovalShift(std::int32_t enhance) {
  return int(-std::clamp<std::int64_t>(enhance, -255, 255));
}

std::int32_t FinishedDifference(const ImageSignature& picture, const ImageSignature& cell) {
  return RmsDifference(EnhancedCompare(picture, cell, 0, false, false, false).Difference);
}

// The main image under place, resampled to the picture's size as ResampleBitmap does
// it (spline for an enlargement by two or more, halftone otherwise), given alpha
// `alpha` and drawn blended with the spline filter onto the picture's part that shows
// inside the mosaic. The main image is only read: its part is resampled in place
// rather than copied out, which gives the same pixels (both resamplers treat the
// source rectangle's border as the picture's edge). False when nothing was drawn.
bool BlendMainImage(const TAppState& state, const TRect& place, std::uint8_t alpha,
                    TBitmap32& picture) {
  const TtsProject07& p = state.CurrentProject;
  const TBitmap32& main = state.MainImage;
  const std::int64_t mosaicW = p.MosaicWidth, mosaicH = p.MosaicHeight;
  if (picture.Empty() || main.Empty() || mosaicW <= 0 || mosaicH <= 0) return false;
  const std::int64_t w = std::int64_t(place.Right) - place.Left;
  const std::int64_t h = std::int64_t(place.Bottom) - place.Top;
  if (w <= 0 || h <= 0) return false;

  const std::int64_t kl = std::clamp<std::int64_t>(place.Left, 0, mosaicW);
  const std::int64_t kt = std::clamp<std::int64_t>(place.Top, 0, mosaicH);
  const std::int64_t kr = std::clamp<std::int64_t>(place.Right, 0, mosaicW);
  const std::int64_t kb = std::clamp<std::int64_t>(place.Bottom, 0, mosaicH);
  if (kr <= kl || kb <= kt) return false;  // the cell lies wholly outside the mosaic

  const std::int64_t pw = picture.Width(), ph = picture.Height();
  const TRect onPicture{int(pw * (kl - place.Left) / w), int(ph * (kt - place.Top) / h),
                        int(pw * (kr - place.Left) / w), int(ph * (kb - place.Top) / h)};
  const std::int64_t mw = main.Width(), mh = main.Height();
  const TRect source{int(mw * kl / mosaicW), int(mh * kt / mosaicH), int(mw * kr / mosaicW),
                     int(mh * kb / mosaicH)};
  if (source.IsEmpty() || onPicture.IsEmpty()) return false;

  TBitmap32 part;
  if (ResampleUsesSpline(source.Width(), source.Height(), int(pw), int(ph))) {
    StretchResample(main, source, int(pw), int(ph), TRect{0, 0, int(pw), int(ph)}, sfSpline, part);
  } else {
    part.SetSize(int(pw), int(ph));
    HalftoneStretch(part, part.BoundsRect(), main, source);
  }
  part.ResetAlpha(alpha);
  part.DrawMode = dmBlend;
  part.CombineMode = cmBlend;
  part.MasterAlpha = 255;
  part.StretchFilter = sfSpline;
  part.DrawTo(picture, onPicture);
  return true;
}

}  // namespace

// A mask that would not decode draws the cells uncut, as it weighs them (a mask of
// nothing would otherwise make every cell of the layer vanish).
bool HasShape(const TTSLayer& layer) { return layer.Pattern.HasMask != 0 && !layer.MaskBitmap.Empty(); }

TCellShape::TCellShape(const TBitmap32& mask, int width, int height, TCanvasColor gapColour,
                       int gap)
    : width_(std::max(width, 0)), height_(std::max(height, 0)), gapPixel_(CanvasToColor32(gapColour)) {
  // Inside and outside: the mask cut without a band, learnt on a probe so they are
  // ApplyCellMask's own.
  TBitmap32 probe(width_, height_);
  probe.Clear(0x00FFFFFFu);
  ApplyCellMask(probe, probe, mask, gapColour, 0);
  width_ = probe.Width();  // a size with no pixels is 0 x 0
  height_ = probe.Height();
  const std::size_t n = std::size_t(width_) * std::size_t(height_);
  inside_.assign(n, 0);
  band_.assign(n, 0);
  const TColor32* p = probe.Bits();
  for (std::size_t i = 0; i < n; ++i) inside_[i] = AlphaOf(p[i]) != 0 ? 1 : 0;

  // The band follows the shape's edge, half the gap wide on each shape, so two
  // touching shapes are gap apart as square cells are. A pixel's edge distance runs
  // from d - 1 to d, d being the distance of its centre to the nearest pixel outside
  // the shape (beyond the picture counts as outside); the band covers the part of
  // that span below gap / 2, and the pixel takes that share of the gap colour.
  const double half = std::max(gap, 0) / 2.0;
  if (half <= 0 || n == 0) return;
  const int reach = int(std::ceil(half)) + 1;
  struct TOffset {
    int Dx, Dy;
    double D;
  };
  std::vector<TOffset> offsets;
  for (int dy = -reach; dy <= reach; ++dy)
    for (int dx = -reach; dx <= reach; ++dx)
      if (dx != 0 || dy != 0) {
        const double d = std::sqrt(double(dx * dx + dy * dy));
        if (d < half + 1) offsets.push_back(TOffset{dx, dy, d});
      }
  std::stable_sort(offsets.begin(), offsets.end(),
                   [](const TOffset& a, const TOffset& b) { return a.D < b.D; });
  auto outside = [&](int x, int y) {
    return x < 0 || y < 0 || x >= width_ || y >= height_ ||
           !inside_[std::size_t(y) * std::size_t(width_) + std::size_t(x)];
  };
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) {
      const std::size_t i = std::size_t(y) * std::size_t(width_) + std::size_t(x);
      if (!inside_[i]) continue;
      for (const TOffset& o : offsets)
        if (outside(x + o.Dx, y + o.Dy)) {
          const double cover = std::clamp(half - (o.D - 1), 0.0, 1.0);
          band_[i] = std::uint8_t(std::lround(cover * 255));
          break;
        }
    }
}

void TCellShape::Apply(TBitmap32& picture) const {
  picture.DrawMode = dmBlend;
  if (picture.Width() != width_ || picture.Height() != height_) return;
  const std::uint8_t* inside = inside_.data();
  const std::uint8_t* band = band_.data();
  for (int y = 0; y < height_; ++y, inside += width_, band += width_) {
    TColor32* row = picture.ScanLine(y);
    for (int x = 0; x < width_; ++x) {
      if (!inside[x]) {
        row[x] &= 0x00FFFFFFu;
      } else if (band[x] == 255) {
        row[x] = gapPixel_;
      } else if (band[x] == 0) {
        row[x] |= 0xFF000000u;
      } else {
        const int a = band[x];
        auto mix = [&](int shift) {
          const int c = int((row[x] >> shift) & 0xFF), g = int((gapPixel_ >> shift) & 0xFF);
          return TColor32((c * (255 - a) + g * a + 127) / 255) << shift;
        };
        row[x] = 0xFF000000u | mix(16) | mix(8) | mix(0);
      }
    }
  }
}

TCellShapeCache::TCellShapeCache(const TBitmap32& mask, TCanvasColor gapColour, int gap,
                                 std::size_t budgetBytes)
    : mask_(mask), gapColour_(gapColour), gap_(gap), budget_(budgetBytes) {}

std::shared_ptr<const TCellShape> TCellShapeCache::Get(int width, int height) {
  auto held = std::find_if(shapes_.begin(), shapes_.end(), [&](const auto& s) {
    return s->Width() == width && s->Height() == height;
  });
  if (held != shapes_.end()) {
    shapes_.splice(shapes_.begin(), shapes_, held);
  } else {
    shapes_.push_front(std::make_shared<const TCellShape>(mask_, width, height, gapColour_, gap_));
    heldBytes_ += shapes_.front()->Bytes();
  }
  while (shapes_.size() > 1 && heldBytes_ > budget_) {
    heldBytes_ -= shapes_.back()->Bytes();
    shapes_.pop_back();
  }
  return shapes_.front();
}

TStretchFilter ProjectFilter(const TtsProject07& project) {
  return project.StretchFilter <= sfMitchell ? TStretchFilter(project.StretchFilter) : sfSpline;
}

std::uint64_t PictureLoadCount() { return gPictureLoads.load(std::memory_order_relaxed); }

const TTSLayer* LayerOf(const TAppState& state, int layerNo) {
  if (layerNo < 1 || layerNo > kLayerCount) return nullptr;
  return &state.CurrentProject.Layers[std::size_t(layerNo)];
}

TTSLayer* LayerOf(TAppState& state, int layerNo) {
  return const_cast<TTSLayer*>(LayerOf(std::as_const(state), layerNo));
}

const std::string* CellPictureFile(const TAppState& state, std::int32_t pictureIndex) {
  if (pictureIndex < 0 || std::size_t(pictureIndex) >= state.RenderCellImgList.size())
    return nullptr;
  const std::string& file = state.RenderCellImgList[std::size_t(pictureIndex)];
  // A FIFO or device named in the list would block the decoder; it is no picture.
  return IsRegularFile(file) ? &file : nullptr;
}

TPictureNeed CellPictureNeed(std::int64_t width, std::int64_t height) {
  // A cell larger than any picture (a damaged project) asks for full size.
  constexpr std::int64_t kLargest = std::int64_t(1) << 20;
  auto axis = [&](std::int64_t v) { return int(std::clamp<std::int64_t>(v, 1, kLargest)); };
  return TPictureNeed{axis(width), axis(height)};
}

TPictureNeed LargerNeed(TPictureNeed a, TPictureNeed b) {
  return TPictureNeed{std::max(a.Width, b.Width), std::max(a.Height, b.Height)};
}

TCellPictureForm CellPictureForm(const TtsProject07& project, TPictureNeed need) {
  TCellPictureForm form;
  // Decoded for the cells' size or the signature's reduction, whichever is larger (the
  // decode the library's signatures used, for cells up to its size); kept at twice the
  // cells' size, at least the reduction, so a small cell's picture costs its own size.
  form.Need = {std::max(need.Width, kSignatureNeed.Width), std::max(need.Height, kSignatureNeed.Height)};
  form.Keep = {std::max(2 * need.Width, kSignatureNeed.Width),
               std::max(2 * need.Height, kSignatureNeed.Height)};
  form.Crop = project.CropCell != 0;
  form.AspectWidth = project.CellWidth;
  form.AspectHeight = project.CellHeight;
  form.Grey = project.MonochromeCell != 0;
  return form;
}

bool LoadCellPicture(const TtsProject07& project, const std::string& file, TPictureNeed need,
                     TBitmap32& out) {
  TBitmap32 picture;
  gPictureLoads.fetch_add(1, std::memory_order_relaxed);
  if (LoadPictureInForm(picture, std::filesystem::path(file), CellPictureForm(project, need)) !=
          TPictureLoad::Decoded ||
      picture.Empty())
    return false;
  out = std::move(picture);
  return true;
}

void StoreMeasures(const TCellMeasures& m, TMosaicCell& cell) {
  cell.DrawnDifference = m.DrawnDifference;
  cell.MeanDeviation = m.MeanDeviation;
  cell.MaxDeviation = m.MaxDeviation;
  cell.BlendAlpha = m.BlendAlpha;
  cell.FinalDifference = m.FinalDifference;
}

void PrepareCellPicture(const TAppState& state, const TTSLayer& layer, const TMosaicCell& cell,
                        const TRect& place, const TCellSteps& steps, TBitmap32& picture,
                        TCellMeasures& out, const TCellShape* shape) {
  const TtsProject07& p = state.CurrentProject;

  if (steps.AlwaysCorrect || cell.EnhanceR != 0 || cell.EnhanceG != 0 || cell.EnhanceB != 0)
    ShiftChannels(picture, picture, RemovalShift(cell.EnhanceR), RemovalShift(cell.EnhanceG),
                  RemovalShift(cell.EnhanceB));
  if (steps.AlwaysCorrect || cell.FlipHorz != 0 || cell.FlipVert != 0)
    CopyFlipped(picture, picture, cell.FlipHorz != 0, cell.FlipVert != 0);

  // The drawing measures in colour whatever MonochromeCell says: a grey picture is
  // compared as the grey it is.
  const ImageSignature prepared = ComputeSignature(picture);
  const TColorDeviation deviation = ColorDeviation(prepared.Average, cell.Signature.Average, false);
  out.MeanDeviation = deviation.Mean;
  out.MaxDeviation = deviation.Largest;
  out.BlendAlpha = p.AlphaCurve[std::size_t(deviation.Mean)];  // Mean is 0..255
  out.DrawnDifference = FinishedDifference(prepared, cell.Signature);
  out.FinalDifference = out.DrawnDifference;  // unchanged unless the blend draws

  if ((steps.AlwaysBlend || out.BlendAlpha > 0) &&
      BlendMainImage(state, place, std::uint8_t(ClampByte(out.BlendAlpha)), picture))
    out.FinalDifference = FinishedDifference(ComputeSignature(picture), cell.Signature);

  picture.DrawMode = dmBlend;
  picture.CombineMode = cmBlend;
  picture.StretchFilter = ProjectFilter(p);
  picture.ResetAlpha(std::uint8_t(ClampByte(p.AlphaBlendPen)));

  if (steps.Rotate && cell.RotationAngle != 0)
    RotateBitmap(picture, picture, cell.RotationAngle, CanvasToColor32(p.BorderColor));
  if (!HasShape(layer)) return;
  // The shape and its border are cut at the size the cell is drawn at: cut at the
  // picture's size, a border of a few pixels shrank with the picture into a pale seam.
  const TRect drawn = ScaleRect(place, steps.Scale);
  // A border of a few pixels stays in proportion to the cell in a smaller frame.
  const int border = steps.Scale == 1 ? p.BorderSize
                                      : int(std::lround(double(p.BorderSize) * steps.Scale));
  if (!ShapeSizeFits(drawn.Width(), drawn.Height())) {
    ApplyCellMask(picture, picture, layer.MaskBitmap, p.BorderColor, border);
    return;
  }
  const int w = drawn.Width(), h = drawn.Height();
  if (picture.Width() != w || picture.Height() != h) {
    TBitmap32 sized;
    StretchResample(picture, picture.BoundsRect(), w, h, TRect{0, 0, w, h}, picture.StretchFilter,
                    sized);
    sized.DrawMode = picture.DrawMode;
    sized.CombineMode = picture.CombineMode;
    sized.MasterAlpha = picture.MasterAlpha;
    sized.OuterColor = picture.OuterColor;
    sized.StretchFilter = picture.StretchFilter;
    picture = std::move(sized);
  }
  if (shape && shape->Width() == w && shape->Height() == h && border == p.BorderSize)
    shape->Apply(picture);
  else
    TCellShape(layer.MaskBitmap, w, h, p.BorderColor, border).Apply(picture);
}

bool ShapeSizeFits(int width, int height) {
  return width > 0 && height > 0 && std::int64_t(width) * height <= kMaxShapePixels;
}

bool MoveRect(const TRect& r, const TRect& origin, TRect& out) {
  const std::int64_t l = std::int64_t(r.Left) - origin.Left, t = std::int64_t(r.Top) - origin.Top;
  const std::int64_t rr = std::int64_t(r.Right) - origin.Left;
  const std::int64_t b = std::int64_t(r.Bottom) - origin.Top;
  for (std::int64_t v : {l, t, rr, b})
    if (v < -kMaxDrawCoordinate || v > kMaxDrawCoordinate) return false;
  out = TRect{int(l), int(t), int(rr), int(b)};
  return true;
}

namespace {

bool AllOpaque(const TBitmap32& b) {
  const TColor32* p = b.Bits();
  const std::size_t n = std::size_t(b.Width()) * std::size_t(b.Height());
  TColor32 all = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < n; ++i) all &= p[i];
  return (all >> 24) == 255;
}

}  // namespace

// Mirrors TBitmap32::DrawTo(dst, dest): the same early returns, the same clipping,
// the same-size copy and otherwise the same resampling of the visible part.
void PlacePicture(TBitmap32&& picture, int targetWidth, int targetHeight, const TRect& dest,
                  TPlacement& out) {
  out.Visible = false;
  out.Replaces = false;
  out.Pixels.SetSize(0, 0);
  if (picture.Empty() || targetWidth <= 0 || targetHeight <= 0 || dest.IsEmpty()) return;
  if (picture.DrawMode == dmBlend && picture.MasterAlpha == 0) return;
  const TRect clipped = IntersectRect(dest, TRect{0, 0, targetWidth, targetHeight});
  if (clipped.IsEmpty()) return;
  if (picture.Width() == dest.Width() && picture.Height() == dest.Height()) {
    out.X = dest.Left;
    out.Y = dest.Top;
    out.Pixels = std::move(picture);
  } else {
    const TRect visible{clipped.Left - dest.Left, clipped.Top - dest.Top, clipped.Right - dest.Left,
                        clipped.Bottom - dest.Top};
    StretchResample(picture, picture.BoundsRect(), dest.Width(), dest.Height(), visible,
                    picture.StretchFilter, out.Pixels);
    out.Pixels.DrawMode = picture.DrawMode;
    out.Pixels.CombineMode = picture.CombineMode;
    out.Pixels.MasterAlpha = picture.MasterAlpha;
    out.Pixels.OuterColor = picture.OuterColor;
    out.Pixels.StretchFilter = picture.StretchFilter;
    out.X = clipped.Left;
    out.Y = clipped.Top;
  }
  out.Visible = true;
  out.Replaces = out.Pixels.DrawMode == dmOpaque ||
                 (out.Pixels.MasterAlpha == 255 && AllOpaque(out.Pixels));
}

void DrawPlacement(const TPlacement& placement, TBitmap32& target) {
  if (placement.Visible) placement.Pixels.DrawTo(target, placement.X, placement.Y);
}

}  // namespace drawing_internal

using namespace drawing_internal;

namespace {

// A flat patch of the cell's average colour, cut to the layer's shape.
void DrawTilePreview(TAppState& state, const TTSLayer& layer, const TMosaicCell& cell,
                     TBitmap32& target, const TRect& origin) {
  const TtsProject07& p = state.CurrentProject;
  TBitmap32& patch = state.PictureBitmap;
  // A shaped patch is cut at the cell's size, so its border keeps its width.
  const int w = cell.Bounds.Width(), h = cell.Bounds.Height();
  const bool cellSized = HasShape(layer) && ShapeSizeFits(w, h);
  patch.SetSize(cellSized ? w : 128, cellSized ? h : 128);  // keeps a buffer of that size
  const SignatureColor& average = cell.Signature.Average;
  patch.Clear(Color32(average.R, average.G, average.B));
  if (cellSized)
    TCellShape(layer.MaskBitmap, w, h, p.BorderColor, p.BorderSize).Apply(patch);
  else if (HasShape(layer))
    ApplyCellMask(patch, patch, layer.MaskBitmap, p.BorderColor, p.BorderSize);
  TRect dest;
  if (MoveRect(cell.Bounds, origin, dest)) patch.DrawTo(target, dest);
}

}  // namespace

namespace {

// DrawCell's work, at scale with no origin or at 1 with one.
void DrawCellScaledFrom(TAppState& state, int layerNo, int index, TBitmap32& target,
                        const TBitmap32* preloaded, bool usePreloaded, const TRect& origin,
                        double scale) {
  TTSLayer* layer = LayerOf(state, layerNo);
  if (!layer || index < 0 || std::size_t(index) >= layer->Cells.size()) return;
  TMosaicCell& cell = layer->Cells[std::size_t(index)];
  const TtsProject07& p = state.CurrentProject;
  if (p.TilePreviewOnly != 0) {
    DrawTilePreview(state, *layer, cell, target, origin);
    return;
  }
  if (!cell.Assigned) return;
  const std::string* file = CellPictureFile(state, cell.PictureIndex);
  if (!file) return;

  TBitmap32& picture = state.PictureBitmap;
  if (usePreloaded && preloaded) {
    picture.Assign(*preloaded);
  } else {
    TBitmap32 loaded;
    const TPictureNeed need = CellPictureNeed(std::int64_t(cell.Bounds.Right) - cell.Bounds.Left,
                                              std::int64_t(cell.Bounds.Bottom) - cell.Bounds.Top);
    if (!LoadCellPicture(p, *file, need, loaded)) return;
    picture = std::move(loaded);
  }
  TCellMeasures measures;
  PrepareCellPicture(state, *layer, cell, cell.Bounds, TCellSteps{.Scale = scale}, picture,
                     measures);
  StoreMeasures(measures, cell);
  TRect dest;
  if (MoveRect(ScaleRect(cell.Bounds, scale), origin, dest)) picture.DrawTo(target, dest);
}

}  // namespace

void DrawCell(TAppState& state, int layerNo, int index, TBitmap32& target,
              const TBitmap32* preloaded, bool usePreloaded, const TRect& origin) {
  DrawCellScaledFrom(state, layerNo, index, target, preloaded, usePreloaded, origin, 1);
}

void DrawCellScaled(TAppState& state, int layerNo, int index, TBitmap32& target,
                    const TBitmap32* preloaded, double scale) {
  DrawCellScaledFrom(state, layerNo, index, target, preloaded, preloaded != nullptr, TRect{},
                     scale);
}

TRect ScaleRect(const TRect& r, double scale) {
  if (scale == 1) return r;
  // Each edge alone, rounded down: cells that share an edge in the mosaic share it in
  // the frame, with no gap or overlap between them.
  auto edge = [scale](int v) { return int(std::floor(double(v) * scale)); };
  return TRect{edge(r.Left), edge(r.Top), edge(r.Right), edge(r.Bottom)};
}

namespace {

// DrawCellAt's work up to the combining, reading the state only: the cell's picture
// prepared for dest into picture (untouched, as the cell, when it draws nothing).
// Unlike DrawCell's contract this checks that the file exists: a picture removed from
// the library since the mosaic was made draws nothing instead of the last picture
// decoded, and its cell keeps its measures.
const TMosaicCell* PrepareCellPictureAt(const TAppState& state, int layerNo, int index,
                                        const TRect& dest, const TBitmap32* preloaded,
                                        double scale, TBitmap32& picture,
                                        TCellMeasures& measures) {
  const TTSLayer* layer = LayerOf(state, layerNo);
  if (!layer || index < 0 || std::size_t(index) >= layer->Cells.size()) return nullptr;
  const TMosaicCell& cell = layer->Cells[std::size_t(index)];
  if (!cell.Assigned) return nullptr;
  const std::string* file = CellPictureFile(state, cell.PictureIndex);
  if (!file) return nullptr;

  if (preloaded) {
    picture.Assign(*preloaded);
  } else {
    TBitmap32 loaded;
    const TPictureNeed need = CellPictureNeed(std::int64_t(dest.Right) - dest.Left,
                                              std::int64_t(dest.Bottom) - dest.Top);
    if (!LoadCellPicture(state.CurrentProject, *file, need, loaded)) return nullptr;
    picture = std::move(loaded);
  }
  const TCellSteps steps{.AlwaysCorrect = true, .AlwaysBlend = true, .Rotate = false,
                        .Scale = scale};
  PrepareCellPicture(state, *layer, cell, dest, steps, picture, measures);
  return &cell;
}

}  // namespace

void DrawCellAt(TAppState& state, int layerNo, int index, TBitmap32& target, const TRect& dest,
                const TRect& origin, const TBitmap32* preloaded, double scale) {
  TBitmap32& picture = state.PictureBitmap;
  TCellMeasures measures;
  if (!PrepareCellPictureAt(state, layerNo, index, dest, preloaded, scale, picture, measures))
    return;
  StoreMeasures(measures, LayerOf(state, layerNo)->Cells[std::size_t(index)]);
  TRect moved;
  if (MoveRect(ScaleRect(dest, scale), origin, moved)) picture.DrawTo(target, moved);
}

namespace drawing_internal {

void PrepareCellAt(const TAppState& state, int layerNo, int index, const TRect& dest,
                   const TRect& origin, const TBitmap32* preloaded, double scale,
                   int targetWidth, int targetHeight, TPreparedCell& out) {
  out = TPreparedCell();
  TBitmap32 picture;
  out.Drawn = PrepareCellPictureAt(state, layerNo, index, dest, preloaded, scale, picture,
                                   out.Measures) != nullptr;
  TRect moved;
  if (out.Drawn && MoveRect(ScaleRect(dest, scale), origin, moved))
    PlacePicture(std::move(picture), targetWidth, targetHeight, moved, out.Placement);
}

void DrawPreparedCell(TAppState& state, int layerNo, int index, const TPreparedCell& prepared,
                      TBitmap32& target) {
  if (!prepared.Drawn) return;
  StoreMeasures(prepared.Measures, LayerOf(state, layerNo)->Cells[std::size_t(index)]);
  DrawPlacement(prepared.Placement, target);
}

}  // namespace drawing_internal

bool LoadCellPictureOf(const TAppState& state, int layerNo, int index, TBitmap32& out) {
  const TTSLayer* layer = LayerOf(state, layerNo);
  if (!layer || index < 0 || std::size_t(index) >= layer->Cells.size()) return false;
  const TMosaicCell& cell = layer->Cells[std::size_t(index)];
  if (!cell.Assigned) return false;
  const std::string* file = CellPictureFile(state, cell.PictureIndex);
  // Decoded for the cell's own size: a flying cell is drawn near it, and the landed
  // cell then matches the page, which decodes at the same need.
  const TPictureNeed need = CellPictureNeed(std::int64_t(cell.Bounds.Right) - cell.Bounds.Left,
                                            std::int64_t(cell.Bounds.Bottom) - cell.Bounds.Top);
  return file && LoadCellPicture(state.CurrentProject, *file, need, out);
}

void ExpectCellPictures(const TAppState& state) {
  const std::shared_ptr<TDecodedPictureCache> cache = CurrentPictureCache();
  if (!cache) return;
  const TtsProject07& project = state.CurrentProject;
  cache->SetCellForm(
      drawing_internal::CellPictureForm(
          project, drawing_internal::CellPictureNeed(project.CellWidth, project.CellHeight)),
      std::int64_t(state.RenderCellImgList.size()));
}

}  // namespace tessaro
