// Finding the pictures cells show that can no longer be read, and asking before
// drawing without them.
#include "render/picture_check.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "core/job_progress.h"
#include "engine/cell_assignment.h"
#include "engine/layers.h"
#include "image/parallel_for.h"
#include "image/picture_files.h"
#include "library/app_state.h"

namespace tessaro {

namespace {

// Files per chunk: a probe costs a file open and a header read, so small chunks keep
// both cores busy on a slow disk.
constexpr std::int64_t kProbesPerChunk = 16;

std::string Count(std::int64_t n, const char* one, const char* many) {
  return Thousands(n) + " " + (n == 1 ? one : many);
}

}  // namespace

TCellPictureCheck FindUnreadableCellPictures(TAppState& state) {
  TLibrarySignatureTables& tables = state.Library;
  // The cells are drawn from the picture list, whether or not the signatures are loaded.
  const std::int32_t listed = std::int32_t(
      std::min<std::size_t>(state.RenderCellImgList.size(), std::size_t(kLibImageCapacity)));
  const std::int32_t pictures = std::max(
      listed, std::clamp<std::int32_t>(tables.LibImageCount, 0, kLibImageCapacity));
  std::vector<std::uint8_t> unreadable(std::size_t(pictures), 0);
  // A signature without a file in the list has no picture to draw either.
  for (std::int32_t k = listed; k < pictures; ++k) unreadable[std::size_t(k)] = 1;
  ParallelFor(listed, 0, kProbesPerChunk, [&](std::int64_t b, std::int64_t e) {
    for (std::int64_t k = b; k < e; ++k)
      unreadable[std::size_t(k)] =
          ProbePicture(state.RenderCellImgList[std::size_t(k)]) != TPictureLoad::Decoded;
  });
  tables.Unreadable = unreadable;

  TCellPictureCheck check;
  std::vector<std::uint8_t> shown(std::size_t(pictures), 0);
  const TtsProject07& p = state.CurrentProject;
  for (int l = 1; l <= kLayerCount; ++l) {
    const TTSLayer& layer = p.Layers[std::size_t(l)];
    if (!layer.Active) continue;
    for (const TMosaicCell& c : layer.Cells) {
      if (c.Assigned != 1 || c.PictureIndex < 0 || c.PictureIndex >= pictures) continue;
      if (!unreadable[std::size_t(c.PictureIndex)]) continue;
      ++check.AffectedCells;
      shown[std::size_t(c.PictureIndex)] = 1;
    }
  }
  for (std::int32_t k = 0; k < pictures; ++k) {
    if (!shown[std::size_t(k)]) continue;
    ++check.UnreadablePictures;
    if (int(check.FirstFiles.size()) < kNamedUnreadableFiles)
      check.FirstFiles.push_back(k < listed ? state.RenderCellImgList[std::size_t(k)]
                                            : "picture " + std::to_string(k + 1) + " of the list");
  }
  return check;
}

namespace {

std::string NamedFiles(const TCellPictureCheck& check) {
  std::string text;
  for (std::size_t i = 0; i < check.FirstFiles.size(); ++i)
    text += (i ? ", " : "") + check.FirstFiles[i];
  const std::int64_t more = std::int64_t(check.UnreadablePictures) - std::int64_t(check.FirstFiles.size());
  if (more > 0) text += " and " + Thousands(more) + " more";
  return text;
}

}  // namespace

std::string UnreadablePicturesQuestion(const TCellPictureCheck& check, std::int64_t cells) {
  return Thousands(check.AffectedCells) + " of " + Thousands(cells) +
         " cells show pictures that can no longer be read (moved, deleted or damaged), " +
         Count(check.UnreadablePictures, "picture", "pictures") + ": " + NamedFiles(check) +
         ". Draw anyway, with the best picture that can still be read in each of those "
         "cells? No leaves the pages as they are.";
}

std::string ReplacedPicturesText(const TCellPictureCheck& check) {
  return Count(check.UnreadablePictures, "picture", "pictures") + " could not be read; " +
         Count(check.ReplacedCells, "cell", "cells") +
         " got the best picture that can still be read instead";
}

std::string UndecodablePicturesText(std::int32_t count) {
  return "Pictures that cannot be decoded: " + Thousands(count) +
         " (left out: no cell shows them)";
}

TCellPictureCheck CheckCellPicturesBeforeDrawing(TAppState& state, IJobProgress& progress,
                                                 std::vector<TCellLocation>* replaced) {
  progress.SetDetail("Checking the pictures");
  TCellPictureCheck check = FindUnreadableCellPictures(state);
  if (check.AffectedCells == 0) return check;
  const std::string counts = Thousands(check.AffectedCells) + " cells show " +
                             Count(check.UnreadablePictures, "picture", "pictures") +
                             " that can no longer be read: " + NamedFiles(check);
  progress.Log(counts);

  // The replacement needs the signatures; a project only opened has not read them.
  if (state.Library.LibImageCount != std::int32_t(state.RenderCellImgList.size())) {
    const std::vector<std::uint8_t> unreadable = state.Library.Unreadable;
    LoadLibraryInfo(state);
    state.Library.Unreadable = unreadable;
  }
  const std::int32_t pictures = std::clamp<std::int32_t>(state.Library.LibImageCount, 0, kLibImageCapacity);
  bool anyReadable = false;
  for (std::int32_t k = 0; k < pictures && !anyReadable; ++k)
    anyReadable = !PictureLeftOut(state.Library, k);
  if (!anyReadable)
    throw TRenderError("None of the project's " + Count(pictures, "picture", "pictures") +
                       " can be read any more (moved or deleted?); nothing was drawn");

  const std::int64_t cells = ActiveCellCount(state.CurrentProject, 1, kLayerCount);
  if (!progress.Ask(UnreadablePicturesQuestion(check, cells), kUnreadablePicturesCaption))
    throw TDrawingCancelled("Nothing was drawn: " + counts +
                            ". Put them back, or draw anyway to give those cells other pictures");

  const std::vector<TCellLocation> changed = ReplaceLeftOutPictures(state, &progress);
  check.ReplacedCells = std::int64_t(changed.size());
  if (replaced) *replaced = changed;
  progress.Log(ReplacedPicturesText(check));
  return check;
}

}  // namespace tessaro
