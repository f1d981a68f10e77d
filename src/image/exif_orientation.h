// The orientation tag of a picture's EXIF data (the one phones and cameras set when
// the camera was held upright or upside down) and turning a decoded picture upright.
//
// Orientation values are EXIF's: 1 upright, 2 mirrored left-right, 3 turned 180
// degrees, 4 mirrored top-bottom, 5 mirrored along the main diagonal, 6 to be turned
// 90 degrees clockwise, 7 mirrored along the other diagonal, 8 to be turned 90
// degrees counter-clockwise. Anything else counts as 1.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "image/bitmap32.h"

namespace tessaro {

// The orientation in an EXIF block ("Exif\0\0" and a TIFF structure, as a JPEG's APP1
// segment holds it, or the TIFF structure alone). 1 when the block is damaged or
// carries no orientation; never reads outside data[0..size).
int ReadExifOrientation(const std::uint8_t* data, std::size_t size);

// The EXIF block ("Exif\0\0", a little-endian TIFF structure with one entry) that
// states the orientation, as a JPEG's APP1 segment carries it.
std::vector<std::uint8_t> ExifOrientationBlock(int orientation);

// True for 5..8: the upright picture's width is the stored height.
bool OrientationSwapsAxes(int orientation);

// Turns a stored picture upright. The pixels move; the drawing properties stay.
void TurnUpright(TBitmap32& picture, int orientation);

}  // namespace tessaro
