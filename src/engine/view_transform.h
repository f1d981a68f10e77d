// The arithmetic of a zoomed view over a bitmap: which bitmap pixel lies under a view
// position, where a bitmap rectangle appears on the view, and how the origin moves
// when the scale changes. The main window's view, the cell tools' hit test and the
// frames around cells all go through it, so they agree at every zoom.
//
// Coordinates: the view shows the bitmap from its origin (a bitmap pixel, top-left of
// the view) at scale s view pixels per bitmap pixel; view position p shows bitmap pixel
// origin + floor(p / s); bitmap pixel x covers the view pixels [ceil(x s),
// ceil((x + 1) s)), which is the same rule read backwards, so the hit test and the
// frames drawn around cells agree at every scale.
//
// Errors. Nothing here throws; scales are kept within kMinViewScale..kMaxViewScale and
// results are clamped to the int range.
#pragma once

#include "image/bitmap32.h"

namespace tessaro {

inline constexpr double kMinViewScale = 1.0 / 32;
inline constexpr double kMaxViewScale = 32;

// scale kept within kMinViewScale..kMaxViewScale (1 for a value that is no number).
double ClampViewScale(double scale);

// The next step of the zoom ladder (1/32 .. 1/2, 2/3, 1, 3/2, 2, 3, 4, 6, 8 .. 32) above
// or below scale; a scale between two steps goes to the next one in that direction.
double ZoomInStep(double scale);
double ZoomOutStep(double scale);

// The largest scale at which a bitmap of bitmapWidth x bitmapHeight fits a view of
// viewWidth x viewHeight, clamped; 1 when either is empty.
double FitViewScale(int viewWidth, int viewHeight, int bitmapWidth, int bitmapHeight);

// The whole bitmap pixels a view extent of viewExtent pixels holds at scale (at least 1).
int BitmapExtentOfView(int viewExtent, double scale);

// The bitmap pixel under view position viewPos.
TPoint BitmapPointOfView(TPoint viewPos, TPoint origin, double scale);

// Where the bitmap rectangle r (Right and Bottom exclusive) lies on the view.
TRect ViewRectOfBitmapRect(const TRect& r, TPoint origin, double scale);

// The origin at newScale that keeps the bitmap point under view position anchor where
// it is, clamped for a view of viewWidth x viewHeight over the bitmap (as
// ClampViewOrigin clamps, with the view's extent in bitmap pixels).
TPoint ZoomedOrigin(TPoint anchor, TPoint origin, double oldScale, double newScale, int viewWidth,
                    int viewHeight, int bitmapWidth, int bitmapHeight);

// The origin that puts bitmap point centre in the middle of the view, clamped as above.
TPoint CentredOrigin(TPoint centre, double scale, int viewWidth, int viewHeight, int bitmapWidth,
                     int bitmapHeight);

}  // namespace tessaro
