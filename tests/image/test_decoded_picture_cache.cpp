// The job's decoded-picture cache: a hit gives the pixels a fresh decode would, at the
// scale the caller's need asks for; the cache never outgrows its limit; a changed file
// is decoded again.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "image/bitmap32.h"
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
