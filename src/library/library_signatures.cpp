// The signature tables: computing them (serially or on worker threads) and their files.
#include "library/library_signatures.h"

#include <array>
#include <chrono>
#include <cstring>
#include <exception>
#include <fstream>
#include <thread>

#include "core/file_io.h"
#include "image/image_functions.h"
#include "image/parallel_for.h"
#include "library/app_state.h"
#include "library/library_internal.h"

namespace tessaro {

namespace {

using TRotatedSignatures = std::array<ImageSignature, kRotationSteps>;

constexpr int kMaxWorkers = 8;
constexpr auto kSafeModePause = std::chrono::milliseconds(100);

struct TRun {
  TLibrarySignatureTables& tables;
  const std::vector<std::string>& list;
  int count = 0;      // pictures reported against (the list, cut to the table's capacity)
  int described = 0;  // pictures given signatures: count, or the first 1000 with rotation
  bool rotated = false;
  TColor32 fill = clBlack32;
  IJobProgress& progress;

  void Report(int k) const {
    progress.SetDetail(" Done Images:" + std::to_string(k) + "/" + std::to_string(count));
    // One picture has no range to divide; it is all the work there is.
    progress.SetPercent(count == 1 ? 100 : int(std::int64_t(k) * 100 / (count - 1)));
    progress.ProcessMessages();
  }
};

// The signatures of one picture: upright, and with rotation at the 24 angles.
void Describe(const TRun& run, const TBitmap32& picture, TBitmap32& turned,
              ImageSignature& upright, ImageSignature* rotated) {
  ComputeSignature(picture, upright);
  if (!run.rotated) return;
  for (int i = 0; i < kRotationSteps; ++i) {
    RotateBitmap(picture, turned, 15 * i, run.fill);
    ComputeSignature(turned, rotated[i]);
  }
}

bool LoadIfFile(TBitmap32& target, const std::string& file) {
  // A FIFO or device in the list would block the loader; it is no picture anyway.
  return libinternal::IsRegularFile(file) &&
         LoadPicture(target, file, kSignatureNeed) == TPictureLoad::Decoded;
}

// A picture that did not decode: marked, with zero signatures, so that nothing of
// another picture stands in for it.
void MarkUndecodable(const TRun& run, std::size_t k) {
  LibImageInfo& info = run.tables.LibImageInfos[k];
  info.Undecodable = 1;
  info.Signature = ImageSignature{};
  if (run.rotated)
    std::fill(std::begin(run.tables.LibImageDetails[k].Rotated),
              std::end(run.tables.LibImageDetails[k].Rotated), ImageSignature{});
}

// The reference: one work bitmap for the whole run.
int RunSerial(const TRun& run) {
  const bool safe = run.tables.SafeModeRendering != 0;
  TBitmap32 work, turned;
  int undecoded = 0;
  for (int k = 0; k < run.described; ++k) {
    if (safe) std::this_thread::sleep_for(kSafeModePause);
    const bool decoded = LoadIfFile(work, run.list[std::size_t(k)]);
    if (safe) std::this_thread::sleep_for(kSafeModePause);
    LibImageInfo& info = run.tables.LibImageInfos[std::size_t(k)];
    if (decoded) {
      info.Undecodable = 0;
      Describe(run, work, turned, info.Signature,
               run.rotated ? run.tables.LibImageDetails[std::size_t(k)].Rotated : nullptr);
    } else {
      ++undecoded;
      MarkUndecodable(run, std::size_t(k));
    }
    info.UsageCount = 0;
    run.Report(k);
  }
  return undecoded;
}

// Decodes file into picture; false when it did not decode (picture then holds an
// earlier picture or nothing). The picture is not emptied first: its buffer goes back
// to the decoder as the spare for the next picture, which then allocates nothing.
bool DecodeFresh(const std::string& file, TBitmap32& picture) {
  if (!libinternal::IsRegularFile(file)) return false;
  return LoadPicture(picture, file, kSignatureNeed) == TPictureLoad::Decoded;
}

// Workers decode and describe a batch of pictures into per-index slots; then the
// calling thread takes the slots in index order and alone writes the tables and reports (no worker runs while the message pump may let
// a window read them).
int RunParallel(const TRun& run, int workers) {
  int undecoded = 0;
  enum : std::uint8_t { kDecoded, kUndecoded, kFailed };
  const std::size_t n = std::size_t(run.described);
  // Enough pictures per batch to keep every worker busy, few enough that progress
  // and the message pump come every few pictures per thread.
  constexpr std::size_t kPerChunk = 4;
  const std::size_t batch = std::size_t(workers) * kPerChunk;
  std::vector<std::uint8_t> state(batch);
  std::vector<std::exception_ptr> errors(batch);
  std::vector<ImageSignature> upright(batch);
  std::vector<TRotatedSignatures> rotated(run.rotated ? batch : 0);
  struct TScratch {
    TBitmap32 picture, turned;
  };
  std::vector<TScratch> scratch(static_cast<std::size_t>(workers));  // one per chunk of a batch

  TWorkerPool pool(workers);
  for (std::size_t first = 0; first < n; first += batch) {
    const std::size_t count = std::min(batch, n - first);
    pool.ForChunks(std::int64_t(count), kPerChunk, [&](std::int64_t b, std::int64_t e) {
      TScratch& s = scratch[std::size_t(b) / kPerChunk];
      for (std::int64_t i = b; i < e; ++i) {
        const std::size_t slot = std::size_t(i);
        state[slot] = kUndecoded;
        try {
          if (DecodeFresh(run.list[first + slot], s.picture)) {
            Describe(run, s.picture, s.turned, upright[slot],
                     run.rotated ? rotated[slot].data() : nullptr);
            state[slot] = kDecoded;
          }
        } catch (...) {
          errors[slot] = std::current_exception();
          state[slot] = kFailed;
        }
      }
    });
    for (std::size_t slot = 0; slot < count; ++slot) {
      const std::size_t k = first + slot;
      if (state[slot] == kFailed) std::rethrow_exception(errors[slot]);
      LibImageInfo& info = run.tables.LibImageInfos[k];
      if (state[slot] == kDecoded) {
        info.Undecodable = 0;
        info.Signature = upright[slot];
        if (run.rotated)
          std::copy(rotated[slot].begin(), rotated[slot].end(), run.tables.LibImageDetails[k].Rotated);
      } else {
        ++undecoded;
        MarkUndecodable(run, k);
      }
      info.UsageCount = 0;
      run.Report(int(k));
    }
  }
  return undecoded;
}

int Run(const TRun& run, int workers) {
  if (run.tables.SafeModeRendering) workers = 1;  // its pauses leave the machine to the user
  workers = std::min(ParallelThreadCount(workers, run.described), kMaxWorkers);
  return workers <= 1 ? RunSerial(run) : RunParallel(run, workers);
}

int CountWithinCapacity(const std::vector<std::string>& list) {
  return int(std::min<std::size_t>(list.size(), kLibImageCapacity));
}

}  // namespace

int ComputeLibrarySignatures(TLibrarySignatureTables& tables,
                             const std::vector<std::string>& pictureList,
                             IJobProgress& progress, int workers) {
  if (pictureList.empty()) return 0;
  const int count = CountWithinCapacity(pictureList);
  tables.LibImageCount = count;
  tables.Unreadable.clear();
  return Run(TRun{tables, pictureList, count, count, false, clBlack32, progress}, workers);
}

int ComputeLibrarySignaturesRotated(TLibrarySignatureTables& tables,
                                    const std::vector<std::string>& pictureList,
                                    TCanvasColor borderColor, IJobProgress& progress,
                                    int workers) {
  if (pictureList.empty()) return 0;
  const int count = CountWithinCapacity(pictureList);
  const int n = std::min(count, kMaxRotatedPictures);
  tables.LibImageCount = count;
  tables.LibDetailCount = n;
  tables.Unreadable.clear();
  for (int k = n; k < count; ++k) {
    tables.LibImageInfos[std::size_t(k)].Undecodable = 0;
    tables.LibImageInfos[std::size_t(k)].UsageCount = 0;
    tables.LibImageInfos[std::size_t(k)].Signature = ImageSignature{};
  }
  return Run(TRun{tables, pictureList, count, n, true, CanvasToColor32(borderColor), progress},
             workers);
}

bool PictureLeftOut(const TLibrarySignatureTables& tables, std::int32_t picture) {
  if (picture < 0 || picture >= kLibImageCapacity) return true;
  if (tables.LibImageInfos[std::size_t(picture)].Undecodable != 0) return true;
  return std::size_t(picture) < tables.Unreadable.size() &&
         tables.Unreadable[std::size_t(picture)] != 0;
}

std::int32_t UndecodableCount(const TLibrarySignatureTables& tables) {
  const std::int32_t n = std::clamp<std::int32_t>(tables.LibImageCount, 0, kLibImageCapacity);
  std::int32_t count = 0;
  for (std::int32_t k = 0; k < n; ++k) count += tables.LibImageInfos[std::size_t(k)].Undecodable != 0;
  return count;
}

int ComputeLibrarySignatures(TAppState& state, IJobProgress& progress) {
  return ComputeLibrarySignatures(state.Library, state.RenderCellImgList, progress);
}

int ComputeLibrarySignaturesRotated(TAppState& state, IJobProgress& progress) {
  return ComputeLibrarySignaturesRotated(state.Library, state.RenderCellImgList,
                                  state.CurrentProject.BorderColor, progress);
}

// ---- Files -------------------------------------------------------------------------

namespace {

void PutLe32(char* p, std::int32_t v) {
  const auto u = std::uint32_t(v);
  for (int i = 0; i < 4; ++i) p[i] = char(std::uint8_t(u >> (8 * i)));
}

std::int32_t GetLe32(const char* p) {
  std::uint32_t u = 0;
  for (int i = 0; i < 4; ++i) u |= std::uint32_t(std::uint8_t(p[i])) << (8 * i);
  return std::int32_t(u);
}

// The records are packed little-endian byte images (asserted in the header), so the
// file holds exactly their bytes.
template <class Record, std::size_t N>
std::string FileImage(std::int32_t count, const TFixedTable<Record, N>& table) {
  const std::size_t n = std::size_t(std::clamp<std::int64_t>(count, 0, std::int64_t(N)));
  std::string out(4 + n * sizeof(Record), '\0');
  PutLe32(out.data(), std::int32_t(n));
  std::memcpy(out.data() + 4, table.data(), n * sizeof(Record));
  return out;
}

// At most maxBytes from the start of file: what lies beyond the table's capacity is
// never needed, however large the file. The buffer grows with what the file holds
// (its size is only the first guess), so a short file costs only its own bytes, not
// the tables' full 10 MB.
std::string ReadPrefix(const std::filesystem::path& file, std::size_t maxBytes) {
  if (!libinternal::IsRegularFile(file)) throw TLibraryFileError(libinternal::CannotOpenText(file));
  std::ifstream in(file, std::ios::binary);
  if (!in) throw TLibraryFileError(libinternal::CannotOpenText(file));
  constexpr std::size_t kMinChunk = 64 * 1024;
  std::error_code sizeError;
  const std::uintmax_t sizeGuess = std::filesystem::file_size(file, sizeError);
  std::size_t chunk = sizeError ? kMinChunk : std::size_t(std::min<std::uintmax_t>(sizeGuess, maxBytes));
  std::string bytes;
  while (bytes.size() < maxBytes) {
    chunk = std::min(std::max(chunk, kMinChunk), maxBytes - bytes.size());
    const std::size_t old = bytes.size();
    bytes.resize(old + chunk);
    in.read(bytes.data() + old, std::streamsize(chunk));
    bytes.resize(old + std::size_t(in.gcount()));
    if (std::size_t(in.gcount()) < chunk) break;  // end of file, or an error checked below
    chunk = kMinChunk;  // all that was expected came: probe whether the file grew since
  }
  if (in.bad()) throw TLibraryFileError(libinternal::CannotOpenText(file));
  if (bytes.size() < 4) throw TLibraryFileError(libinternal::CorruptFileText(file));
  return bytes;
}

template <class Record, std::size_t N>
void ApplyFileImage(const std::string& bytes, std::int32_t& count, TFixedTable<Record, N>& table) {
  const std::int32_t n = std::clamp<std::int32_t>(GetLe32(bytes.data()), 0, std::int32_t(N));
  const std::size_t present = std::min<std::size_t>(std::size_t(n), (bytes.size() - 4) / sizeof(Record));
  std::memcpy(table.data(), bytes.data() + 4, present * sizeof(Record));
  count = n;
}

}  // namespace

void SaveLibraryInfo(const TLibrarySignatureTables& tables, const std::filesystem::path& folder) {
  WriteFileAtomically(folder / kLibInfoFileName, FileImage(tables.LibImageCount, tables.LibImageInfos));
  WriteFileAtomically(folder / kLibInfoRotatedFileName,
                      FileImage(tables.LibDetailCount, tables.LibImageDetails));
}

void LoadLibraryInfo(TLibrarySignatureTables& tables, const std::filesystem::path& folder) {
  // Both files are read before either table changes, so a missing one leaves both.
  const std::string infos =
      ReadPrefix(folder / kLibInfoFileName, 4 + sizeof(LibImageInfo) * kLibImageCapacity);
  const std::string details =
      ReadPrefix(folder / kLibInfoRotatedFileName, 4 + sizeof(LibImageDetail) * kLibDetailCapacity);
  ApplyFileImage(infos, tables.LibImageCount, tables.LibImageInfos);
  ApplyFileImage(details, tables.LibDetailCount, tables.LibImageDetails);
  tables.Unreadable.clear();
}

void SaveLibraryInfo(const TAppState& state) {
  SaveLibraryInfo(state.Library, state.CurrentProject.Projectpath);
}

void LoadLibraryInfo(TAppState& state) {
  LoadLibraryInfo(state.Library, state.CurrentProject.Projectpath);
}

}  // namespace tessaro
