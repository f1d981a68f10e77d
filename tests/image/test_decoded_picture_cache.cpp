// The job's decoded-picture cache: a hit gives the pixels a fresh decode would, at the
// scale the caller's need asks for; the cache never outgrows its limit; a changed file
// is decoded again.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "image/bitmap32.h"
#include "image/cell_picture_form.h"
#include "image/decoded_picture_cache.h"
#include "image/jpeg_codec.h"
#include "image/parallel_for.h"
#include "image/picture_files.h"
#include "picture_fixtures.h"
#include "support/photo_format_files.h"

using namespace tessaro;
using namespace tessaro::fixtures;

namespace {

// Restores the program-wide limit a test changed.
struct LimitGuard {
  std::int64_t saved = PictureCacheLimit();
  ~LimitGuard() { SetPictureCacheLimit(saved); }
};

// "p<i><ext>", appended piecewise: GCC 12 warns falsely (-Wrestrict) on "p" + std::string.
std::string NumberedName(int i, const char* ext) {
  std::string name = "p";
  name += std::to_string(i);
  name += ext;
  return name;
}

TBitmap32 FreshDecode(const std::filesystem::path& file, TPictureNeed need) {
  EXPECT_EQ(CurrentPictureCache(), nullptr);
  TBitmap32 picture;
  EXPECT_EQ(LoadPicture(picture, file, need), TPictureLoad::Decoded);
  return picture;
}

}  // namespace

TEST(DecodedPictureCache, ServesANeedOnlyAtTheScaleAFreshDecodeWouldUse) {
  struct Case {
    const char* name;
    int width, height, orientation;
    std::string format;  // "jpg" or a format of photo_format_files.h
    TPictureNeed first, second;
    int hits;       // after the second load
    int hitsAgain;  // after loading at both needs once more
  } cases[] = {
      // 640 x 480 for 64 x 64 is decoded at 1/2 (a quarter is 120 high, below 128).
      {"same need", 640, 480, 1, "jpg", {64, 64}, {64, 64}, 1, 3},
      {"larger need, same scale", 640, 480, 1, "jpg", {64, 64}, {100, 100}, 1, 3},
      {"need beyond the kept scale", 1280, 960, 1, "jpg", {64, 64}, {200, 200}, 0, 2},
      // Full size is what is drawn 1:1: never kept, never served.
      {"full size after a scaled decode", 640, 480, 1, "jpg", {64, 64}, {}, 0, 1},
      {"scaled after a full decode", 640, 480, 1, "jpg", {}, {64, 64}, 0, 1},
      // Stored 512 x 256 on its side: the need is turned to the stored axes first.
      {"turned, same scale", 512, 256, 6, "jpg", {64, 128}, {64, 64}, 1, 3},
      {"turned, axes matter", 512, 256, 6, "jpg", {64, 128}, {128, 64}, 0, 2},
      // PNG decodes at full size whatever the need, so any reduced need is served.
      {"full-size format", 320, 240, 1, "png", {64, 64}, {200, 200}, 1, 3},
  };
  LimitGuard limit;
  SetPictureCacheLimit(std::int64_t(64) << 20);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    const auto file = dir / ("p." + c.format);
    const TBitmap32 source = Noise(c.width, c.height, 7, true);
    if (c.format == "jpg")
      SaveJpeg(source, file, 90, false, c.orientation);
    else
      testing_support::SavePhotoFormat(source, file, c.format);
    const TBitmap32 expected = FreshDecode(file, c.second);

    TPictureCacheScope scope;
    TBitmap32 first, second;
    ASSERT_EQ(LoadPicture(first, file, c.first), TPictureLoad::Decoded);
    ASSERT_EQ(LoadPicture(second, file, c.second), TPictureLoad::Decoded);
    EXPECT_EQ(scope.Counts().Hits, c.hits);
    EXPECT_TRUE(SamePixels(second, expected));
    // A miss at a reduced size keeps the second scale as well: both are served from now on.
    TBitmap32 again;
    ASSERT_EQ(LoadPicture(again, file, c.second), TPictureLoad::Decoded);
    ASSERT_EQ(LoadPicture(again, file, c.first), TPictureLoad::Decoded);
    EXPECT_EQ(scope.Counts().Hits, c.hitsAgain);
    EXPECT_TRUE(SamePixels(again, first));
  }
}

TEST(DecodedPictureCache, StaysWithinItsLimit) {
  ScratchDir dir;
  const int kPictures = 15;
  std::vector<std::filesystem::path> files;
  for (int i = 0; i < kPictures; ++i) {
    files.push_back(dir / NumberedName(i, ".bmp"));
    Noise(32, 32, std::uint64_t(i), true).SaveToFile(files.back());
  }
  const auto large = dir / "large.bmp";
  Noise(128, 128, 99, true).SaveToFile(large);

  constexpr std::int64_t kPictureBytes = 32 * 32 * 4;
  TDecodedPictureCache cache(10 * kPictureBytes);  // room for ten; one may take 5,120 bytes
  auto load = [&](const std::filesystem::path& file) {
    TBitmap32 picture;
    if (cache.Find(file, {}, picture)) return picture;
    EXPECT_EQ(LoadPicture(picture, file), TPictureLoad::Decoded);
    cache.Store(file, TDecodedScale{}, picture);
    return picture;
  };
  for (const auto& file : files) load(file);
  load(large);  // 64 KiB: more than an eighth of the limit
  TPictureCacheCounts c = cache.Counts();
  EXPECT_EQ(c.Stored, 10);
  EXPECT_EQ(c.Refused, 6);
  EXPECT_EQ(c.Bytes, 10 * kPictureBytes);
  EXPECT_LE(c.Bytes, c.LimitBytes);

  // The first ten stay (a later pass over the list finds them); the rest are decoded.
  for (int i = 0; i < kPictures; ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(SamePixels(load(files[std::size_t(i)]), Noise(32, 32, std::uint64_t(i), true)));
  }
  c = cache.Counts();
  EXPECT_EQ(c.Hits, 10);
  EXPECT_EQ(c.Bytes, 10 * kPictureBytes);

  TDecodedPictureCache none(0);
  TBitmap32 picture = load(files[0]);
  none.Store(files[0], TDecodedScale{}, picture);
  EXPECT_FALSE(none.Find(files[0], {}, picture));
  EXPECT_EQ(none.Counts().Bytes, 0);
}

TEST(DecodedPictureCache, AChangedFileIsDecodedAgain) {
  ScratchDir dir;
  const auto file = dir / "p.bmp";
  TDecodedPictureCache cache(std::int64_t(1) << 20);
  struct Change {
    const char* name;
    TBitmap32 picture;  // written over the file
    bool keepTime;      // the modification time set back to the kept one
  } changes[] = {
      {"same size, new time", Noise(32, 32, 2, true), false},
      {"new size, same time", Noise(40, 32, 3, true), true},
  };
  Noise(32, 32, 1, true).SaveToFile(file);
  for (const Change& c : changes) {
    SCOPED_TRACE(c.name);
    TBitmap32 kept;
    ASSERT_EQ(LoadPicture(kept, file), TPictureLoad::Decoded);
    cache.Store(file, TDecodedScale{}, kept);
    const auto time = std::filesystem::last_write_time(file);
    c.picture.SaveToFile(file);
    std::filesystem::last_write_time(file, c.keepTime ? time : time + std::chrono::seconds(2));

    TBitmap32 found;
    EXPECT_FALSE(cache.Find(file, {}, found));
    EXPECT_TRUE(found.Empty());
    EXPECT_EQ(cache.Counts().Bytes, 0);  // the stale picture is let go
  }
  // A file gone since it was kept is not served either.
  TBitmap32 kept;
  ASSERT_EQ(LoadPicture(kept, file), TPictureLoad::Decoded);
  cache.Store(file, TDecodedScale{}, kept);
  std::filesystem::remove(file);
  TBitmap32 found;
  EXPECT_FALSE(cache.Find(file, {}, found));
  EXPECT_EQ(cache.Counts().Bytes, 0);
}

TEST(DecodedPictureCache, OneCachePerJobScope) {
  LimitGuard limit;
  SetPictureCacheLimit(std::int64_t(8) << 20);
  EXPECT_EQ(CurrentPictureCache(), nullptr);
  {
    TPictureCacheScope job;
    const std::shared_ptr<TDecodedPictureCache> cache = CurrentPictureCache();
    ASSERT_NE(cache, nullptr);
    EXPECT_EQ(cache->Counts().LimitBytes, std::int64_t(8) << 20);
    {
      TPictureCacheScope step;  // a page drawn inside the job
      EXPECT_EQ(CurrentPictureCache(), cache);
    }
    EXPECT_EQ(CurrentPictureCache(), cache);
  }
  EXPECT_EQ(CurrentPictureCache(), nullptr);

  // A scope that outlives the one that made the cache (another thread's job) keeps
  // the cache alive for itself.
  ScratchDir dir;
  const auto file = dir / "p.bmp";
  Noise(16, 16, 3, true).SaveToFile(file);
  auto maker = std::make_unique<TPictureCacheScope>();
  const TPictureCacheScope sharer;
  TBitmap32 picture;
  ASSERT_EQ(LoadPicture(picture, file, kSignatureNeed), TPictureLoad::Decoded);
  maker.reset();
  EXPECT_EQ(CurrentPictureCache(), nullptr);
  EXPECT_EQ(sharer.Counts().Stored, 1);

  SetPictureCacheLimit(0);
  TPictureCacheScope off;
  EXPECT_EQ(CurrentPictureCache(), nullptr);
  EXPECT_EQ(off.Counts().Hits, 0);
}

TEST(DecodedPictureCache, ThreadsGetTheSamePixelsAsAFreshDecode) {
  ScratchDir dir;
  constexpr int kFiles = 8, kRounds = 4;
  std::vector<std::filesystem::path> files;
  std::vector<TBitmap32> expected;
  for (int i = 0; i < kFiles; ++i) {
    files.push_back(dir / NumberedName(i, ".jpg"));
    SaveJpeg(Noise(300 + 7 * i, 200 + 5 * i, std::uint64_t(i), true), files.back(), 90, false);
    expected.push_back(FreshDecode(files.back(), kSignatureNeed));
  }
  LimitGuard limit;
  SetPictureCacheLimit(std::int64_t(16) << 20);
  TPictureCacheScope scope;
  std::atomic<int> wrong{0};
  ParallelFor(kFiles * kRounds, 2, 1, [&](std::int64_t b, std::int64_t e) {
    for (std::int64_t k = b; k < e; ++k) {
      TBitmap32 picture;
      const std::size_t i = std::size_t(k % kFiles);
      if (LoadPicture(picture, files[i], kSignatureNeed) != TPictureLoad::Decoded ||
          !SamePixels(picture, expected[i]))
        ++wrong;
    }
  });
  EXPECT_EQ(wrong.load(), 0);
  const TPictureCacheCounts c = scope.Counts();
  EXPECT_EQ(c.Stored, kFiles);
  // Two threads may decode one picture at once before either has kept it.
  EXPECT_GE(c.Hits, kFiles * kRounds - 2 * kFiles);
}

// ---- Pictures kept in the form the cells use ------------------------------------------

namespace {

std::int64_t PixelBytesOf(const TBitmap32& b) { return std::int64_t(b.Width()) * b.Height() * 4; }

TBitmap32 FreshForm(const std::filesystem::path& file, const TCellPictureForm& form) {
  EXPECT_EQ(CurrentPictureCache(), nullptr);
  TBitmap32 picture;
  EXPECT_EQ(LoadPictureInForm(picture, file, form), TPictureLoad::Decoded);
  return picture;
}

// count library pictures of 200 x 200 (JPEG, each its own noise) in dir.
std::vector<std::filesystem::path> LibraryPictures(const ScratchDir& dir, int count) {
  std::vector<std::filesystem::path> files;
  for (int i = 0; i < count; ++i) {
    files.push_back(dir / NumberedName(i, ".jpg"));
    SaveJpeg(Noise(200, 200, std::uint64_t(i), true), files.back(), 90, false);
  }
  return files;
}

// Each file decoded as for its signature and handed to the cache, in the list's order.
void StoreSignatureDecodes(TDecodedPictureCache& cache,
                           const std::vector<std::filesystem::path>& files) {
  for (const auto& file : files) {
    TBitmap32 picture;
    TDecodedScale scale;
    ASSERT_EQ(DecodePicture(picture, file, kSignatureNeed, &scale), TPictureLoad::Decoded);
    cache.Store(file, scale, picture);
  }
}

TCellPictureForm Form(int need, bool crop, int aspectW, int aspectH, bool grey) {
  TCellPictureForm form;
  form.Need = {need, need};
  form.Keep = {2 * need, 2 * need};
  form.Crop = crop;
  form.AspectWidth = aspectW;
  form.AspectHeight = aspectH;
  form.Grey = grey;
  return form;
}

}  // namespace

TEST(DecodedPictureCache, ASignatureLoadKeepsTheCellFormAFreshLoadMakes) {
  struct Case {
    const char* name;
    int width, height, orientation;
    std::string format;
    TCellPictureForm form;
    bool keptInForm;  // else the signature's decode is kept as it is
  } cases[] = {
      // 400 x 400 decodes at 1/2 for the signature and for cells needing 64: cut to
      // 200 x 150, brought down to 171 x 128.
      {"cut and reduced", 400, 400, 1, "jpg", Form(64, true, 48, 36, false), true},
      {"greyed, not cut", 300, 200, 1, "png", Form(64, false, 0, 0, true), true},
      {"turned photo", 512, 256, 6, "jpg", Form(64, true, 1, 1, true), true},
      {"too small to reduce", 100, 80, 1, "jpg", Form(64, true, 4, 3, false), true},
      {"nothing to cut or reduce", 100, 80, 1, "png", Form(64, false, 0, 0, false), true},
      // The signature decodes 1280 x 960 at 1/4, cells needing 200 at 1/2.
      {"cells at another scale", 1280, 960, 1, "jpg", Form(200, true, 4, 3, false), false},
  };
  LimitGuard limit;
  SetPictureCacheLimit(std::int64_t(64) << 20);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    std::string name = "p.";  // appended: GCC 12 warns falsely (-Wrestrict) on "p." + std::string
    name += c.format;
    const auto file = dir / name;
    const TBitmap32 source = Noise(c.width, c.height, 11, true);
    if (c.format == "jpg")
      SaveJpeg(source, file, 90, false, c.orientation);
    else
      testing_support::SavePhotoFormat(source, file, c.format);
    const TBitmap32 expected = FreshForm(file, c.form);
    const TBitmap32 signatureExpected = FreshDecode(file, kSignatureNeed);

    TPictureCacheScope scope;
    CurrentPictureCache()->SetCellForm(c.form);
    TBitmap32 signature, cell, again;
    ASSERT_EQ(LoadPicture(signature, file, kSignatureNeed), TPictureLoad::Decoded);
    EXPECT_TRUE(SamePixels(signature, signatureExpected));  // the signature is not touched
    EXPECT_EQ(scope.Counts().Bytes, PixelBytesOf(c.keptInForm ? expected : signature));

    ASSERT_EQ(LoadPictureInForm(cell, file, c.form), TPictureLoad::Decoded);
    EXPECT_EQ(scope.Counts().Hits, c.keptInForm ? 1 : 0);
    EXPECT_TRUE(SamePixels(cell, expected));
    // Made by the cells' load when the signature's was of no use: served from now on.
    ASSERT_EQ(LoadPictureInForm(again, file, c.form), TPictureLoad::Decoded);
    EXPECT_EQ(scope.Counts().Hits, c.keptInForm ? 2 : 1);
    EXPECT_TRUE(SamePixels(again, expected));
  }
}

TEST(DecodedPictureCache, AFormServesOnlyThatForm) {
  ScratchDir dir;
  const auto file = dir / "p.jpg";
  SaveJpeg(Noise(400, 300, 5, true), file, 90, false);
  const TCellPictureForm kept = Form(64, true, 48, 36, false);
  struct Other {
    const char* name;
    TCellPictureForm form;
  } others[] = {
      {"larger need", Form(70, true, 48, 36, false)},
      {"not cut", Form(64, false, 48, 36, false)},
      {"other aspect", Form(64, true, 36, 48, false)},
      {"greyed", Form(64, true, 48, 36, true)},
  };
  LimitGuard limit;
  SetPictureCacheLimit(std::int64_t(64) << 20);
  for (const Other& o : others) {
    SCOPED_TRACE(o.name);
    const TBitmap32 expected = FreshForm(file, o.form);
    TPictureCacheScope scope;
    CurrentPictureCache()->SetCellForm(kept);
    TBitmap32 picture;
    ASSERT_EQ(LoadPicture(picture, file, kSignatureNeed), TPictureLoad::Decoded);
    ASSERT_EQ(LoadPictureInForm(picture, file, o.form), TPictureLoad::Decoded);
    EXPECT_EQ(scope.Counts().Hits, 0);
    EXPECT_TRUE(SamePixels(picture, expected));
  }
  // A damaged file leaves the target as it was, as LoadPicture does.
  const auto damaged = dir / "damaged.jpg";
  {
    std::ofstream out(damaged, std::ios::binary);
    out << "\xFF\xD8 not a picture \xFF\xD9";
  }
  TBitmap32 untouched = Noise(8, 8, 1, true);
  EXPECT_EQ(LoadPictureInForm(untouched, damaged, kept), TPictureLoad::Damaged);
  EXPECT_TRUE(SamePixels(untouched, Noise(8, 8, 1, true)));
  EXPECT_EQ(LoadPictureInForm(untouched, dir / "none.jpg", kept), TPictureLoad::Missing);
}

TEST(DecodedPictureCache, TheCellFormHoldsMorePicturesInTheSameLimit) {
  ScratchDir dir;
  constexpr int kPictures = 20;
  const std::vector<std::filesystem::path> files = LibraryPictures(dir, kPictures);
  // Room for eight decoded library pictures of 200 x 200; cells of 48 x 36 need them
  // at 171 x 128.
  constexpr std::int64_t kDecodedBytes = 200 * 200 * 4, kFormBytes = 171 * 128 * 4;
  const TCellPictureForm form = Form(64, true, 48, 36, false);
  for (const bool inForm : {false, true}) {
    SCOPED_TRACE(inForm ? "in the cell form" : "as decoded");
    TDecodedPictureCache cache(8 * kDecodedBytes);
    if (inForm) cache.SetCellForm(form, kPictures);
    ASSERT_NO_FATAL_FAILURE(StoreSignatureDecodes(cache, files));
    const TPictureCacheCounts c = cache.Counts();
    const std::int64_t each = inForm ? kFormBytes : kDecodedBytes;
    EXPECT_EQ(c.Stored, 8 * kDecodedBytes / each);
    EXPECT_EQ(c.Refused, kPictures - c.Stored);
    EXPECT_EQ(c.Bytes, c.Stored * each);
    // The first pictures of the list are the ones kept, in the form asked for.
    TBitmap32 picture;
    EXPECT_EQ(cache.FindForm(files[0], form, picture), inForm);
    EXPECT_EQ(cache.Find(files[0], kSignatureNeed, picture), !inForm);
    EXPECT_FALSE(cache.FindForm(files[kPictures - 1], form, picture));
  }
}

TEST(DecodedPictureCache, AListThatFitsAsDecodedIsKeptAsDecoded) {
  ScratchDir dir;
  constexpr int kPictures = 12;
  const std::vector<std::filesystem::path> files = LibraryPictures(dir, kPictures);
  constexpr std::int64_t kDecodedBytes = 200 * 200 * 4, kFormBytes = 171 * 128 * 4;
  struct Case {
    const char* name;
    std::int64_t limit;
    int expected;    // pictures the job announces
    int asDecoded;   // pictures kept as decoded, the others in the cells' form
  } cases[] = {
      {"all fit as decoded", 12 * kDecodedBytes, kPictures, 12},
      {"not known how many", 12 * kDecodedBytes, 0, 0},
      // Forms until the rest fits as decoded: after k forms, 12 - k decoded pictures
      // need (12 - k) * 160,000 <= 1,600,000 - k * 87,552 bytes, from k = 5 on.
      {"the rest fits after a few forms", 10 * kDecodedBytes, kPictures, 7},
  };
  const TCellPictureForm form = Form(64, true, 48, 36, false);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TDecodedPictureCache cache(c.limit);
    cache.SetCellForm(form, c.expected);
    ASSERT_NO_FATAL_FAILURE(StoreSignatureDecodes(cache, files));
    const TPictureCacheCounts counts = cache.Counts();
    EXPECT_EQ(counts.Stored, kPictures);
    EXPECT_EQ(counts.Bytes, c.asDecoded * kDecodedBytes + (kPictures - c.asDecoded) * kFormBytes);
    TBitmap32 picture;
    EXPECT_EQ(cache.Find(files.back(), kSignatureNeed, picture), c.asDecoded > 0);
    EXPECT_EQ(cache.FindForm(files.front(), form, picture), c.asDecoded < kPictures);
  }
}

TEST(DecodedPictureCache, AFormTakesThePlaceOfThePictureItIsMadeFrom) {
  ScratchDir dir;
  const auto file = dir / "p.jpg";
  SaveJpeg(Noise(400, 300, 3, true), file, 90, false);
  const TCellPictureForm form = Form(64, true, 48, 36, false);
  LimitGuard limit;
  SetPictureCacheLimit(std::int64_t(64) << 20);
  const TBitmap32 expected = FreshForm(file, form);
  TPictureCacheScope scope;
  TBitmap32 decoded, cell;
  ASSERT_EQ(LoadPicture(decoded, file, kSignatureNeed), TPictureLoad::Decoded);  // no form set
  ASSERT_EQ(LoadPictureInForm(cell, file, form), TPictureLoad::Decoded);
  EXPECT_TRUE(SamePixels(cell, expected));
  TPictureCacheCounts c = scope.Counts();
  EXPECT_EQ(c.Hits, 1);
  EXPECT_EQ(c.Stored, 1);
  EXPECT_EQ(c.Bytes, PixelBytesOf(expected));
  EXPECT_FALSE(CurrentPictureCache()->Find(file, kSignatureNeed, decoded));
  // A form of another scale leaves the decoded picture it was not made from.
  TCellPictureForm larger = form;
  larger.Need = {200, 150};  // decodes 400 x 300 at full size, the signature at 1/2
  ASSERT_EQ(LoadPicture(decoded, file, kSignatureNeed), TPictureLoad::Decoded);
  ASSERT_EQ(LoadPictureInForm(cell, file, larger), TPictureLoad::Decoded);
  c = scope.Counts();
  EXPECT_EQ(c.Stored, 3);
  EXPECT_TRUE(CurrentPictureCache()->Find(file, kSignatureNeed, decoded));
}
