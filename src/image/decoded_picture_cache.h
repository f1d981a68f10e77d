// Decoded pictures kept for the rest of a job, so a photo decoded for its signature
// is not decoded again for the cells that show it (nor once per page, layer or movie
// frame).
//
// What is kept is exactly what the decoder delivered (upright, at its DCT scale), so a
// hit gives the same pixels as a fresh decode. An entry serves a later need only when
// the decoder would pick the same scale for it; a file whose size or modification
// time changed is decoded again.
//
// Memory. The cache never holds more than its limit. When full it keeps what it has
// and refuses new pictures: a job reads its pictures in long passes (signatures in
// list order, then cells in cell order), where evicting the oldest would throw out
// each picture just before the next pass asks for it. A single picture larger than an
// eighth of the limit is never kept.
//
// Threads. Find and Store may be called from several threads at once; the pixels are
// copied outside the lock.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "image/bitmap32.h"
#include "image/picture_files.h"

namespace tessaro {

struct TPictureCacheCounts {
  std::int64_t Hits = 0;     // loads served from the cache
  std::int64_t Stored = 0;   // pictures kept
  std::int64_t Refused = 0;  // pictures not kept: the cache was full or they were too large
  std::int64_t Bytes = 0;    // pixels held now
  std::int64_t LimitBytes = 0;
};

class TDecodedPictureCache {
 public:
  explicit TDecodedPictureCache(std::int64_t limitBytes);

  // Copies the kept picture of file into target when it was kept at the scale need
  // asks for and the file is unchanged; target is untouched otherwise.
  bool Find(const std::filesystem::path& file, TPictureNeed need, TBitmap32& target);
  // Keeps a copy of picture, decoded from file at scale, if there is room.
  void Store(const std::filesystem::path& file, const TDecodedScale& scale,
             const TBitmap32& picture);

  TPictureCacheCounts Counts() const;

 private:
  struct TEntry {
    std::uintmax_t FileSize = 0;
    std::filesystem::file_time_type FileTime;
    TDecodedScale Scale;
    std::shared_ptr<const TBitmap32> Picture;
  };

  mutable std::mutex mutex_;
  std::unordered_map<std::string, TEntry> entries_;
  TPictureCacheCounts counts_;
};

// The default limit of a job's cache: 256 MiB, about 340 photos at 1/8 of 12
// megapixels.
constexpr std::int64_t kDefaultPictureCacheBytes = std::int64_t(256) << 20;

// Program-wide: the limit of the cache each job makes (the command line's
// --picture-cache MB); 0 makes no cache.
void SetPictureCacheLimit(std::int64_t bytes);
std::int64_t PictureCacheLimit();

// Makes a cache of PictureCacheLimit() that LoadPicture uses while the scope lives
// (none when the limit is 0). A scope made while another lives shares its cache (a
// page drawn inside a render job); the cache lives until its last scope and its last
// user have let it go, whichever thread they are on.
class TPictureCacheScope {
 public:
  TPictureCacheScope();
  ~TPictureCacheScope();
  TPictureCacheScope(const TPictureCacheScope&) = delete;
  TPictureCacheScope& operator=(const TPictureCacheScope&) = delete;

  // Nothing counted when there is no cache.
  TPictureCacheCounts Counts() const;

 private:
  std::shared_ptr<TDecodedPictureCache> cache_;
  bool made_ = false;  // this scope made the cache and takes it away at its end
};

// The cache of the live scopes, or null.
std::shared_ptr<TDecodedPictureCache> CurrentPictureCache();

}  // namespace tessaro
