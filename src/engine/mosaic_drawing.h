// Drawing assigned cells into a target bitmap: an output page or a movie frame.
// Cells are in mosaic pixels; a page covers the rectangle Origin of the mosaic and a
// cell is drawn at its Bounds moved by (-Origin.Left, -Origin.Top), clipped to the
// target.
//
// Errors. Bad input is no error: a cell whose picture is missing or does not decode
// (LoadPicture's result) is left out of the target. Only memory exhaustion and what
// the IJobProgress raises reach the caller, the latter on the calling thread after
// every worker has stopped. Ownership: the target belongs to the caller; nothing
// here keeps a pointer to it.
#pragma once

#include "image/bitmap32.h"

namespace tessaro {

struct TAppState;
class IJobProgress;

// Threads DrawLayer prepares cells on unless a caller says otherwise (1 keeps all on
// the calling thread). The result is byte for byte the same for any count: cells are
// prepared in parallel into bitmaps of their own, then measured into the layer, drawn
// onto the page and reported in the serial order, with no worker running while
// pending messages are processed.
inline constexpr int kDefaultDrawThreads = 2;

// DrawLayer for the active layers 1..7 in order, into OutputBitmap. progress may be
// null (the single-page drawing passes none).
void DrawAllLayers(TAppState& state, const TRect& page, IJobProgress* progress,
                   int threadCount = kDefaultDrawThreads);

// DrawAllLayers onto a target of unknown content that is to show background under
// the cells: the same pixels as filling the whole target with background first, but
// the pixels that opaque cells replace are never filled. The fill comes before the
// first cell that blends with what lies under it, else after the last layer, and
// only where no cell drawn before replaced the pixels.
void DrawAllLayersOnBackground(TAppState& state, const TRect& page, TColor32 background,
                               IJobProgress* progress, int threadCount = kDefaultDrawThreads);

// The layer's assigned cells whose rectangle shares pixels with page (a cell larger
// than the page included, one that only meets its edge left out), each picture file
// decoded once per page and layer and reused for all its cells. Progress after each
// cell: percent Done x 100 div Total, detail "Layer:" LayerNo ", Done:" Done "/"
// Total, then the message pump. A layer number outside 1..7 draws nothing.
void DrawLayer(TAppState& state, int layer, const TRect& page, IJobProgress* progress,
               int threadCount = kDefaultDrawThreads);

// One cell: the preloaded picture (already cropped and greyed) when usePreloaded,
// otherwise the cell's picture file. A cell whose picture index is outside the
// picture list, whose file is missing or cannot be decoded is skipped: nothing is
// drawn and the cell keeps its measures.
void DrawCell(TAppState& state, int layer, int index, TBitmap32& target,
              const TBitmap32* preloaded, bool usePreloaded, const TRect& origin);

// A target that shows the whole mosaic at scale (0 < scale <= 1): a movie frame of a
// mosaic too large to hold. r (mosaic pixels) on that target; r itself at scale 1.
// Cells that share an edge in the mosaic share it on the target.
TRect ScaleRect(const TRect& r, double scale);

// DrawCell onto a target that shows the whole mosaic at scale: the cell corrected and
// blended as on a page, cut to its shape at its drawn size, into ScaleRect(Bounds,
// scale). preloaded (LoadCellPictureOf's picture) or, when null, the picture file.
void DrawCellScaled(TAppState& state, int layer, int index, TBitmap32& target,
                    const TBitmap32* preloaded, double scale);

// One cell into dest (the zoom movie's rectangle, mosaic pixels) instead of its Bounds;
// no rotation; drawn at ScaleRect(dest, scale) moved by origin. Checks that the
// picture file exists, as DrawCell does: a missing or undecodable file draws nothing.
// preloaded, when given, is the cell's picture as LoadCellPictureOf gives it, and the
// file is not read.
void DrawCellAt(TAppState& state, int layer, int index, TBitmap32& target, const TRect& dest,
                const TRect& origin, const TBitmap32* preloaded = nullptr, double scale = 1);

// The picture DrawCell and DrawCellAt start from for an assigned cell (decoded, cut to
// the cell's aspect and greyed as the project says), for a caller that draws one cell
// many times; false, out untouched, when the cell has no usable picture. Reads the
// state only: several threads may load at once.
bool LoadCellPictureOf(const TAppState& state, int layer, int index, TBitmap32& out);

// Tells the job's cache (if any) what the project's cells make of a picture and how
// many pictures the list holds, so the pictures decoded from now on (the library's
// signatures) are kept in that form, at the cells' size rather than the decoder's,
// when the list would not fit as decoded. Cells of another size load as before.
void ExpectCellPictures(const TAppState& state);

// Stretches the source part of MainImage over the whole target with the given opacity.
void DrawMainImageBackground(TAppState& state, TBitmap32& target, const TRect& source,
                             int alpha);

}  // namespace tessaro
