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

// A picture in a cell form has a key of its own for each form: cells of another size
// (a divided cell) make another picture of the file.
std::string FormKeyOf(const std::filesystem::path& file, const TCellPictureForm& form) {
  std::string key = file.native();
  key += "\nform ";
  for (int v : {form.Need.Width, form.Need.Height, form.Keep.Width, form.Keep.Height,
                int(form.Crop), form.AspectWidth, form.AspectHeight, int(form.Grey)}) {
    key += std::to_string(v);
    key += ' ';
  }
  return key;
}

std::shared_ptr<TBitmap32> CopyOf(const TBitmap32& picture) {
  auto copy = std::make_shared<TBitmap32>();
  copy->SetSizeForOverwrite(picture.Width(), picture.Height());
  std::memcpy(copy->Bits(), picture.Bits(), std::size_t(PixelBytes(picture)));
  return copy;
}

}  // namespace

TDecodedPictureCache::TDecodedPictureCache(std::int64_t limitBytes) {
  counts_.LimitBytes = std::max<std::int64_t>(limitBytes, 0);
}

void TDecodedPictureCache::SetCellForm(const TCellPictureForm& form,
                                       std::int64_t expectedPictures) {
  std::lock_guard lock(mutex_);
  hasCellForm_ = true;
  cellForm_ = form;
  expected_ = std::max<std::int64_t>(expectedPictures, 0);
  storedSinceForm_ = 0;
}

bool TDecodedPictureCache::Serve(const std::filesystem::path& file, const std::string& key,
                                 const TEntry& found, TBitmap32& target) {
  const std::shared_ptr<const TBitmap32>& picture = found.Picture;
  // Outside the lock: a stat is a system call.
  std::uintmax_t size = 0;
  std::filesystem::file_time_type time;
  const bool unchanged =
      FileStamp(file, size, time) && size == found.FileSize && time == found.FileTime;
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
  copy.SetSizeForOverwrite(picture->Width(), picture->Height());
  std::memcpy(copy.Bits(), picture->Bits(), std::size_t(PixelBytes(*picture)));
  target.SwapPixels(copy);
  KeepSpareBitmap(copy);
  return true;
}

bool TDecodedPictureCache::Find(const std::filesystem::path& file, TPictureNeed need,
                                TBitmap32& target) {
  TEntry found;
  std::string key;
  {
    std::lock_guard lock(mutex_);
    for (int denominator : {1, 2, 4, 8}) {
      const auto it = entries_.find(KeyOf(file, denominator));
      if (it == entries_.end() || !ServesNeed(it->second.Scale, need)) continue;
      key = it->first;
      found = it->second;
      break;
    }
    if (!found.Picture) return false;
  }
  return Serve(file, key, found, target);
}

bool TDecodedPictureCache::FindForm(const std::filesystem::path& file,
                                    const TCellPictureForm& form, TBitmap32& target) {
  const std::string key = FormKeyOf(file, form);
  TEntry found;
  {
    std::lock_guard lock(mutex_);
    const auto it = entries_.find(key);
    if (it == entries_.end()) return false;
    found = it->second;
  }
  return Serve(file, key, found, target);
}

template <class Make>
void TDecodedPictureCache::Keep(const std::filesystem::path& file, std::string key,
                                const TDecodedScale& scale, std::int64_t boundBytes,
                                Make&& made) {
  auto refuse = [&] {
    std::lock_guard lock(mutex_);
    ++counts_.Refused;
  };
  if (boundBytes <= 0 || boundBytes > counts_.LimitBytes / kLargestShare) return refuse();
  {
    std::lock_guard lock(mutex_);
    if (counts_.Bytes + boundBytes > counts_.LimitBytes) {
      ++counts_.Refused;
      return;
    }
    if (entries_.count(key)) return;  // another thread decoded it too
  }
  TEntry entry;
  if (!FileStamp(file, entry.FileSize, entry.FileTime)) return refuse();
  entry.Scale = scale;
  std::shared_ptr<const TBitmap32> kept = made();
  const std::int64_t bytes = PixelBytes(*kept);
  if (bytes <= 0 || bytes > counts_.LimitBytes / kLargestShare) return refuse();
  entry.Picture = std::move(kept);

  std::lock_guard lock(mutex_);
  if (counts_.Bytes + bytes > counts_.LimitBytes) {
    ++counts_.Refused;
    return;
  }
  if (!entries_.emplace(std::move(key), std::move(entry)).second) return;
  counts_.Bytes += bytes;
  ++counts_.Stored;
}

void TDecodedPictureCache::Store(const std::filesystem::path& file, const TDecodedScale& scale,
                                 const TBitmap32& picture) {
  TCellPictureForm form;
  bool inForm = false;
  std::int64_t formBytes = 0;
  {
    std::lock_guard lock(mutex_);
    inForm = hasCellForm_;
    form = cellForm_;
    formBytes = lastFormBytes_;
    if (inForm && expected_ > 0) {
      // This picture and the rest of the job's, if of its size, fit as decoded.
      const std::int64_t rest = std::max<std::int64_t>(expected_ - storedSinceForm_, 1);
      const std::int64_t bytes = PixelBytes(picture);
      if (bytes <= 0 || rest <= (counts_.LimitBytes - counts_.Bytes) / bytes) inForm = false;
    }
    ++storedSinceForm_;
  }
  // The cells' load decodes at what their need asks, unless every decode is full size.
  if (inForm && ServesNeed(scale, FullSizeDecoding() ? TPictureNeed{} : form.Need)) {
    // The form is only known once made; a library's pictures mostly share a size, so
    // one that would not fit beside the last form kept is refused without the work.
    Keep(file, FormKeyOf(file, form), TDecodedScale{}, std::max<std::int64_t>(formBytes, 1), [&] {
      auto kept = std::make_shared<TBitmap32>();
      MakeCellPictureForm(picture, *kept, form);
      std::lock_guard lock(mutex_);
      lastFormBytes_ = PixelBytes(*kept);
      return std::shared_ptr<const TBitmap32>(std::move(kept));
    });
    return;
  }
  Keep(file, KeyOf(file, scale.Denominator), scale, PixelBytes(picture),
       [&] { return std::shared_ptr<const TBitmap32>(CopyOf(picture)); });
}

void TDecodedPictureCache::StoreForm(const std::filesystem::path& file,
                                     const TCellPictureForm& form, const TBitmap32& picture) {
  {
    // The file kept as decoded at the scale the form was made from gives way to it:
    // the cells, its users from now on, find the form.
    std::lock_guard lock(mutex_);
    const TPictureNeed need = FullSizeDecoding() ? TPictureNeed{} : form.Need;
    for (int denominator : {1, 2, 4, 8}) {
      const auto it = entries_.find(KeyOf(file, denominator));
      if (it == entries_.end() || !ServesNeed(it->second.Scale, need)) continue;
      counts_.Bytes -= PixelBytes(*it->second.Picture);
      --counts_.Stored;  // one picture, counted once
      entries_.erase(it);
    }
  }
  Keep(file, FormKeyOf(file, form), TDecodedScale{}, PixelBytes(picture),
       [&] { return std::shared_ptr<const TBitmap32>(CopyOf(picture)); });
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
