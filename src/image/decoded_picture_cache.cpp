#include "image/decoded_picture_cache.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <system_error>
#include <utility>

#include "image/exif_orientation.h"
#include "image/jpeg_codec.h"

namespace tessaro {
namespace {

std::atomic<std::int64_t> gLimit{kDefaultPictureCacheBytes};
std::mutex gCurrentMutex;
std::shared_ptr<TDecodedPictureCache> gCurrent;  // guarded by gCurrentMutex

constexpr std::int64_t kLargestShare = 8;  // an entry may take an eighth of the limit

std::int64_t PixelBytes(const TBitmap32& b) {
  return std::int64_t(b.Width()) * b.Height() * std::int64_t(sizeof(TColor32));
}

bool FileStamp(const std::filesystem::path& file, std::uintmax_t& size,
               std::filesystem::file_time_type& time) {
  std::error_code ec;
  size = std::filesystem::file_size(file, ec);
  if (ec) return false;
  time = std::filesystem::last_write_time(file, ec);
  return !ec;
}

// A file may be kept at several scales (a preview and a cell need different ones).
std::string KeyOf(const std::filesystem::path& file, int denominator) {
  std::string key = file.native();
  key += '\n';
  key += char('0' + denominator);
  return key;
}

bool ServesNeed(const TDecodedScale& scale, TPictureNeed need) {
  if (!scale.Scalable) return true;
  if (OrientationSwapsAxes(scale.Orientation)) std::swap(need.Width, need.Height);
  return JpegScaleDenominator(scale.StoredWidth, scale.StoredHeight, need) == scale.Denominator;
}

}  // namespace

TDecodedPictureCache::TDecodedPictureCache(std::int64_t limitBytes) {
  counts_.LimitBytes = std::max<std::int64_t>(limitBytes, 0);
}

bool TDecodedPictureCache::Find(const std::filesystem::path& file, TPictureNeed need,
                                TBitmap32& target) {
  std::shared_ptr<const TBitmap32> picture;
  std::uintmax_t keptSize = 0;
  std::filesystem::file_time_type keptTime;
  std::string key;
  {
    std::lock_guard lock(mutex_);
    for (int denominator : {1, 2, 4, 8}) {
      const auto it = entries_.find(KeyOf(file, denominator));
      if (it == entries_.end() || !ServesNeed(it->second.Scale, need)) continue;
      key = it->first;
      picture = it->second.Picture;
      keptSize = it->second.FileSize;
      keptTime = it->second.FileTime;
      break;
    }
    if (!picture) return false;
  }
  // Outside the lock: a stat is a system call.
  std::uintmax_t size = 0;
  std::filesystem::file_time_type time;
  const bool unchanged = FileStamp(file, size, time) && size == keptSize && time == keptTime;
  {
    std::lock_guard lock(mutex_);
    if (!unchanged) {
      const auto it = entries_.find(key);
      if (it != entries_.end() && it->second.Picture == picture) {
        counts_.Bytes -= PixelBytes(*picture);
        entries_.erase(it);
      }
      return false;
    }
    ++counts_.Hits;
  }
  // Through the thread's spare buffer, as a decode would, so loading many pictures
  // into one bitmap still allocates nothing.
  TBitmap32 copy;
  TakeSpareBitmap(copy);
  copy.SetSize(picture->Width(), picture->Height());
  std::memcpy(copy.Bits(), picture->Bits(), std::size_t(PixelBytes(*picture)));
  target.SwapPixels(copy);
  KeepSpareBitmap(copy);
  return true;
}

void TDecodedPictureCache::Store(const std::filesystem::path& file, const TDecodedScale& scale,
                                 const TBitmap32& picture) {
  const std::int64_t bytes = PixelBytes(picture);
  auto refuse = [&] {
    std::lock_guard lock(mutex_);
    ++counts_.Refused;
  };
  if (bytes <= 0 || bytes > counts_.LimitBytes / kLargestShare) return refuse();
  {
    std::lock_guard lock(mutex_);
    if (counts_.Bytes + bytes > counts_.LimitBytes) {
      ++counts_.Refused;
      return;
    }
    if (entries_.count(KeyOf(file, scale.Denominator))) return;  // another thread decoded it too
  }
  TEntry entry;
  if (!FileStamp(file, entry.FileSize, entry.FileTime)) return refuse();
  entry.Scale = scale;
  auto kept = std::make_shared<TBitmap32>();
  kept->SetSize(picture.Width(), picture.Height());
  std::memcpy(kept->Bits(), picture.Bits(), std::size_t(bytes));
  entry.Picture = std::move(kept);

  std::lock_guard lock(mutex_);
  if (counts_.Bytes + bytes > counts_.LimitBytes) {
    ++counts_.Refused;
    return;
  }
  const auto [it, inserted] = entries_.emplace(KeyOf(file, scale.Denominator), std::move(entry));
  (void)it;
  if (!inserted) return;
  counts_.Bytes += bytes;
  ++counts_.Stored;
}

TPictureCacheCounts TDecodedPictureCache::Counts() const {
  std::lock_guard lock(mutex_);
  return counts_;
}

void SetPictureCacheLimit(std::int64_t bytes) { gLimit.store(std::max<std::int64_t>(bytes, 0)); }
std::int64_t PictureCacheLimit() { return gLimit.load(); }

std::shared_ptr<TDecodedPictureCache> CurrentPictureCache() {
  std::lock_guard lock(gCurrentMutex);
  return gCurrent;
}

TPictureCacheScope::TPictureCacheScope() {
  std::lock_guard lock(gCurrentMutex);
  if (gCurrent || PictureCacheLimit() <= 0) {
    cache_ = gCurrent;
    return;
  }
  cache_ = std::make_shared<TDecodedPictureCache>(PictureCacheLimit());
  gCurrent = cache_;
  made_ = true;
}

TPictureCacheScope::~TPictureCacheScope() {
  std::lock_guard lock(gCurrentMutex);
  if (made_ && gCurrent == cache_) gCurrent.reset();
}

TPictureCacheCounts TPictureCacheScope::Counts() const {
  return cache_ ? cache_->Counts() : TPictureCacheCounts{};
}

}  // namespace tessaro
