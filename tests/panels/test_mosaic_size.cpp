// The size pages' calculator: paper and resolution lists, the mosaic and page sizes,
// the labels, the page layout, the typed-text and zero guards, and the Master panel's
// cell-count calculator.
#include <gtest/gtest.h>

#include <string>

#include "core/project_record.h"
#include "panels/mosaic_size.h"

namespace tessaro {
namespace {

// Index 13 is the Advanced list's A2 row and also its default row, so A2At96() on the Advanced
// panel starts on it.
constexpr int kA2Advanced = 13;
// The last of the Advanced panel's 23 rows, "Custom Size ". An unmatched typed paper name also
// resolves to it.
constexpr int kAdvancedCustom = 22;

// The project starts at 1024 x 1024 and 72 DPI, on purpose different from the panel's 96 PPI
// default. Each check can then tell a field the recalculation wrote (OutputDPI becomes 96) from
// one it kept. Without WithImage there is no main image, so the mosaic stays 1024 x 1024.
TMosaicSizeInput A2At96(TSizePanel panel = TSizePanel::Advanced) {
  TMosaicSizeInput in;
  in.Panel = panel;
  in.PaperIndex = DefaultPaperRow(panel);
  in.ResolutionIndex = DefaultResolutionRow(panel);
  in.Current.MosaicWidth = 1024;
  in.Current.MosaicHeight = 1024;
  in.Current.OutputDPI = 72;
  return in;
}

// Takes the input by value and returns the changed copy, so calls nest on a fresh A2At96() without
// sharing state between cases.
TMosaicSizeInput WithImage(TMosaicSizeInput in, int w, int h) {
  in.HasMainImage = true;
  in.MainImageWidth = w;
  in.MainImageHeight = h;
  return in;
}

// From the Advanced "48\" x 40\"" row on, the Beginner list sits one index lower: Advanced row 13
// is Beginner row 12, and the separators 11, 16, 21 become 10, 15, 20. Separator rows carry Custom
// = true.
TEST(PaperRows, BothPanelsListTheirRowsAtTheirIndices) {
  const auto adv = PaperRows(TSizePanel::Advanced);
  const auto beg = PaperRows(TSizePanel::Beginner);
  ASSERT_EQ(adv.size(), 23u);
  ASSERT_EQ(beg.size(), 22u);
  EXPECT_STREQ(adv[0].Text, "Letter  (21.6x27.9 cm  8\"1/2  x  11\")");
  EXPECT_STREQ(adv[10].Text, "48\" x 40\"");
  EXPECT_STREQ(adv[13].Text, "A2 (42.0x59.4 cm  16\"1/2 x 23\"3/8)");
  EXPECT_STREQ(beg[12].Text, adv[13].Text);  // one lower from "48" x 40"" on
  EXPECT_STREQ(beg[10].Text, "--------------------------------");
  EXPECT_STREQ(adv[22].Text, "Custom Size ");
  EXPECT_STREQ(beg[21].Text, "Custom Size (up to 40\" x 40\" )");
  EXPECT_EQ(adv[2].Width, 11);  // Tabloid stored 11 x 17
  EXPECT_EQ(adv[2].Height, 17);
  // 13.875 is exact in binary, so comparing the double with EXPECT_EQ is reliable.
  EXPECT_EQ(adv[19].Width, 13.875);
  for (int sep : {3, 11, 16, 21}) EXPECT_TRUE(adv[std::size_t(sep)].Custom) << sep;
  for (int sep : {3, 10, 15, 20}) EXPECT_TRUE(beg[std::size_t(sep)].Custom) << sep;
  EXPECT_FALSE(adv[kA2Advanced].Custom);
  EXPECT_EQ(DefaultPaperRow(TSizePanel::Advanced), kA2Advanced);
  EXPECT_EQ(DefaultPaperRow(TSizePanel::Beginner), 12);
}

// The Beginner list starts at 72 PPI, so its default index differs from the Advanced one. Both
// defaults still land on 96.
TEST(ResolutionRows, BothPanelsListTheirValues) {
  const auto adv = ResolutionRows(TSizePanel::Advanced);
  const auto beg = ResolutionRows(TSizePanel::Beginner);
  ASSERT_EQ(adv.size(), 10u);
  ASSERT_EQ(beg.size(), 7u);
  EXPECT_EQ(adv[0].Ppi, 50);
  EXPECT_EQ(adv[9].Ppi, 300);
  EXPECT_STREQ(adv[2].Text, "96  PPI  (Computer Display Resolution -common models)");
  EXPECT_EQ(beg[0].Ppi, 72);
  EXPECT_STREQ(beg[1].Text, "96  PPI  (Computer Display Resolution -common types)");
  EXPECT_EQ(adv[std::size_t(DefaultResolutionRow(TSizePanel::Advanced))].Ppi, 96);
  EXPECT_EQ(beg[std::size_t(DefaultResolutionRow(TSizePanel::Beginner))].Ppi, 96);
}

// A valid selected index wins whatever the text says. With no selection the typed text is matched
// against row starts: "  a3 " still finds row 14 despite padding and case. Text matching several
// rows, none, or nothing falls back to the panel's custom row.
TEST(TypedListText, PicksTheRowItStartsOrTheCustomSize) {
  struct Case {
    int index;
    const char* text;
    int row;
  } cases[] = {
      {14, "whatever", 14},            // a selected row wins
      {-1, "  a3 ", 14},               // the one row it starts
      {-1, "48\"", 10},
      {-1, "A", kAdvancedCustom},      // several rows start so
      {-1, "50 x 70", kAdvancedCustom},
      {-1, "", kAdvancedCustom},
      {99, "", kAdvancedCustom},       // an index past the list is no selection
  };
  for (const Case& c : cases)
    EXPECT_EQ(ResolvePaperRow(TSizePanel::Advanced, c.index, c.text), c.row) << c.text;
  // The Beginner list has no "48\"" row, so the typed text falls to its custom row, 21.
  EXPECT_EQ(ResolvePaperRow(TSizePanel::Beginner, -1, "48\""), 21);  // no such row there
}

// A selected row gives its own Ppi (row 9 = 300). Typed text gives its leading number, even
// followed by " PPI". Zero, negatives, 1201 and non-numbers fall back to the 96 default, so no
// chart is ever sized at 0 PPI.
TEST(TypedListText, ResolutionTakesItsNumberOrTheDefault) {
  struct Case {
    int index;
    const char* text;
    int ppi;
  } cases[] = {
      {9, "", 300}, {-1, "600", 600}, {-1, " 600 PPI", 600}, {-1, "0", 96},
      {-1, "-5", 96}, {-1, "1201", 96}, {-1, "abc", 96}, {-1, "", 96},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ResolvePpi(TSizePanel::Advanced, c.index, c.text), c.ppi) << c.text;
}

// The expected page and mosaic pixels, the StretchMainImage flag and the size label for one input.
struct SizeCase {
  const char* name;
  TMosaicSizeInput in;
  int pageW, pageH, mosaicW, mosaicH, stretch;
  const char* label;
};

// A2 at 96 PPI is 2244 x 1584 landscape. A 4488 x 3000 image fitted to it keeps its ratio and is
// width-bound: 3000 * 2244 / 4488 = 1500 high. Crop and stretch fill the whole page. The label's
// MB is width * height * 4 bytes divided by 2^20 and truncated: 2244 * 1500 * 4 = 13,464,000 bytes
// gives 12.84, shown as 12MB.
TEST(RecalcMosaicSize, FitsTheMainImageToThePaper) {
  TMosaicSizeInput portrait = WithImage(A2At96(), 3168, 4488);
  portrait.Portrait = true;
  TMosaicSizeInput crop = WithImage(A2At96(), 4488, 3000);
  crop.MainImageUse = muCropToFill;
  crop.Current.StretchMainImage = 0;
  TMosaicSizeInput stretch = WithImage(A2At96(), 4488, 3000);
  stretch.MainImageUse = muStretchToFill;
  stretch.Current.StretchMainImage = 1;
  TMosaicSizeInput noImage = A2At96();
  noImage.Current.StretchMainImage = 1;
  const SizeCase cases[] = {
      {"landscape best fit", WithImage(A2At96(), 4488, 3000), 2244, 1584, 2244, 1500, 0,
       "2244 x 1500 Pixels   = 12MB"},
      {"portrait best fit", portrait, 1584, 2244, 1584, 2244, 0, "1584 x 2244 Pixels   = 13MB"},
      {"crop", crop, 2244, 1584, 2244, 1584, 1, "2244 x 1584 Pixels   = 13MB"},
      {"stretch", stretch, 2244, 1584, 2244, 1584, 0, "2244 x 1584 Pixels   = 13MB"},
      {"no image keeps the size", noImage, 2244, 1584, 1024, 1024, 1, "1024 x 1024 Pixels   = 4MB"},
      {"beginner", WithImage(A2At96(TSizePanel::Beginner), 4488, 3000), 2244, 1584, 2244, 1500, 0,
       "2244 x 1500 Pixels"},
  };
  // Each case reads back the 96 DPI of the A2At96 row, whatever the current project held.
  for (const SizeCase& c : cases) {
    SCOPED_TRACE(c.name);
    const TMosaicSizeResult r = RecalcMosaicSize(c.in);
    ASSERT_EQ(r.Status, TSizeStatus::Done) << r.Error;
    EXPECT_EQ(r.Fields.OutputDPI, 96);
    EXPECT_EQ(r.PagePixelsWidth, c.pageW);
    EXPECT_EQ(r.PagePixelsHeight, c.pageH);
    EXPECT_EQ(r.Fields.MosaicWidth, c.mosaicW);
    EXPECT_EQ(r.Fields.MosaicHeight, c.mosaicH);
    EXPECT_EQ(r.Fields.StretchMainImage, c.stretch);
    EXPECT_EQ(r.SizeLabel, c.label);
    EXPECT_FALSE(r.CustomEnabled);
    // Single page: the page is the mosaic.
    EXPECT_EQ(r.Fields.PageWidth, c.mosaicW);
    EXPECT_EQ(r.Fields.PageHeight, c.mosaicH);
  }
}

// Custom edits are cut to 100 cm or 48 inch on the Advanced panel and 40 inch on the Beginner one.
// Pixels are truncated: 100 cm at 96 PPI is 3779.5, giving 3779. Row 3 is a separator, and it
// still enables the custom edits. The note names the edit that was cut, even when only the height
// was (150 cm).
TEST(RecalcMosaicSize, LimitsCustomSizesInTheEditsThemselves) {
  struct Case {
    TSizePanel panel;
    int row;
    TSizeUnit unit;
    const char* w;
    const char* h;
    const char* limitedW;
    const char* limitedH;
    int pageW, pageH;
    const char* note;  // the user is told of a cut
  } cases[] = {
      {TSizePanel::Advanced, kAdvancedCustom, suCm, "120", "60", "100", "60", 3779, 2267,
       "120 cm is more than a custom size may be: cut to 100 cm."},
      {TSizePanel::Advanced, 3, suInch, "50", "10", "48", "10", 4608, 960,  // separator row
       "50 inch is more than a custom size may be: cut to 48 inch."},
      {TSizePanel::Beginner, 21, suInch, "41", "16", "40", "16", 3840, 1536,
       "41 inch is more than a custom size may be: cut to 40 inch."},
      {TSizePanel::Beginner, 21, suCm, "100", "", "100", "", 3779, 0, ""},  // empty: 0.01 inch
      {TSizePanel::Advanced, kAdvancedCustom, suCm, "90", "150", "90", "100", 3779, 3401,
       "150 cm is more than a custom size may be: cut to 100 cm."},
  };
  for (const Case& c : cases) {
    TMosaicSizeInput in = A2At96(c.panel);
    in.PaperIndex = c.row;
    in.Unit = c.unit;
    in.CustomWidthText = c.w;
    in.CustomHeightText = c.h;
    in = WithImage(in, 1000, 1000);
    in.MainImageUse = muStretchToFill;
    const TMosaicSizeResult r = RecalcMosaicSize(in);
    SCOPED_TRACE(c.w);
    ASSERT_EQ(r.Status, TSizeStatus::Done) << r.Error;
    EXPECT_TRUE(r.CustomEnabled);
    EXPECT_EQ(r.CustomWidthText, c.limitedW);
    EXPECT_EQ(r.CustomHeightText, c.limitedH);
    EXPECT_EQ(r.PagePixelsWidth, c.pageW);
    EXPECT_EQ(r.PagePixelsHeight, c.pageH);
    EXPECT_EQ(r.LimitNote, c.note);
  }
  // The limit applies whatever row is chosen; the row's size is used, and the note is
  // kept for when the custom size is chosen.
  TMosaicSizeInput a2 = A2At96();
  a2.Unit = suCm;
  a2.CustomWidthText = "150";
  const TMosaicSizeResult r = RecalcMosaicSize(a2);
  EXPECT_EQ(r.CustomWidthText, "100");
  EXPECT_FALSE(r.CustomEnabled);
  EXPECT_EQ(r.LimitNote, "");
  EXPECT_EQ(r.PagePixelsWidth, 2244);
}

// With the page boxes left as they are, pages come out 1024 x 1024. The 2244 x 1500 mosaic then
// needs ceil(2244 / 1024) = 3 columns and ceil(1500 / 1024) = 2 rows. Each page is 1024 * 1024 * 4
// bytes = 4.00MB, and 1024 / 96 = 10.67 inch.
TEST(RecalcMosaicSize, MultipageLayoutAndPageLabels) {
  TMosaicSizeInput in = WithImage(A2At96(), 4488, 3000);
  in.Multipage = true;
  const TMosaicSizeResult r = RecalcMosaicSize(in);
  ASSERT_EQ(r.Status, TSizeStatus::Done);
  EXPECT_EQ(r.Fields.PageWidth, 1024);
  EXPECT_EQ(r.Fields.PageHeight, 1024);
  EXPECT_EQ(r.PageColumns, 3);
  EXPECT_EQ(r.PageRows, 2);
  EXPECT_EQ(r.PageCount, "Page Count = 3 x 2 = 6");
  EXPECT_EQ(r.EachPage, "Each Page: 4.00MB");
  EXPECT_EQ(r.PageWidthInch, "10.67 inch");
  EXPECT_EQ(r.PageHeightCm, "27.09 cm");

  // The page labels come from the boxes in single-page mode too; the pages do not.
  in.Multipage = false;
  // A 512-wide page box changes only the labels (2.00MB, 5.33 inch). The single page's fields and
  // count still follow the mosaic.
  in.PageWidthText = "512";
  const TMosaicSizeResult single = RecalcMosaicSize(in);
  EXPECT_EQ(single.Fields.PageWidth, 2244);
  EXPECT_EQ(single.EachPage, "Each Page: 2.00MB");
  EXPECT_EQ(single.PageWidthInch, "5.33 inch");
  EXPECT_EQ(single.PageCount, "Page Count = 1 x 1 = 1");
}

// 10000 * 10000 * 4 bytes = 381.47 MB, truncated to 381, and flagged. 9000 x 10000 gives 343,
// unflagged. The Beginner panel never flags a huge file.
TEST(RecalcMosaicSize, HugeFileWarningFrom361MB) {
  struct Case {
    int w, h;
    std::int64_t mb;
    bool huge;
  } cases[] = {{10000, 10000, 381, true}, {9000, 10000, 343, false}};
  for (const Case& c : cases) {
    TMosaicSizeInput in = A2At96();  // no main image: the size stays
    in.Current.MosaicWidth = c.w;
    in.Current.MosaicHeight = c.h;
    const TMosaicSizeResult r = RecalcMosaicSize(in);
    EXPECT_EQ(r.MB, c.mb);
    EXPECT_EQ(r.HugeFile, c.huge);
    EXPECT_EQ(r.SizeLabel, std::to_string(c.w) + " x " + std::to_string(c.h) + " Pixels   = " +
                               std::to_string(c.mb) + "MB");
  }
  TMosaicSizeInput beginner = A2At96(TSizePanel::Beginner);
  beginner.Current.MosaicWidth = beginner.Current.MosaicHeight = 10000;
  EXPECT_FALSE(RecalcMosaicSize(beginner).HugeFile);
}

// Stopped means an edit is empty; Failed means text did not read, and only Failed carries an
// error. In both cases the returned fields equal Current, including the planted page width of 77
// that a finished run would overwrite.
TEST(RecalcMosaicSize, StopsOrFailsWithoutChangingAnything) {
  struct Case {
    const char* name;
    void (*change)(TMosaicSizeInput&);
    TSizeStatus status;
  } cases[] = {
      {"empty page box", [](TMosaicSizeInput& in) { in.PageHeightText.clear(); }, TSizeStatus::Stopped},
      {"page box not a number", [](TMosaicSizeInput& in) { in.PageWidthText = "1k"; }, TSizeStatus::Failed},
      {"custom not a number",
       [](TMosaicSizeInput& in) {
         in.PaperIndex = kAdvancedCustom;
         in.CustomWidthText = "wide";
       },
       TSizeStatus::Failed},
  };
  for (const Case& c : cases) {
    TMosaicSizeInput in = WithImage(A2At96(), 4488, 3000);
    in.Current.PageWidth = 77;
    c.change(in);
    const TMosaicSizeResult r = RecalcMosaicSize(in);
    EXPECT_EQ(r.Status, c.status) << c.name;
    EXPECT_EQ(r.Fields, in.Current) << c.name;
    EXPECT_EQ(r.Status == TSizeStatus::Failed, !r.Error.empty()) << c.name;
  }
  // An empty page box stops only the Advanced panel, which has page boxes.
  TMosaicSizeInput beginner = WithImage(A2At96(TSizePanel::Beginner), 4488, 3000);
  beginner.PageWidthText.clear();
  EXPECT_EQ(RecalcMosaicSize(beginner).Status, TSizeStatus::Done);
}

// A zero page width makes no columns, and the count shows 0 x 0 instead of dividing by zero.
TEST(RecalcMosaicSize, ZeroPagesAndResolutionsAreGuarded) {
  TMosaicSizeInput zeroPage = WithImage(A2At96(), 4488, 3000);
  zeroPage.Multipage = true;
  zeroPage.PageWidthText = "0";
  const TMosaicSizeResult r = RecalcMosaicSize(zeroPage);
  ASSERT_EQ(r.Status, TSizeStatus::Done);
  EXPECT_EQ(r.Fields.PageWidth, 0);  // kept, so creating the project refuses it by name
  EXPECT_EQ(r.PageCount, "Page Count = 0 x 0 = 0");
  EXPECT_EQ(r.PageWidthInch, "0.00 inch");

  // A typed "0" resolution falls back to 96. The cell label 0.5 Inch shows the cell calculation
  // got 96 as well.
  TMosaicSizeInput typedZero = WithImage(A2At96(), 4488, 3000);
  typedZero.ResolutionIndex = -1;
  typedZero.ResolutionText = "0";
  const TMosaicSizeResult z = RecalcMosaicSize(typedZero);
  EXPECT_EQ(z.Fields.OutputDPI, 96);
  EXPECT_EQ(z.Cell.Labels.WidthInch, "0.5 Inch");

  // A paper of no pixels (an empty custom edit at a low resolution) gives an empty
  // page, an empty mosaic and a preview without a page.
  TMosaicSizeInput tiny = WithImage(A2At96(), 4488, 3000);
  tiny.PaperIndex = kAdvancedCustom;
  tiny.CustomWidthText = tiny.CustomHeightText = "";
  tiny.PreviewWidth = 200;
  tiny.PreviewHeight = 150;
  const TMosaicSizeResult t = RecalcMosaicSize(tiny);
  ASSERT_EQ(t.Status, TSizeStatus::Done);
  EXPECT_EQ(t.PagePixelsWidth, 0);
  EXPECT_EQ(t.Fields.MosaicWidth, 0);
  EXPECT_FALSE(t.Preview.HasPage);
  EXPECT_EQ(t.PageCount, "Page Count = 0 x 0 = 0");
}

// The 200 x 150 box shows the 2244 x 1584 page width-bound and about 141 high, centred from y 4.
// The 2244 x 1500 image sits about 134 high inside it, from y 8. ImageArea ends one row above
// Image, on the row where the frame's bottom line is drawn.
TEST(RecalcMosaicSize, PagePreviewPlacesPaperAndImage) {
  TMosaicSizeInput in = WithImage(A2At96(), 4488, 3000);
  in.PreviewWidth = 200;
  in.PreviewHeight = 150;
  const TPagePreview p = RecalcMosaicSize(in).Preview;
  ASSERT_TRUE(p.HasPage);
  EXPECT_EQ(p.Page, MakeRect(0, 4, 200, 146));
  ASSERT_TRUE(p.HasImage);
  EXPECT_EQ(p.Image, MakeRect(0, 8, 200, 142));
  EXPECT_EQ(p.ImageArea, MakeRect(0, 8, 200, 141));

  // A plain blue 40 x 30 image, so any pixel inside the image rectangle can be checked as blue.
  TBitmap32 image(40, 30);
  image.Clear(Color32(0, 0, 255));
  TBitmap32 box;
  DrawPagePreview(p, &image, box);
  ASSERT_EQ(box.Width(), 200);
  EXPECT_EQ(box.Pixel(100, 2), Color32(0x80, 0x80, 0x80));  // outside the page
  EXPECT_EQ(box.Pixel(100, 5), clWhite32);                   // page, above the image
  EXPECT_EQ(box.Pixel(100, 141), Color32(0, 0, 0));          // the frame's bottom line
  EXPECT_EQ(box.Pixel(100, 70), Color32(0, 0, 255));         // the image inside

  // Without a main image the paper is still shown, but no image rectangle.
  TMosaicSizeInput noImage = A2At96();
  noImage.PreviewWidth = 200;
  noImage.PreviewHeight = 150;
  const TPagePreview empty = RecalcMosaicSize(noImage).Preview;
  EXPECT_TRUE(empty.HasPage);
  EXPECT_FALSE(empty.HasImage);
}

TEST(RecalcCellSize, LabelsTruncateToHundredths) {
  struct Case {
    int dpi;
    const char* w;
    const char* h;
    const char* wInch;
    const char* hInch;
    const char* wCm;
    const char* hCm;
    const char* aspect;
  } cases[] = {
      {96, "48", "36", "0.5 Inch", "0.37 Inch", "1.27 CM", "0.95 CM", "Cell Aspect Ratio = 1.33"},
      {72, "72", "9", "1 Inch", "0.12 Inch", "2.54 CM", "0.31 CM", "Cell Aspect Ratio = 8.00"},
      {96, "12", "96", "0.12 Inch", "1 Inch", "0.31 CM", "2.54 CM", "Cell Aspect Ratio = 0.13"},
      {96, "0", "36", "0 Inch", "0.37 Inch", "0 CM", "0.95 CM", "Cell Aspect Ratio = 0.00"},
      {0, "48", "36", "", "", "", "", "Cell Aspect Ratio = 1.33"},
  };
  for (const Case& c : cases) {
    TCellSizeInput in;
    in.CellWidthText = c.w;
    in.CellHeightText = c.h;
    in.Current.OutputDPI = c.dpi;
    const TCellSizeResult r = RecalcCellSize(in);
    SCOPED_TRACE(std::string(c.w) + " x " + c.h + " at " + std::to_string(c.dpi));
    ASSERT_EQ(r.Status, TSizeStatus::Done);
    EXPECT_EQ(r.Fields.CellWidth, std::stoi(c.w));
    EXPECT_EQ(r.Labels.WidthInch, c.wInch);
    EXPECT_EQ(r.Labels.HeightInch, c.hInch);
    EXPECT_EQ(r.Labels.WidthCm, c.wCm);
    EXPECT_EQ(r.Labels.HeightCm, c.hCm);
    EXPECT_EQ(r.Labels.Aspect, c.aspect);
    EXPECT_TRUE(r.Labels.CellCount.empty());  // no pattern given
  }
  // An empty height box stops the calculation and keeps the current cell width of 5.
  TCellSizeInput empty;
  empty.CellHeightText.clear();
  empty.Current.CellWidth = 5;
  const TCellSizeResult stopped = RecalcCellSize(empty);
  EXPECT_EQ(stopped.Status, TSizeStatus::Stopped);
  EXPECT_EQ(stopped.Fields.CellWidth, 5);
}

// 0.125 is exact in binary, so it rounds away from zero to 0.13. The double nearest 1.005 lies
// just below it, so it gives 1.00.
TEST(FormatFixed2, RoundsHalvesAwayFromZero) {
  struct Case {
    double v;
    const char* text;
  } cases[] = {{0.125, "0.13"}, {-0.125, "-0.13"}, {4, "4.00"}, {10.666666, "10.67"},
               {1.005, "1.00"}, {0, "0.00"}, {27.0933, "27.09"}};
  for (const Case& c : cases) EXPECT_EQ(FormatFixed2(c.v), c.text) << c.v;
}

// The defaults are 364 x 289 cells of 12 x 9 at 72 DPI, making 4368 x 2601 pixels; 4368 / 72 =
// 60.666 is truncated to 60.66. Aspects are height * 100 div width: 2601 * 100 / 4368 = 59, and
// the image's 3000 * 100 / 4488 = 66.
TEST(RecalcMasterSize, MultipliesCellCountsByCellSizes) {
  TMasterSizeInput in;  // the boxes' defaults
  in.MainImageWidth = 4488;
  in.MainImageHeight = 3000;
  const TMasterSizeResult r = RecalcMasterSize(in);
  ASSERT_EQ(r.Status, TSizeStatus::Done);
  EXPECT_EQ(r.OutputDPI, 72);
  EXPECT_EQ(r.MosaicWidth, 364 * 12);
  EXPECT_EQ(r.MosaicHeight, 289 * 9);
  EXPECT_EQ(r.WidthInch, "60.66 Inch");
  EXPECT_EQ(r.HeightCm, "91.75 CM");  // 2601 * 254 div 72 = 9175
  EXPECT_EQ(r.WidthPixels, "4368 Pixels");
  EXPECT_EQ(r.MosaicAspect, "Aspect Ratio of final mosaic : 59 / 100");
  EXPECT_EQ(r.MainImageAspect, "Aspect Ratio of main image : 66 / 100");

  // Applying copies the mosaic size into the page size too, since the Master mode makes one page.
  TtsProject07 project;
  ApplyMasterSize(r, project);
  EXPECT_EQ(project.MosaicWidth, 4368);
  EXPECT_EQ(project.PageWidth, 4368);
  EXPECT_EQ(project.PageHeight, 2601);
  EXPECT_EQ(project.CellHeight, 9);
}

// The DPI is clamped to 1200 and two columns are raised to 8, giving 8 * 12 = 96 pixels. With no
// main image its aspect label stays empty.
TEST(RecalcMasterSize, BoxesOutOfRangeEmptyOrNotNumbers) {
  TMasterSizeInput clamped;
  clamped.DpiText = "5000";
  clamped.ColumnsText = "2";
  const TMasterSizeResult c = RecalcMasterSize(clamped);
  EXPECT_EQ(c.OutputDPI, 1200);
  EXPECT_EQ(c.MosaicWidth, 8 * 12);
  EXPECT_TRUE(c.MainImageAspect.empty());

  // A Stopped result applied to a project leaves its mosaic width of 321 untouched.
  TMasterSizeInput empty;
  empty.RowsText = "";
  TtsProject07 project;
  project.MosaicWidth = 321;
  const TMasterSizeResult e = RecalcMasterSize(empty);
  EXPECT_EQ(e.Status, TSizeStatus::Stopped);
  ApplyMasterSize(e, project);
  EXPECT_EQ(project.MosaicWidth, 321);

  TMasterSizeInput text;
  text.CellWidthText = "twelve";
  const TMasterSizeResult t = RecalcMasterSize(text);
  EXPECT_EQ(t.Status, TSizeStatus::Failed);
  EXPECT_FALSE(t.Error.empty());
}

// A loaded main image sets the cells across and down to its proportions, keeping about
// the mosaic's pixels and the cell size: the default 364 x 289 cells stretched a
// square picture to 1.68 : 1.
TEST(MasterCellCountsFor, FollowTheMainImagesProportions) {
  // Only the column and row texts change. The cell sizes and the DPI pass through unchanged, and
  // columns are held between 8 and 640. A missing picture or an unreadable box returns the texts
  // as given.
  struct Case {
    const char* name;
    std::string columns, rows, cellW, cellH;
    int imageW, imageH;
    std::string wantColumns, wantRows;
  } const cases[] = {
      {"square picture, defaults", "364", "289", "12", "9", 512, 512, "281", "375"},
      {"4:3 picture, defaults", "364", "289", "12", "9", 64, 48, "324", "324"},
      {"portrait picture", "364", "289", "12", "9", 3000, 4000, "243", "432"},
      {"16:9 with large cells", "100", "100", "48", "36", 1920, 1080, "115", "87"},
      {"a strip: columns held at 640", "364", "289", "12", "9", 4000, 100, "640", "59"},
      {"a tall strip: columns held at 8", "8", "8", "12", "9", 100, 4000, "8", "58"},
      {"no picture: unchanged", "364", "289", "12", "9", 0, 0, "364", "289"},
      {"boxes that do not read: unchanged", "364", "", "12", "9", 512, 512, "364", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TMasterSizeInput in;
    in.ColumnsText = c.columns;
    in.RowsText = c.rows;
    in.CellWidthText = c.cellW;
    in.CellHeightText = c.cellH;
    const TMasterSizeInput out = MasterCellCountsFor(in, c.imageW, c.imageH);
    EXPECT_EQ(out.ColumnsText, c.wantColumns);
    EXPECT_EQ(out.RowsText, c.wantRows);
    EXPECT_EQ(out.CellWidthText, c.cellW);
    EXPECT_EQ(out.DpiText, in.DpiText);
  }
  // The square picture's mosaic is square to within a cell: 3372 x 3375.
  TMasterSizeInput in;
  // 281 * 12 = 3372 and 375 * 9 = 3375, so the aspect is 3375 * 100 div 3372 = 100.
  const TMasterSizeResult r = RecalcMasterSize(MasterCellCountsFor(in, 512, 512));
  EXPECT_EQ(r.MosaicWidth, 3372);
  EXPECT_EQ(r.MosaicHeight, 3375);
  EXPECT_EQ(r.MosaicAspect, "Aspect Ratio of final mosaic : 100 / 100");
}

// What a cell box takes: whole pixels only. Letters are refused with the conversion
// message, and so is the "$" or "0x" hexadecimal the project file reader would take.
TEST(CellBoxes, OnlyWholePixelsAreTaken) {
  // After trimming spaces and tabs, only plain digits that fit an int are accepted. Signs, inner
  // spaces, decimals, "$" and "0x" hex, and overflow are all refused with zero sizes. The error
  // quotes both boxes as typed.
  const struct {
    const char* W;
    const char* H;
    bool Ok;
    int Width, Height;
  } cases[] = {
      {"48", "36", true, 48, 36},     {" 12 ", "\t9", true, 12, 9},   {"0", "36", true, 0, 36},
      {"ab", "36", false, 0, 0},      {"48", "4a", false, 0, 0},      {"$ab", "36", false, 0, 0},
      {"0x30", "36", false, 0, 0},    {"-4", "36", false, 0, 0},      {"+4", "36", false, 0, 0},
      {"4 8", "36", false, 0, 0},     {"4.5", "36", false, 0, 0},     {"99999999999", "36", false, 0, 0},
      {"", "36", false, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.W) + " x " + c.H);
    const TCellBoxes b = ConvertCellBoxes(c.W, c.H);
    EXPECT_EQ(b.Ok, c.Ok);
    EXPECT_EQ(b.Width, c.Width);
    EXPECT_EQ(b.Height, c.Height);
    EXPECT_EQ(b.Error, c.Ok ? std::string()
                            : "The cell size \"" + std::string(c.W) + "\" x \"" + c.H +
                                  "\" is not a number of pixels");
    // An empty width box makes RecalcCellSize stop rather than fail, so its error would not match
    // ConvertCellBoxes.
    if (*c.W == '\0') continue;  // an empty box stops the calculation instead
    TCellSizeInput in;
    in.CellWidthText = c.W;
    in.CellHeightText = c.H;
    in.Current.CellWidth = 48;
    in.Current.CellHeight = 48;
    const TCellSizeResult r = RecalcCellSize(in);
    EXPECT_EQ(r.Status, c.Ok ? TSizeStatus::Done : TSizeStatus::Failed);
    EXPECT_EQ(r.Error, b.Error);
    EXPECT_EQ(r.Fields.CellWidth, c.Ok ? c.Width : 48);  // a refusal keeps the size shown
  }
}

// 3000 * 100 / 4488 = 66.8, truncated to 66. A zero size gives an empty label instead of dividing
// by zero.
TEST(MainImageLabels, SizeAndAspect) {
  EXPECT_EQ(MainImageSizeLabel(4488, 3000), "4488 x 3000");
  EXPECT_EQ(MainImageAspectLabel(4488, 3000), "66 / 100");
  EXPECT_EQ(MainImageAspectLabel(0, 0), "");
}

}  // namespace
}  // namespace tessaro
