// Decoded pictures kept for the rest of a job, so a photo decoded for its signature
// is not decoded again for the cells that show it (nor once per page, layer or movie
// frame).
//
// What is kept. Once the job has said what its cells make of a picture (SetCellForm),
// a picture is kept in that form (cut to the cells' aspect, at twice their size and at
// least the signature's reduction, greyed: TCellPictureForm), a fraction of its decoded
// size, when the pictures to come would not all fit as decoded; otherwise, before, or
// for a decode at a scale the cells would not use, it is kept as the decoder delivered
// it (upright, at its DCT scale). Either way a hit gives the pixels a fresh load
// gives: an entry serves a later need only when a fresh load would decode at the same
// scale and, for a form, make the same form of it. A file whose size or modification time changed
// is decoded again.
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
#include "image/cell_picture_form.h"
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

  // What the job's cells make of every picture, and how many pictures the job is
  // about to store (0: not known). Pictures stored from now on that a fresh load for
  // the cells would decode at the same scale are kept in this form, unless the rest of
  // the pictures fits as decoded (then making forms of pictures no cell may use would
  // only cost time; the cells' loads make the form of a picture kept as decoded).
  void SetCellForm(const TCellPictureForm& form, std::int64_t expectedPictures = 0);

  // Copies the kept picture of file into target when it was kept as decoded at the
  // scale need asks for and the file is unchanged; target is untouched otherwise.
  bool Find(const std::filesystem::path& file, TPictureNeed need, TBitmap32& target);
  // Keeps picture, decoded from file at scale, if there is room: in the cell form when
  // one is set and the cells' need decodes at that scale, as it is otherwise.
  void Store(const std::filesystem::path& file, const TDecodedScale& scale,
             const TBitmap32& picture);

  // The same for a picture in a cell form: found only in exactly that form; stored
  // as given (the caller made the form), in place of the file kept as decoded at the
  // scale the form was made from.
  bool FindForm(const std::filesystem::path& file, const TCellPictureForm& form,
                TBitmap32& target);
  void StoreForm(const std::filesystem::path& file, const TCellPictureForm& form,
                 const TBitmap32& picture);

  TPictureCacheCounts Counts() const;

 private:
  struct TEntry {
    std::uintmax_t FileSize = 0;
    std::filesystem::file_time_type FileTime;
    TDecodedScale Scale;  // of a picture kept as decoded
    std::shared_ptr<const TBitmap32> Picture;
  };

  // Copies the entry's picture into target if the file is unchanged (a changed file's
  // entry is dropped).
  bool Serve(const std::filesystem::path& file, const std::string& key, const TEntry& found,
             TBitmap32& target);
  // Keeps picture under key when there is room; made gives the pixels to keep.
  template <class Make>
  void Keep(const std::filesystem::path& file, std::string key, const TDecodedScale& scale,
            std::int64_t boundBytes, Make&& made);

  mutable std::mutex mutex_;
  std::unordered_map<std::string, TEntry> entries_;
  TPictureCacheCounts counts_;
  bool hasCellForm_ = false;
  TCellPictureForm cellForm_;
  std::int64_t lastFormBytes_ = 0;  // the last picture kept in the cell form
  std::int64_t expected_ = 0;       // pictures the job is about to store
  std::int64_t storedSinceForm_ = 0;  // Store calls since SetCellForm
};

// The default limit of a job's cache: 256 MiB, about 340 photos at 1/8 of 12
// megapixels as decoded, about 9,000 library pictures of 200 x 200 in the form of
// cells of 48 x 36 (96 x 73 each).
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
