// The signature tables: computing them (serial and parallel alike), the marking of
// undecodable pictures, rotation, capacities and the files "LibInfo.cls" / "LibInfo_R.cls".
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <optional>
#include <set>

#include "image/image_functions.h"
#include "library/app_state.h"
#include "library/library_signatures.h"
#include "library_fixtures.h"
#include "support/photo_format_files.h"

namespace tessaro {
namespace {

namespace fs = std::filesystem;
using libtest::ReadText;
using libtest::RecordingProgress;
using libtest::ScratchDir;
using libtest::WriteText;

// Whole records compared as bytes, reporting the first record that differs.
template <class Record, std::size_t N>
::testing::AssertionResult SameRecords(const TFixedTable<Record, N>& a, const TFixedTable<Record, N>& b,
                                       std::size_t count) {
  // Only the first count records are compared, so content past the count never fails the check;
  // memcmp covers all sizeof(Record) bytes, which is what "byte for byte" means in the parallel
  // tests below.
  for (std::size_t k = 0; k < count; ++k)
    if (std::memcmp(&a[k], &b[k], sizeof(Record)) != 0)
      return ::testing::AssertionFailure() << "record " << k << " differs";
  return ::testing::AssertionSuccess();
}

// Builds n paths inside dir that are never created, named through libtest::NumberedName; long
// lists of them are cheap to run because no entry exists.
std::vector<std::string> MissingFiles(const fs::path& dir, int n) {
  std::vector<std::string> list;
  for (int i = 0; i < n; ++i) list.push_back((dir / libtest::NumberedName("missing", i, ".jpg")).string());
  return list;
}

// An 8x6 picture of one colour: every cell of every grid covers a uniform area, so each cell must
// equal the average, and a wrong cell boundary cannot show up here.
TEST(LibrarySignatures, UniformPictureGivesOneColourEverywhere) {
  ScratchDir dir;
  const auto file = dir / "warm.bmp";
  libtest::WriteBmp(file, libtest::Solid(8, 6, Color32(200, 100, 50)));
  TLibrarySignatureTables t;
  TSilentProgress progress;
  ComputeLibrarySignatures(t, {file.string()}, progress);
  const ImageSignature& s = t.LibImageInfos[0].Signature;
  // The last three values are the picture's own channels 200, 100, 50; the first value and the
  // palette index 9 are pinned as the computation yields them.
  const SignatureColor expected{124, 200, 100, 50};
  EXPECT_EQ(s.PaletteIndex, 9);
  EXPECT_EQ(s.Average, expected);
  for (const SignatureColor& c : s.Grid2) EXPECT_EQ(c, expected);
  for (const SignatureColor& c : s.Grid4) EXPECT_EQ(c, expected);
  for (const SignatureColor& c : s.Grid8) EXPECT_EQ(c, expected);
}

// A 16x8 picture, black on the left half and white on the right: cells 0 and 2 are black and 1 and
// 3 white, so Grid2 is laid out row by row, two cells per row.
TEST(LibrarySignatures, HalfBlackHalfWhiteGrid2) {
  ScratchDir dir;
  TBitmap32 half = libtest::Solid(16, 8, clBlack32);
  half.FillRectS(MakeRect(8, 0, 16, 8), clWhite32);
  libtest::WriteBmp(dir / "half.bmp", half);
  TLibrarySignatureTables t;
  TSilentProgress progress;
  ComputeLibrarySignatures(t, {(dir / "half.bmp").string()}, progress);
  const SignatureColor black{0, 0, 0, 0}, white{255, 255, 255, 255};
  const ImageSignature& s = t.LibImageInfos[0].Signature;
  EXPECT_EQ(s.Grid2[0], black);
  EXPECT_EQ(s.Grid2[1], white);
  EXPECT_EQ(s.Grid2[2], black);
  EXPECT_EQ(s.Grid2[3], white);
}

// Runs with one worker and with two, so the parallel path must report exactly the serial path's
// progress lines, percents and pumps.
TEST(LibrarySignatures, ProgressCountsPicturesAndPumpsAfterEach) {
  ScratchDir dir;
  libtest::WriteBmp(dir / "a.bmp", libtest::Pattern(8, 6, 1));
  for (const int workers : {1, 2}) {
    TLibrarySignatureTables t;
    RecordingProgress three;
    ComputeLibrarySignatures(t, std::vector<std::string>(3, (dir / "a.bmp").string()), three, workers);
    // One detail line per picture, counting the pictures done before it: three pictures give 0/3,
    // 1/3, 2/3, never 3/3.
    EXPECT_EQ(three.details, (std::vector<std::string>{" Done Images:0/3", " Done Images:1/3",
                                                       " Done Images:2/3"}));
    // The percent for picture k is k * 100 / (n - 1): with n = 3 that is 0, 50 and 100.
    EXPECT_EQ(three.percents, (std::vector<int>{0, 50, 100}));
    // The message pump runs once per picture, in both the serial and the parallel run.
    EXPECT_EQ(three.pumps, 3);

    RecordingProgress one;
    ComputeLibrarySignatures(t, {(dir / "a.bmp").string()}, one, workers);
    // With a single picture n - 1 is zero; the percent reported is then 100 rather than a division
    // by zero.
    EXPECT_EQ(one.percents, std::vector<int>{100});
    // The same tables t are reused, so the count is replaced by the new list's length, not added
    // to the earlier 3.
    EXPECT_EQ(t.LibImageCount, 1);
  }
}

// Counts set to non-zero values beforehand show that an empty list returns before anything is
// reset, for the plain and the rotated computation alike.
TEST(LibrarySignatures, EmptyListChangesNothing) {
  TLibrarySignatureTables t;
  t.LibImageCount = 7;
  t.LibDetailCount = 3;
  RecordingProgress progress;
  ComputeLibrarySignatures(t, {}, progress);
  ComputeLibrarySignaturesRotated(t, {}, 0, progress);
  EXPECT_EQ(t.LibImageCount, 7);
  EXPECT_EQ(t.LibDetailCount, 3);
  // No progress line is written for an empty list either.
  EXPECT_TRUE(progress.details.empty());
}

// A list with undecodable pictures on every side: failures first,
// between and after pictures, files that look like pictures but do not decode, a
// GIF, a BMP without pixels (a successful decode of an empty picture), a folder.
class MixedList : public ::testing::Test {
 protected:
  void SetUp() override {
    auto path = [&](const std::string& name) { return (dir / name).string(); };
    libtest::WriteJpeg(dir / "a.jpg", libtest::Pattern(40, 30, 1));
    libtest::WriteBmp(dir / "b.bmp", libtest::Pattern(9, 7, 2));
    libtest::WriteJpeg(dir / "c.jpg", libtest::Pattern(33, 20, 3));
    libtest::WriteBmp(dir / "d.bmp", libtest::Pattern(5, 12, 4));
    // A file that starts and ends like a JPEG but holds text in between; it is index 1 in the list
    // and counts as undecodable.
    WriteText(dir / "garbage.jpg", "\xFF\xD8 this is no JPEG \xFF\xD9");
    // Only a GIF signature and four more bytes; as index 3 it counts as undecodable.
    WriteText(dir / "anim.gif", "GIF89a\x01\x00\x01\x00");
    // A JPEG that decodes, followed by four extra bytes; index 5 is in the undecodable set, so
    // data after the picture's end makes the whole file fail.
    WriteText(dir / "trailing.jpg", ReadText(dir / "a.jpg") + "tail");
    std::string cut = ReadText(dir / "c.jpg");
    // The first half of c.jpg with the end bytes glued back on, which the decoder must still
    // reject (index 6).
    WriteText(dir / "cut.jpg", cut.substr(0, cut.size() / 2) + "\xFF\xD9");
    // 54-byte header, 0 x 0 pixels.
    std::string empty(54, '\0');
    // The width and height fields at offsets 18 to 25 stay zero from the string's fill, giving a
    // BMP header of zero by zero pixels.
    const unsigned char header[] = {'B', 'M', 54, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0};
    std::memcpy(empty.data(), header, sizeof header);
    empty[26] = 1;   // planes
    empty[28] = 24;  // bits per pixel
    WriteText(dir / "empty.bmp", empty);
    // A folder carrying a picture's name; reading it as a file fails, and it is index 7.
    fs::create_directory(dir / "folder.jpg");
    // A phone picture cut short in the copy: a HEIF by its first bytes, undecodable.
    testing_support::SavePhotoFormat(libtest::Pattern(40, 30, 5), dir / "broken.heic", "heic");
    std::string heic = ReadText(dir / "broken.heic");
    WriteText(dir / "broken.heic", heic.substr(0, heic.size() / 2));

    // The order is what the tests index into: failures at 0, 1, 3, 5, 6, 7, 10, 13 and 14, with
    // a.jpg listed both at 2 and at 12.
    list = {path("missing.jpg"), path("garbage.jpg"), path("a.jpg"),     path("anim.gif"),
            path("b.bmp"),       path("trailing.jpg"), path("cut.jpg"),  path("folder.jpg"),
            path("c.jpg"),       path("empty.bmp"),    path("gone.bmp"), path("d.bmp"),
            path("a.jpg"),       path("missing2.jpg"), path("broken.heic")};
  }
  ScratchDir dir;
  std::vector<std::string> list;
};

// An undecodable picture used to take the signature of the picture before it, so the
// assignment gave it cells that were then drawn empty. It is marked and left out.
TEST_F(MixedList, UndecodablePicturesAreMarkedNotGivenANeighboursSignature) {
  // One serial run and one with two workers must mark the same entries.
  for (const int workers : {1, 2}) {
    TLibrarySignatureTables t;
    // A mark left from an earlier project must not survive a decodable picture.
    t.LibImageInfos[2].Undecodable = 1;
    TSilentProgress progress;
    // missing, garbage, GIF, trailing, cut, folder, gone, missing2, broken HEIC
    EXPECT_EQ(ComputeLibrarySignatures(t, list, progress, workers), 9);
    ASSERT_EQ(t.LibImageCount, int(list.size()));
    const std::set<int> undecodable = {0, 1, 3, 5, 6, 7, 10, 13, 14};
    for (int k = 0; k < int(list.size()); ++k) {
      const LibImageInfo& info = t.LibImageInfos[std::size_t(k)];
      EXPECT_EQ(info.Undecodable, undecodable.count(k) ? 1 : 0) << k;
      // PictureLeftOut follows the Undecodable mark for every entry.
      EXPECT_EQ(PictureLeftOut(t, k), undecodable.count(k) != 0) << k;
      if (undecodable.count(k)) {
        // A failed entry keeps an all-zero signature instead of inheriting the one computed just
        // before it.
        EXPECT_EQ(info.Signature, ImageSignature{}) << k;
      }
    }
    EXPECT_NE(t.LibImageInfos[2].Signature, ImageSignature{});
    // empty.bmp decodes to no pixels: its signature stays zero but it is not marked, so it is not
    // left out.
    EXPECT_EQ(t.LibImageInfos[9].Signature, ImageSignature{});  // decoded: a picture without pixels
    // The same file at two positions yields the same signature, so each entry is computed from its
    // own file only.
    EXPECT_EQ(t.LibImageInfos[12].Signature, t.LibImageInfos[2].Signature);  // listed twice
    EXPECT_EQ(UndecodableCount(t), 9);
  }
}

// One picture that decodes and one missing file, saved and then loaded back.
TEST(LibrarySignatures, UndecodableMarkSurvivesTheFileAndAWholeLibraryIsSavedAsBefore) {
  ScratchDir dir;
  libtest::WriteBmp(dir / "a.bmp", libtest::Pattern(9, 7, 2));
  TSilentProgress progress;
  TLibrarySignatureTables t;
  ComputeLibrarySignatures(t, {(dir / "a.bmp").string(), (dir / "gone.jpg").string()}, progress);
  SaveLibraryInfo(t, dir.path());
  const std::string bytes = ReadText(dir / kLibInfoFileName);
  // The file is a 4-byte count followed by the count records of sizeof(LibImageInfo) bytes each.
  ASSERT_EQ(bytes.size(), 4u + 2 * sizeof(LibImageInfo));
  // Record 0 decoded: its first word stays 0, as every earlier file has it.
  EXPECT_EQ(bytes.substr(4, 4), std::string(4, '\0'));
  // The failed record's first four bytes hold the mark as the value 1.
  EXPECT_EQ(bytes.substr(4 + sizeof(LibImageInfo), 4), std::string("\x01\0\0\0", 4));

  TLibrarySignatureTables back;
  // In-memory Unreadable marks set for both pictures are dropped by the load; only the mark stored
  // in the file leaves picture 1 out.
  back.Unreadable = {1, 1};
  LoadLibraryInfo(back, dir.path());
  EXPECT_FALSE(PictureLeftOut(back, 0));  // the in-memory marks go with a load
  EXPECT_TRUE(PictureLeftOut(back, 1));
}

TEST_F(MixedList, ParallelRunsMatchTheSerialRunByteForByte) {
  TSilentProgress progress;
  TLibrarySignatureTables serial, serialRotated;
  // The serial plain and rotated runs are the baselines, and both must report the same number of
  // failures.
  const int undecoded = ComputeLibrarySignatures(serial, list, progress, 1);
  EXPECT_EQ(ComputeLibrarySignaturesRotated(serialRotated, list, 0x00336699, progress, 1), undecoded);
  for (const int workers : {2, 3, 8}) {
    TLibrarySignatureTables parallel, parallelRotated;
    // Stale content must not survive either way.
    parallel.LibImageInfos[9].UsageCount = 5;
    parallelRotated.LibImageDetails[0].Rotated[3].PaletteIndex = 77;
    EXPECT_EQ(ComputeLibrarySignatures(parallel, list, progress, workers), undecoded);
    EXPECT_EQ(ComputeLibrarySignaturesRotated(parallelRotated, list, 0x00336699, progress, workers),
              undecoded);
    // Every worker count, including more workers than there are decodable pictures, must give the
    // serial records byte for byte.
    EXPECT_TRUE(SameRecords(serial.LibImageInfos, parallel.LibImageInfos, list.size())) << workers;
    EXPECT_TRUE(SameRecords(serialRotated.LibImageInfos, parallelRotated.LibImageInfos, list.size()));
    EXPECT_TRUE(SameRecords(serialRotated.LibImageDetails, parallelRotated.LibImageDetails, list.size()));
    // All 15 entries get a detail record because the list is shorter than the detail capacity.
    EXPECT_EQ(parallelRotated.LibDetailCount, int(list.size()));
  }
  // The rotated run's upright signatures are the plain run's.
  EXPECT_TRUE(SameRecords(serial.LibImageInfos, serialRotated.LibImageInfos, list.size()));
}

// A white 64x48 picture turned by the angle of Rotated[1] exposes the corners, which take the
// project colour; black here.
TEST(LibrarySignaturesRotated, FifteenDegreesDarkenTheCornersOnly) {
  ScratchDir dir;
  libtest::WriteBmp(dir / "white.bmp", libtest::Solid(64, 48, clWhite32));
  for (const int workers : {1, 2}) {
    TLibrarySignatureTables t;
    TSilentProgress progress;
    ComputeLibrarySignaturesRotated(t, {(dir / "white.bmp").string()}, 0x000000, progress, workers);
    // Rotated[0] is the upright signature, so it still averages to pure white.
    const ImageSignature& upright = t.LibImageDetails[0].Rotated[0];
    const ImageSignature& turned = t.LibImageDetails[0].Rotated[1];
    EXPECT_EQ(upright.Average, (SignatureColor{255, 255, 255, 255}));
    // Indices 0, 7, 56 and 63 are the four corners of the row-by-row 8x8 grid.
    for (int corner : {0, 7, 56, 63}) EXPECT_LT(turned.Grid8[corner].Grey, 255) << corner;
    // Indices 27, 28, 35 and 36 are the four middle cells, still fully covered by the turned
    // picture.
    for (int centre : {27, 28, 35, 36}) EXPECT_EQ(turned.Grid8[centre].Grey, 255) << centre;

    // The project colour is 0x00BBGGRR: pure red in that form must fill red corners.
    ComputeLibrarySignaturesRotated(t, {(dir / "white.bmp").string()}, 0x0000FF, progress, workers);
    const SignatureColor corner = t.LibImageDetails[0].Rotated[1].Grid8[0];
    // White and red both have 255 in R, so a red fill keeps R at 255 in the corner while B drops.
    EXPECT_EQ(corner.R, 255);
    EXPECT_LT(corner.B, 255);
  }
}

TEST(LibrarySignaturesRotated, FifteenHundredPicturesDescribeTheFirstThousand) {
  ScratchDir dir;
  libtest::WriteBmp(dir / "a.bmp", libtest::Pattern(8, 6, 1));
  // 1500 paths, only the first of which exists; 1500 is above the detail capacity and below the
  // picture capacity.
  std::vector<std::string> list = MissingFiles(dir.Path(), 1500);
  list[0] = (dir / "a.bmp").string();  // the rest are missing: cheap to describe
  TAppState state;
  state.CurrentProject.Projectpath = dir.Path().string();
  // The TAppState form reads its list from RenderCellImgList and its project folder from
  // CurrentProject.
  state.RenderCellImgList = list;
  // Stale values at index 1200, past the first 1000 entries, which must be cleared rather than
  // kept.
  state.Library.LibImageInfos[1200].UsageCount = 77;
  state.Library.LibImageInfos[1200].Signature.PaletteIndex = 5;
  RecordingProgress progress;
  ComputeLibrarySignaturesRotated(state, progress);
  EXPECT_EQ(state.Library.LibImageCount, 1500);
  // Only the first 1000 entries get rotated details, though all 1500 are counted.
  EXPECT_EQ(state.Library.LibDetailCount, 1000);
  EXPECT_EQ(state.Library.LibImageInfos[1200].UsageCount, 0);  // cleared: not described
  EXPECT_EQ(state.Library.LibImageInfos[1200].Signature, ImageSignature{});
  EXPECT_NE(state.Library.LibImageDetails[0].Rotated[5], ImageSignature{});
  // Index 999, the last one described, is a missing file, so its rotated signatures stay zero.
  EXPECT_EQ(state.Library.LibImageDetails[999].Rotated[5], ImageSignature{});  // missing
  EXPECT_EQ(state.Library.LibImageInfos[999].Undecodable, 1);
  // Entries past 1000 are not examined at all, so they carry no mark even though their files are
  // missing.
  EXPECT_EQ(state.Library.LibImageInfos[1200].Undecodable, 0);  // not described, not marked
  // One progress line per described entry, 1000 in all.
  ASSERT_EQ(progress.details.size(), 1000u);
  EXPECT_EQ(progress.details.back(), " Done Images:999/1500");
  // The percent still divides by the whole list less one: 999 * 100 / 1499 = 66, so this run never
  // reports 100.
  EXPECT_EQ(progress.percents.back(), 999 * 100 / 1499);

  SaveLibraryInfo(state);
  // Both files go into the project folder: 356 bytes per picture record and 8268 per detail
  // record, each after a 4-byte count.
  EXPECT_EQ(fs::file_size(dir / "LibInfo.cls"), 4u + 1500u * 356u);
  EXPECT_EQ(fs::file_size(dir / "LibInfo_R.cls"), 4u + 1000u * 8268u);
}

TEST(LibrarySignatures, ListsBeyondTheCapacityStopAtIt) {
  ScratchDir dir;
  // 6000 missing files, more than the picture capacity.
  const std::vector<std::string> list = MissingFiles(dir.Path(), 6000);
  for (const int workers : {1, 2}) {
    TLibrarySignatureTables t;
    RecordingProgress progress;
    ComputeLibrarySignatures(t, list, progress, workers);
    EXPECT_EQ(t.LibImageCount, kLibImageCapacity);
    // The last line reads 5000/5001: the count stops at kLibImageCapacity, here 5001, and progress
    // runs over the capped length.
    EXPECT_EQ(progress.details.back(), " Done Images:5000/5001");
    ComputeLibrarySignaturesRotated(t, list, 0, progress, workers);
    EXPECT_EQ(t.LibImageCount, kLibImageCapacity);
    // The rotated pass keeps the capped picture count and describes 1000 of those pictures.
    EXPECT_EQ(t.LibDetailCount, 1000);
  }
}

// Two files with two workers: in safe mode the run must still take at least 400 ms, and its
// records must match a normal run.
TEST(LibrarySignatures, SafeModePausesAroundEveryLoad) {
  ScratchDir dir;
  libtest::WriteBmp(dir / "a.bmp", libtest::Pattern(8, 6, 1));
  const std::vector<std::string> list = {(dir / "a.bmp").string(), (dir / "none.bmp").string()};
  TLibrarySignatureTables safe, normal;
  safe.SafeModeRendering = 1;
  TSilentProgress progress;
  const auto start = std::chrono::steady_clock::now();
  ComputeLibrarySignatures(safe, list, progress, 2);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(400));
  ComputeLibrarySignatures(normal, list, progress, 2);
  EXPECT_TRUE(SameRecords(safe.LibImageInfos, normal.LibImageInfos, 2));
}

// ---- Files -------------------------------------------------------------------------

void FillRecords(TLibrarySignatureTables& t, int seed) {
  // Gives every record content that depends on its index and on seed, so a record loaded from the
  // wrong place or left over from before shows up in a byte comparison.
  for (std::size_t k = 0; k < t.LibImageInfos.size(); ++k) {
    t.LibImageInfos[k].UsageCount = int(k) * 3 + seed;
    // Palette indices are kept below 216.
    t.LibImageInfos[k].Signature.PaletteIndex = int(k % 216);
    t.LibImageInfos[k].Signature.Grid8[k % 64].R = std::uint8_t(k + seed);
  }
  for (std::size_t k = 0; k < t.LibImageDetails.size(); ++k)
    t.LibImageDetails[k].Rotated[k % 24].Average.G = std::uint8_t(k + seed);
}

TEST(LibraryInfoFiles, TwoHundredFiftyPicturesMake89004Bytes) {
  ScratchDir dir;
  TAppState state;
  state.CurrentProject.Projectpath = dir.Path().string();
  TSilentProgress progress;
  // A rotated run over three missing files sets the detail count to 3 before the plain run over
  // 250 files.
  state.RenderCellImgList = MissingFiles(dir.Path(), 3);
  ComputeLibrarySignaturesRotated(state, progress);
  state.RenderCellImgList = MissingFiles(dir.Path(), 250);
  ComputeLibrarySignatures(state, progress);
  SaveLibraryInfo(state);
  const std::string info = ReadText(dir / "LibInfo.cls");
  // 4 + 250 * 356 = 89004 bytes.
  EXPECT_EQ(info.size(), 89004u);
  EXPECT_EQ(info.substr(0, 4), std::string("\xFA\0\0\0", 4));
  // Without rotation the detail table is written as the last rotated run left it.
  EXPECT_EQ(fs::file_size(dir / "LibInfo_R.cls"), 4u + 3u * 8268u);
  // No other file is left in the project folder.
  EXPECT_EQ(libtest::Names(dir.Path()), (std::vector<std::string>{"LibInfo.cls", "LibInfo_R.cls"}));
}

TEST(LibraryInfoFiles, RecordsComeBackExactlyAsSaved) {
  ScratchDir dir;
  TAppState saved;
  saved.CurrentProject.Projectpath = dir.Path().string();
  FillRecords(saved.Library, 1);
  saved.Library.LibImageCount = 321;
  saved.Library.LibDetailCount = 12;
  // A shorter old file is replaced, not appended to.
  WriteText(dir / "LibInfo.cls", "old");
  SaveLibraryInfo(saved);

  TAppState loaded;
  loaded.CurrentProject.Projectpath = dir.Path().string();
  LoadLibraryInfo(loaded);
  EXPECT_EQ(loaded.Library.LibImageCount, 321);
  EXPECT_EQ(loaded.Library.LibDetailCount, 12);
  // Records are compared only up to each count; the rest are FillRecords content that was never
  // saved.
  EXPECT_TRUE(SameRecords(saved.Library.LibImageInfos, loaded.Library.LibImageInfos, 321));
  EXPECT_TRUE(SameRecords(saved.Library.LibImageDetails, loaded.Library.LibImageDetails, 12));
  // The load reads only the 321 counted records, so record 321 keeps the fresh table's zero.
  EXPECT_EQ(loaded.Library.LibImageInfos[321].UsageCount, 0);  // beyond the count: untouched
}

TEST(LibraryInfoFiles, CountsOutsideTheTablesAreClampedOnSaving) {
  ScratchDir dir;
  TLibrarySignatureTables t;
  // 9999 is above the picture capacity and -5 below zero; both are clamped before writing.
  t.LibImageCount = 9999;
  t.LibDetailCount = -5;
  SaveLibraryInfo(t, dir.Path());
  const std::string info = ReadText(dir / "LibInfo.cls");
  // The count is clamped to 5001 and that many records are written.
  EXPECT_EQ(info.size(), 4u + 5001u * 356u);
  EXPECT_EQ(info.substr(0, 4), std::string("\x89\x13\0\0", 4));  // 5001
  // A negative detail count is written as zero, leaving a file that holds only the 4-byte count.
  EXPECT_EQ(ReadText(dir / "LibInfo_R.cls"), std::string(4, '\0'));
  // A target folder that does not exist raises filesystem_error.
  EXPECT_THROW(SaveLibraryInfo(t, dir / "no" / "folder"), fs::filesystem_error);
}

// Writes v as four bytes, lowest first; a negative value goes out in two's complement, so -3 gives
// FD FF FF FF.
std::string Le32(std::int32_t v) {
  std::string s(4, '\0');
  for (int i = 0; i < 4; ++i) s[std::size_t(i)] = char(std::uint32_t(v) >> (8 * i));
  return s;
}

// count is the header written to both files, wholeRecords how many whole records follow,
// expectedCount what the count must load as, and expectedFilled how many records must come from
// the file.
struct LoadCase {
  const char* name;
  std::int32_t count;
  std::size_t wholeRecords;
  std::size_t extraBytes;  // a torn record at the end
  std::int32_t expectedCount;
  std::size_t expectedFilled;
};

class LibraryInfoLoad : public ::testing::TestWithParam<LoadCase> {};

TEST_P(LibraryInfoLoad, FillsTheRecordsPresentWithinTheCapacity) {
  const LoadCase& c = GetParam();
  ScratchDir dir;
  TLibrarySignatureTables source;
  FillRecords(source, 9);
  // Both files get the same header count.
  std::string info = Le32(c.count), details = Le32(c.count);
  // Records beyond the source table are zeros; the reader never gets that far.
  auto append = [&](std::string& out, const auto& table, std::size_t records, std::size_t size) {
    const std::size_t n = std::min(records, table.size());
    out.append(reinterpret_cast<const char*>(table.data()), n * size);
    out.append((records - n) * size, '\0');
    out.append(reinterpret_cast<const char*>(table.data() + n), std::min(c.extraBytes, size));
  };
  append(info, source.LibImageInfos, c.wholeRecords, sizeof(LibImageInfo));
  // The detail file never holds more than kLibDetailCapacity records.
  append(details, source.LibImageDetails, std::min<std::size_t>(c.wholeRecords, kLibDetailCapacity),
         sizeof(LibImageDetail));
  WriteText(dir / "LibInfo.cls", info);
  WriteText(dir / "LibInfo_R.cls", details);

  TLibrarySignatureTables t, before;
  // t and before are filled alike, so every record the load does not reach must still equal
  // before's.
  FillRecords(t, 4);
  FillRecords(before, 4);
  LoadLibraryInfo(t, dir.Path());
  EXPECT_EQ(t.LibImageCount, c.expectedCount);
  // The detail count is the loaded count clamped to the detail capacity.
  EXPECT_EQ(t.LibDetailCount, std::min(c.expectedCount, kLibDetailCapacity));
  for (std::size_t k = 0; k < kLibImageCapacity; ++k) {
    const auto& expected = k < c.expectedFilled ? source.LibImageInfos[k] : before.LibImageInfos[k];
    ASSERT_EQ(std::memcmp(&t.LibImageInfos[k], &expected, sizeof(LibImageInfo)), 0) << "record " << k;
  }
  const std::size_t detailFilled = std::min<std::size_t>(c.expectedFilled, kLibDetailCapacity);
  for (std::size_t k = 0; k < kLibDetailCapacity; ++k) {
    const auto& expected = k < detailFilled ? source.LibImageDetails[k] : before.LibImageDetails[k];
    ASSERT_EQ(std::memcmp(&t.LibImageDetails[k], &expected, sizeof(LibImageDetail)), 0) << "detail " << k;
  }
}

// Cases: a count above the records present is kept but only whole records are read; a negative
// count loads as 0 and reads nothing; a huge count is clamped to the capacity; records beyond the
// count are ignored; reading stops at the capacity even when the file holds more.
INSTANTIATE_TEST_SUITE_P(
    Table, LibraryInfoLoad,
    ::testing::Values(LoadCase{"Exact", 3, 3, 0, 3, 3},
                      LoadCase{"ShortWithTornRecord", 5, 2, 100, 5, 2},
                      LoadCase{"CountOnly", 4, 0, 0, 4, 0},
                      LoadCase{"NegativeCount", -3, 2, 0, 0, 0},
                      LoadCase{"HugeCount", 0x7FFFFFFF, 3, 0, kLibImageCapacity, 3},
                      LoadCase{"MoreRecordsThanCount", 2, 4, 0, 2, 2},
                      LoadCase{"BeyondCapacity", 6000, 5100, 0, kLibImageCapacity, kLibImageCapacity},
                      // 4 + 184 * 356 + 28 = 65536: the reader's first chunk ends on the file's end.
                      LoadCase{"EndsOnTheReadChunk", 300, 184, 28, 300, 184}),
    [](const auto& info) { return std::string(info.param.name); });

// A file cut anywhere loads into fresh tables as the whole file would, up to its last
// whole record; every record it does not reach stays all zero bytes.
TEST(LibraryInfoFiles, TruncatedFilesLeaveTheUncoveredRecordsZero) {
  // Every cut must load into fresh tables and leave untouched every record the cut does not fully
  // cover.
  ScratchDir dir;
  TLibrarySignatureTables saved;
  FillRecords(saved, 3);
  saved.LibImageCount = 400;
  saved.LibDetailCount = 20;
  SaveLibraryInfo(saved, dir.Path());
  const std::string info = ReadText(dir / "LibInfo.cls");
  const std::string details = ReadText(dir / "LibInfo_R.cls");
  // Cuts: the count alone, one byte into a record, exactly one record, inside the eighth record,
  // around 65536 bytes, one byte short, and the whole file.
  const std::size_t cuts[] = {4, 5, 4 + 356, 4 + 356 * 7 + 100, 65535, 65536, 65537, info.size() - 1,
                              info.size()};
  const LibImageInfo zeroInfo{};
  const LibImageDetail zeroDetail{};
  for (const std::size_t cut : cuts) {
    // The detail file is cut at ten times the same length, never beyond its size.
    const std::size_t detailCut = std::min(cut * 10, details.size());
    WriteText(dir / "LibInfo.cls", info.substr(0, cut));
    WriteText(dir / "LibInfo_R.cls", details.substr(0, detailCut));
    // make_unique value-initialises the tables, so every record starts as zero bytes.
    const auto t = std::make_unique<TLibrarySignatureTables>();
    LoadLibraryInfo(*t, dir.Path());
    // The count comes from the header and stays 400 however few records follow it.
    EXPECT_EQ(t->LibImageCount, 400) << "cut " << cut;
    EXPECT_EQ(t->LibDetailCount, 20) << "cut " << cut;
    // Only whole records count: a cut at 4 + 356 * 7 + 100 leaves 7.
    const std::size_t infos = (cut - 4) / sizeof(LibImageInfo);
    const std::size_t rotated = (detailCut - 4) / sizeof(LibImageDetail);
    EXPECT_TRUE(SameRecords(t->LibImageInfos, saved.LibImageInfos, infos)) << "cut " << cut;
    EXPECT_TRUE(SameRecords(t->LibImageDetails, saved.LibImageDetails, rotated)) << "cut " << cut;
    for (std::size_t k = infos; k < kLibImageCapacity; ++k)
      ASSERT_EQ(std::memcmp(&t->LibImageInfos[k], &zeroInfo, sizeof zeroInfo), 0) << "cut " << cut << " record " << k;
    for (std::size_t k = rotated; k < kLibDetailCapacity; ++k)
      ASSERT_EQ(std::memcmp(&t->LibImageDetails[k], &zeroDetail, sizeof zeroDetail), 0)
          << "cut " << cut << " detail " << k;
  }
}

TEST(LibraryInfoFiles, MissingOrCountlessFilesRaiseAndChangeNothing) {
  // A valid count of 1 and one record of 0x11 bytes.
  const std::string oneRecord = Le32(1) + std::string(sizeof(LibImageInfo), '\x11');
  const std::string noDetails = Le32(0);
  struct Case {
    const char* name;
    std::optional<std::string> info, details;  // nothing: the file is missing
    const char* failing;
    const char* prefix;
  };
  // A missing file gives "Cannot open file " and a file too short for its count gives "File
  // contains no data or corrupt file ", each followed by the failing path.
  const Case cases[] = {
      {"no info", std::nullopt, noDetails, "LibInfo.cls", "Cannot open file "},
      {"no details", oneRecord, std::nullopt, "LibInfo_R.cls", "Cannot open file "},
      {"two-byte count", std::string("\1\0", 2), noDetails, "LibInfo.cls",
       "File contains no data or corrupt file "},
      {"empty details", oneRecord, std::string(), "LibInfo_R.cls",
       "File contains no data or corrupt file "}};
  for (const Case& c : cases) {
    ScratchDir dir;
    if (c.info) WriteText(dir / "LibInfo.cls", *c.info);
    if (c.details) WriteText(dir / "LibInfo_R.cls", *c.details);
    TLibrarySignatureTables t;
    t.LibImageCount = 42;
    t.LibDetailCount = 7;
    t.LibImageInfos[0].UsageCount = 13;
    try {
      LoadLibraryInfo(t, dir.Path());
      ADD_FAILURE() << c.name << ": no error raised";
    } catch (const TLibraryFileError& e) {
      EXPECT_EQ(std::string(e.what()), c.prefix + (dir / c.failing).string()) << c.name;
    }
    // No case may change the counts or any record.
    EXPECT_EQ(t.LibImageCount, 42) << c.name;
    EXPECT_EQ(t.LibDetailCount, 7) << c.name;
    EXPECT_EQ(t.LibImageInfos[0].UsageCount, 13) << c.name;
  }
}

}  // namespace
}  // namespace tessaro
