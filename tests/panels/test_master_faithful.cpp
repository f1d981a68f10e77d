// The Master mode's defaults make a mosaic that looks like its main image: the cells
// cover (a translucent brush over the white canvas paled every colour), as in the
// Advanced mode on the same input.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "image/image_functions.h"
#include "library/app_state.h"
#include "panels/mosaic_size.h"
#include "panels/panel_fields.h"
#include "render/support_job_fixture.h"

namespace tessaro {
namespace {

using render_testing::ReadPicture;
using render_testing::TJobFixture;

// Mean of R, G and B over a picture.
double MeanLevel(const TBitmap32& b) {
  double sum = 0;
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) {
      const TColor32 c = b.Pixel(x, y);
      sum += ((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF);
    }
  return sum / (3.0 * b.Width() * b.Height());
}

// PSNR of the picture against the main image stretched to its size.
double PsnrAgainst(const TBitmap32& picture, const TBitmap32& main) {
  TBitmap32 source(main), sized;
  ResampleBitmap(source, sized, picture.Width(), picture.Height());
  double sq = 0;
  for (int y = 0; y < picture.Height(); ++y)
    for (int x = 0; x < picture.Width(); ++x) {
      const TColor32 a = picture.Pixel(x, y), b = sized.Pixel(x, y);
      for (int shift : {0, 8, 16}) {
        const double d = double((a >> shift) & 0xFF) - double((b >> shift) & 0xFF);
        sq += d * d;
      }
    }
  const double mse = sq / (3.0 * picture.Width() * picture.Height());
  return 10 * std::log10(255.0 * 255.0 / std::max(mse, 1e-9));
}

TEST(MasterDefaults, MosaicIsAsFaithfulAsTheAdvancedModes) {
  struct Result {
    double mean, psnr;
  };
  auto render = [](bool master) {
    const TJobFixture fixture;
    fixture.RenderAndOpen([master](TtsProject07& p) {
      if (master) {
        // As the panel hands its working project over: through Assign.
        TtsProject07 wizard;
        wizard.Assign(p);
        CollectAllMaster(TMasterControls{}, wizard);
        p.Assign(wizard);
      } else {
        TAdvancedControls a;
        a.MainImageFile = p.MainimageFilename;
        a.EnhanceCurve = p.EnhanceCurvePoints;
        a.AlphaCurve = p.AlphaCurvePoints;
        const TSizeFields size = SizeFieldsOf(p);
        CollectAllAdvanced(a, p);
        ApplySizeFields(size, p);
      }
      // Five pictures: every cell may repeat them, as the repeat question's fix allows.
      p.LimitRepeat = 0;
      p.RepeatRadius = 0;
    });
    const TBitmap32 page = ReadPicture(fixture.File("output.bmp"));
    const TBitmap32 main = ReadPicture(fixture.MainImageFile);
    return Result{MeanLevel(page) - MeanLevel(main), PsnrAgainst(page, main)};
  };
  const Result master = render(true), advanced = render(false);
  // Five flat pictures for a picture full of detail: far from a copy, but no paler,
  // and no further from it, than the Advanced mode's mosaic.
  EXPECT_LT(std::abs(master.mean), 12.0) << "mean level off by " << master.mean;
  EXPECT_GE(master.psnr, advanced.psnr - 0.5) << master.psnr << " dB against " << advanced.psnr;
}

}  // namespace
}  // namespace tessaro
