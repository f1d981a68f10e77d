// Picture information: labels, previews and the optional colour data.
#include <gtest/gtest.h>

#include "image/image_functions.h"
#include "library/photo_library.h"
#include "library_fixtures.h"

namespace tessaro {
namespace {

using libtest::ScratchDir;

// Each case checks rounding of width divided by height. For 4x3, 1.33333 gives "1.3333". For 2x3,
// 0.66666 gives "0.6667". For 1x32, the exact 0.03125 rounds half up to "0.0313". A zero width or
// a zero height gives empty text rather than a division by zero.
TEST(PictureInfo, AspectIsFormattedWithFourDecimalsRoundedHalfUp) {
  struct Case {
    int w, h;
    const char* text;
  };
  for (const Case c : {Case{4, 3, "1.3333"}, Case{3, 2, "1.5000"}, Case{2, 3, "0.6667"},
                       Case{1, 32, "0.0313"}, Case{1, 1, "1.0000"}, Case{65500, 1, "65500.0000"},
                       Case{0, 5, ""}, Case{5, 0, ""}})
    EXPECT_EQ(FormatAspect(c.w, c.h), c.text) << c.w << "x" << c.h;
}

TEST(PictureInfo, LabelsPreviewAndSignatureOfAPicture) {
  ScratchDir dir;
  const auto file = dir / "pics" / "warm.bmp";
  libtest::WriteBmp(file, libtest::Solid(8, 6, Color32(200, 100, 50)));
  TPictureInfoOptions options;
  // The 8x6 picture is scaled to fit the 100x100 frame with its proportions kept, so it comes out
  // 100 wide and 100*6/8 = 75 high.
  options.PreviewFrame = MakeRect(0, 0, 100, 100);
  const TPictureInfo info = ShowPictureInfo(file, options);
  EXPECT_EQ(info.FileName, "warm.bmp");
  EXPECT_EQ(info.SizeText, "8x6 pixels");
  EXPECT_EQ(info.AspectText, "1.3333");
  // The first value, 124, agrees with the grey weighting 0.299*200 + 0.587*100 + 0.114*50 = 124.2.
  // The remaining three values are the unchanged colour.
  EXPECT_EQ(info.Signature.Average, (SignatureColor{124, 200, 100, 50}));
  EXPECT_EQ(info.Preview.Width(), 100);
  EXPECT_EQ(info.Preview.Height(), 75);
  // The mask drops the top byte so that only the colour channels are compared. The point (50, 40)
  // lies inside the 100x75 preview.
  EXPECT_EQ(info.Preview.Pixel(50, 40) & 0xFFFFFFu, Color32(200, 100, 50) & 0xFFFFFFu);
  EXPECT_TRUE(info.Histogram.Empty());  // colour data only on request
  EXPECT_TRUE(info.Grid64.Empty());
}

TEST(PictureInfo, ColourDataDrawsTheHistogramAndTheFourSignatureLevels) {
  ScratchDir dir;
  const auto file = dir / "half.bmp";
  TBitmap32 half = libtest::Solid(16, 16, clBlack32);
  // The left eight columns stay black and the right eight become white, so any coarse grid must
  // split the picture down the middle.
  half.FillRectS(MakeRect(8, 0, 16, 16), clWhite32);
  libtest::WriteBmp(file, half);
  TPictureInfoOptions options;
  options.ColorData = true;
  const TPictureInfo info = ShowPictureInfo(file, options);
  EXPECT_EQ(info.Histogram.Width(), 128);
  EXPECT_EQ(info.Histogram.Height(), 48);
  // All four signature levels are drawn at the same 64x64 size, whatever the resolution of their
  // grid.
  for (const TBitmap32* b : {&info.Average, &info.Grid4, &info.Grid16, &info.Grid64}) {
    EXPECT_EQ(b->Width(), 64);
    EXPECT_EQ(b->Height(), 64);
  }
  EXPECT_EQ(info.Grid4.Pixel(0, 0) & 0xFFFFFFu, 0u);           // left half black
  EXPECT_EQ(info.Grid4.Pixel(63, 63) & 0xFFFFFFu, 0xFFFFFFu);  // right half white
  // The average level is one flat colour, so opposite corners match even though the picture is
  // half black and half white.
  EXPECT_EQ(info.Average.Pixel(0, 0), info.Average.Pixel(63, 63));
}

TEST(PictureInfo, GreyOptionGreysBeforeTheSignature) {
  ScratchDir dir;
  const auto file = dir / "red.bmp";
  libtest::WriteBmp(file, libtest::Solid(4, 4, Color32(255, 0, 0)));
  TPictureInfoOptions options;
  options.Grey = true;
  const TPictureInfo info = ShowPictureInfo(file, options);
  // Red 255 greyed gives 0.299*255 = 76.2, which becomes 76 in every channel. This shows the
  // signature is taken from the greyed picture.
  EXPECT_EQ(info.Signature.Average, (SignatureColor{76, 76, 76, 76}));
}

TEST(PictureInfo, AnUndecodableFileGivesTheEmptyPicture) {
  ScratchDir dir;
  // The text content fails to decode despite the .jpg name.
  libtest::WriteText(dir / "fake.jpg", "not a picture");
  TPictureInfoOptions options;
  options.PreviewFrame = MakeRect(0, 0, 50, 50);
  const TPictureInfo info = ShowPictureInfo(dir / "fake.jpg", options);
  // A failed load reports a 0x0 size, and the zero rule of FormatAspect then gives empty aspect
  // text.
  EXPECT_EQ(info.SizeText, "0x0 pixels");
  EXPECT_EQ(info.AspectText, "");
  EXPECT_TRUE(info.Preview.Empty());
  EXPECT_EQ(info.Signature, ImageSignature{});
}

TEST(PictureInfo, LibraryRowsResolveWithTheCurrentLibraryAndMissingFilesShowNothing) {
  ScratchDir dir;
  libtest::WriteBmp(dir / "lib" / "a.bmp", libtest::Solid(3, 2, clWhite32));
  TPhotoLibState libs;
  // With PathType 1, a grid name resolves against the current library's Path.
  libs.CurrentLibCfg.PathType = 1;
  libs.CurrentLibCfg.Path = (dir / "lib").string();
  TFileListGrid grid;
  grid.SetColCount(3);
  grid.SetRowCount(4);
  // Row 2 names a file that is never written, so its lookup finds nothing.
  grid.SetCell(0, 1, "a.bmp");
  grid.SetCell(0, 2, "gone.bmp");
  const auto shown = ShowLibraryPictureInfo(libs, grid, 1, TPictureInfoOptions{});
  ASSERT_TRUE(shown.has_value());
  EXPECT_EQ(shown->SizeText, "3x2 pixels");
  EXPECT_EQ(shown->AspectText, "1.5000");
  EXPECT_FALSE(ShowLibraryPictureInfo(libs, grid, 2, TPictureInfoOptions{}).has_value());
  libs.CurrentLibCfg.PathType = 3;
  // Under PathType 3 the same row no longer resolves to the existing file, so nothing is shown.
  EXPECT_FALSE(ShowLibraryPictureInfo(libs, grid, 1, TPictureInfoOptions{}).has_value());
}

}  // namespace
}  // namespace tessaro
