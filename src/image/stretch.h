// Kernel resampling behind stretched DrawTo (the TStretchFilter kernels).
#pragma once

#include "image/bitmap32.h"

namespace tessaro {

// Which kernel runs the two passes: the best the processor has (AVX2 with fused
// multiply-adds where the processor has them, checked at run time), or the plain one,
// the reference the vectorised one is tested equal to. Both give the same pixels.
enum class TStretchKernel { Best, Scalar };

// Resamples srcRect of src as if to a dstW x dstH picture and writes only the part
// `visible` (in that picture's coordinates, inside 0..dstW x 0..dstH) into out, which
// is resized to visible's size. Edges replicate the border pixels of srcRect.
void StretchResample(const TBitmap32& src, const TRect& srcRect, int dstW, int dstH,
                     const TRect& visible, TStretchFilter filter, TBitmap32& out,
                     TStretchKernel kernel = TStretchKernel::Best);

// True when TStretchKernel::Best runs the AVX2 and FMA kernel on this processor.
bool StretchUsesAvx2();

}  // namespace tessaro
