// Pieces of the mosaic drawing shared by the one-cell drawing (cell_drawing.cpp) and
// the layer drawing (mosaic_drawing.cpp), which prepares cells on worker threads.
//
// Everything here that takes a const TAppState only reads it (MainImage, the project,
// the picture list, the layer's mask), so several threads may prepare cells at once;
// what a cell's drawing writes into the state (the cell's measures, PictureBitmap,
// the target) is left to the caller, which does it in the cells' serial order.
#pragma once

#include <cstdint>
#include <filesystem>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "core/layer_records.h"
#include "core/project_record.h"
#include "image/bitmap32.h"
#include "image/cell_picture_form.h"
#include "image/picture_files.h"

namespace tessaro {

struct TAppState;

namespace drawing_internal {

// Picture files the drawing has decoded since the program started: how the tests see
// that a layer decodes each picture once per page.
std::uint64_t PictureLoadCount();

// The project's StretchFilter; a byte no filter has (a damaged file) draws with the
// default, spline.
TStretchFilter ProjectFilter(const TtsProject07& project);

// Layers[layerNo] of the project, or null when layerNo is not 1..7.
TTSLayer* LayerOf(TAppState& state, int layerNo);
const TTSLayer* LayerOf(const TAppState& state, int layerNo);

// The file of a picture index when it names an existing regular file; null for an
// index outside the picture list or a missing file.
const std::string* CellPictureFile(const TAppState& state, std::int32_t pictureIndex);

// What a cell drawn into a rectangle of width x height needs of its picture: the
// drawn size (the crop keeps the cell's aspect, so the picture scale that gives twice
// it on both axes gives it to the cropped part as well; rotation keeps the size), at
// least one pixel, at most 2^20.
TPictureNeed CellPictureNeed(std::int64_t width, std::int64_t height);
// The larger of two needs on each axis.
TPictureNeed LargerNeed(TPictureNeed a, TPictureNeed b);

// What the project's cells make of a picture loaded for need (CellPictureNeed): decoded
// for need, at least the signature's reduction (kSignatureNeed), which measures every
// drawn cell; cut to the cell aspect (CropCell); brought down to no less than twice
// need and the reduction on each axis; greyed (MonochromeCell).
TCellPictureForm CellPictureForm(const TtsProject07& project, TPictureNeed need);

// Decodes file at what need asks (upright), crops it to the cell aspect (CropCell)
// and greys it (MonochromeCell) into out, through the job's cache (LoadPictureInForm). False, with out untouched, when the file
// cannot be decoded: the drawing then skips the cell instead of drawing whatever
// picture was decoded before.
bool LoadCellPicture(const TtsProject07& project, const std::string& file, TPictureNeed need,
                     TBitmap32& out);

// What drawing a cell records in it.
struct TCellMeasures {
  std::int32_t DrawnDifference = 0;
  std::int32_t MeanDeviation = 0;
  std::int32_t MaxDeviation = 0;
  std::int32_t BlendAlpha = 0;
  std::int32_t FinalDifference = 0;
};
void StoreMeasures(const TCellMeasures& m, TMosaicCell& cell);

// The layer cuts its cells to a shape only when its mask was found and decoded.
bool HasShape(const TTSLayer& layer);

// A layer's cut for cells drawn at one size: outside the mask's shape transparent,
// inside opaque, and a band of gapColour along the shape's edge, gap / 2 wide (so
// two touching shapes are gap apart), its edge pixels taking their share of the
// colour. Inside and outside are ApplyCellMask's with no gap, learnt on a probe. Cut
// at the size the cell is drawn at, the band keeps its width whatever the picture's
// size; learnt once per size, since the layer drawing cuts thousands of cells.
class TCellShape {
 public:
  TCellShape(const TBitmap32& mask, int width, int height, TCanvasColor gapColour, int gap);
  int Width() const { return width_; }
  int Height() const { return height_; }
  // What the shape holds: a byte per pixel.
  std::size_t Bytes() const { return inside_.size() + band_.size(); }
  // picture must have Width() x Height() pixels.
  void Apply(TBitmap32& picture) const;

 private:
  int width_ = 0, height_ = 0;
  TColor32 gapPixel_ = 0;
  std::vector<std::uint8_t> inside_;  // 1 inside the shape
  std::vector<std::uint8_t> band_;    // share of the gap colour, 0..255
};

// The shapes of one layer's drawing, most recently used first. It keeps the last
// shape asked for whatever its size (a library of pictures from one camera shares
// it) and older ones while all together fit budgetBytes: photos of many sizes would
// otherwise keep a byte per pixel for every size until the layer is drawn.
class TCellShapeCache {
 public:
  TCellShapeCache(const TBitmap32& mask, TCanvasColor gapColour, int gap, std::size_t budgetBytes);
  // The shape for pictures of width x height, learnt when it is not held. Callers
  // share it: one dropped from the cache lives on while they still cut with it.
  std::shared_ptr<const TCellShape> Get(int width, int height);
  std::size_t HeldBytes() const { return heldBytes_; }
  std::size_t HeldCount() const { return shapes_.size(); }

 private:
  const TBitmap32& mask_;
  TCanvasColor gapColour_;
  int gap_;
  std::size_t budget_;
  std::size_t heldBytes_ = 0;
  std::list<std::shared_ptr<const TCellShape>> shapes_;
};

// How PrepareCellPicture treats a cell: DrawCell's way, or DrawCellAt's (colour
// shift and flips always applied, the main image blended whatever BlendAlpha is, no
// rotation). Scale below 1: the target shows the mosaic that much smaller (a movie
// frame of a mosaic too large to hold), so a shape is cut at ScaleRect(place)'s size
// with its border scaled alike.
struct TCellSteps {
  bool AlwaysCorrect = false;
  bool AlwaysBlend = false;
  bool Rotate = true;
  double Scale = 1;
};

// Whether a cell drawn at width x height is cut at that size (TCellShape); a larger
// one (a zoomed view of a single cell) is cut at its picture's size with
// ApplyCellMask instead, to keep the memory bounded.
inline constexpr std::int64_t kMaxShapePixels = std::int64_t(4096) * 4096;
bool ShapeSizeFits(int width, int height);

// Turns picture (the cell's picture, cropped and greyed) into the finished cell
// bitmap: colour shift, flips, measures, main image blend over the visible part of
// place (mosaic pixels), pen alpha and filter, rotation, and for a shaped layer the
// picture resampled to place's size and cut there (through shape when it is given
// and has that size). Reads state only.
void PrepareCellPicture(const TAppState& state, const TTSLayer& layer, const TMosaicCell& cell,
                        const TRect& place, const TCellSteps& steps, TBitmap32& picture,
                        TCellMeasures& out, const TCellShape* shape = nullptr);

// r moved by (-origin.Left, -origin.Top) into out; false when a coordinate or an edge
// of the result would leave the range a rectangle can be drawn in.
bool MoveRect(const TRect& r, const TRect& origin, TRect& out);

// A finished cell bitmap resampled for its place on a target, ready to be combined
// onto it: Pixels drawn unstretched at (X, Y) gives exactly what the stretched draw of
// the picture into the rectangle gives. Splitting the two lets the resampling run on
// a worker while the combining stays in the serial order.
struct TPlacement {
  bool Visible = false;
  // Every pixel it combines replaces the target's (an opaque draw, or opaque pixels at
  // full master alpha): what lies under it does not matter.
  bool Replaces = false;
  int X = 0, Y = 0;
  TBitmap32 Pixels;  // with the picture's drawing properties
};
// picture is consumed (moved into the placement when no resampling is needed).
void PlacePicture(TBitmap32&& picture, int targetWidth, int targetHeight, const TRect& dest,
                  TPlacement& out);
void DrawPlacement(const TPlacement& placement, TBitmap32& target);

// DrawCellAt in two halves, for a caller that draws many cells into one target of
// targetWidth x targetHeight and prepares them on several threads: PrepareCellAt
// reads the state only; DrawPreparedCell, called in the cells' serial order on one
// thread, stores the measures in the cell and combines it onto the target. Together
// they give DrawCellAt's target and measures.
struct TPreparedCell {
  bool Drawn = false;  // false: nothing drawn, the cell keeps its measures
  TCellMeasures Measures;
  TPlacement Placement;
};
void PrepareCellAt(const TAppState& state, int layer, int index, const TRect& dest,
                   const TRect& origin, const TBitmap32* preloaded, double scale,
                   int targetWidth, int targetHeight, TPreparedCell& out);
void DrawPreparedCell(TAppState& state, int layer, int index, const TPreparedCell& prepared,
                      TBitmap32& target);

}  // namespace drawing_internal
}  // namespace tessaro
