// The render job's steps before the drawing: the canvas and main image, the picture
// signatures, the cells of the pattern and the assignment of pictures to them.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>

#include "core/job_progress.h"
#include "core/project_files.h"
#include "engine/cell_assignment.h"
#include "engine/layers.h"
#include "engine/mosaic_drawing.h"
#include "image/image_functions.h"
#include "image/picture_files.h"
#include "library/app_state.h"
#include "library/library_signatures.h"
#include "render/render_job.h"
#include "render/picture_check.h"
#include "render/project_api.h"
#include "render/render_job_internal.h"

namespace tessaro {

namespace render_detail {

std::filesystem::path ProjectFile(const TtsProject07& project, const std::string& name) {
  // An empty folder would put the project's files into the current folder.
  if (project.Projectpath.empty()) throw TRenderError("The project has no folder");
  return std::filesystem::path(project.Projectpath) / name;
}

// Records the stage and saves the project; if SaveProject throws, the old StageFlags is restored
// before the exception goes on, so memory never claims a stage the saved file lacks.
void AdvanceStage(TtsProject07& project, std::int32_t stage) {
  const std::int32_t previous = project.StageFlags;
  project.StageFlags = stage;
  try {
    SaveProject(project);
  } catch (...) {
    project.StageFlags = previous;
    throw;
  }
}

}  // namespace render_detail

// True at the first file that decodes; false for an empty list or when none does. Files
// ProbePicture does not report as Decoded get no full load; the rest load with kSignatureNeed into
// one reused bitmap.
bool render_detail::AnyPictureDecodes(const std::vector<std::string>& list) {
  TBitmap32 probe;
  for (const std::string& file : list) {
    if (ProbePicture(file) != TPictureLoad::Decoded) continue;
    if (LoadPicture(probe, file, kSignatureNeed) == TPictureLoad::Decoded) return true;
  }
  return false;
}

// Pluralises by count: 3 gives "None of the 3 pictures can be decoded (" followed by the decodable
// kinds and the closing reason.
std::string render_detail::NoUsablePictureText(std::size_t pictures) {
  return "None of the " + std::to_string(pictures) +
         (pictures == 1 ? " picture" : " pictures") + " can be decoded (" + DecodedPictureKinds() +
         "): they are missing, damaged or of another kind";
}

// Each failure becomes a TRenderError naming the file. The error_code form of is_regular_file
// makes a failing query count as not existing. Any load result not handled above, or a decoded but
// empty bitmap, gets the last, general message.
TBitmap32 DecodeMainImage(const std::string& file) {
  if (file.empty()) throw TRenderError("The project names no main image");
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec))
    throw TRenderError("The main image " + file + " does not exist");
  TBitmap32 picture;
  const TPictureLoad load = LoadPicture(picture, file);
  if (load == TPictureLoad::Missing)
    throw TRenderError("The main image " + file + " cannot be opened");
  if (load == TPictureLoad::TooLarge)
    throw TRenderError("The main image " + file + " cannot be used: it has " + TooManyPixelsText());
  if (load == TPictureLoad::Damaged)
    throw TRenderError("The main image " + file + " cannot be decoded: it is damaged or cut short");
  if (load != TPictureLoad::Decoded || picture.Empty())
    throw TRenderError("The main image " + file + " cannot be decoded: it is not a " +
                       DecodedPictureKinds() + " picture, or it is damaged or cut short");
  return picture;
}

// The same checks without throwing: Ok with the decoded Image, or Error with the message. Only
// TRenderError is caught; other exceptions still leave this function.
TMainImageCheck CheckMainImage(const std::string& file) {
  TMainImageCheck check;
  try {
    check.Image = DecodeMainImage(file);
    check.Ok = true;
  } catch (const TRenderError& e) {
    check.Error = e.what();
  }
  return check;
}

// The geometry is checked before any file is read. The image is decoded before it replaces
// state.MainImage, and the page and view are reset only after that, so a refused project leaves
// the previous canvas as it was.
void InitCanvas(TAppState& state, IJobProgress& progress) {
  TtsProject07& p = state.CurrentProject;
  progress.SetPercent(0);
  CheckProjectGeometry(p);

  // Decoded into a bitmap of its own: a file that cannot be decoded must not leave
  // the previous project's picture in place.
  TBitmap32 picture = DecodeMainImage(p.MainimageFilename);
  state.MainImage.SwapPixels(picture);
  TBitmap32& main = state.MainImage;
  // Greyed, then stretched, each in place with MainImage as both source and target; the stretch
  // gives it the mosaic's pixel size.
  if (p.MonochromeMainImage) GreyBitmap(main, main, 1);
  if (p.StretchMainImage) ResampleBitmap(main, main, p.MosaicWidth, p.MosaicHeight);
  main.DrawMode = dmBlend;
  main.CombineMode = cmBlend;
  main.StretchFilter = sfSpline;
  main.MasterAlpha = 255;

  progress.SetPercent(0);
  progress.Log("Init render.............Done");
  progress.Log("Init MainImage.............Done");

  state.OutputBitmap.SetSizeForOverwrite(p.PageWidth, p.PageHeight);
  state.OutputBitmap.Clear(clBlack32);
  state.OutputPageCol = 0;
  state.OutputPageRow = 0;

  state.ViewOriginX = 0;
  state.ViewOriginY = 0;
  progress.SetScrollRanges(p.PageWidth, p.PageHeight);
  progress.Log("Step1 -- Init Canvas.............Done");

  // With MainImageAsBackground the main image is drawn over its whole bounds at full opacity;
  // otherwise the black page is cleared again to the canvas colour.
  if (p.MainImageAsBackground)
    DrawMainImageBackground(state, state.OutputBitmap, main.BoundsRect(), 255);
  else
    state.OutputBitmap.Clear(CanvasToColor32(p.CanvasColor));
  progress.Log("Step2 -- Background............Done");
}

// With TilePreviewOnly at 1 nothing is computed and the stage stays. Otherwise an empty list, or
// one with no decodable picture, is refused before any signature work.
void BuildImageLibrary(TAppState& state, IJobProgress& progress) {
  TtsProject07& p = state.CurrentProject;
  progress.SetStep("image Lib");
  if (p.TilePreviewOnly == 1) {
    progress.Log("Initalize image lib.............No operation");
    return;
  }
  if (state.RenderCellImgList.empty())
    throw TRenderError("The project lists no picture for the cells (imglist.lst is empty)");
  ExpectCellPictures(state);  // the pictures decoded for their signatures are kept for the cells
  if (!render_detail::AnyPictureDecodes(state.RenderCellImgList))
    throw TRenderError(render_detail::NoUsablePictureText(state.RenderCellImgList.size()));

  progress.Log("Initalize image lib.............Start");
  // Both variants return how many pictures could not be decoded; that count is only logged.
  const int undecoded = p.AllowRotation ? ComputeLibrarySignaturesRotated(state, progress)
                                        : ComputeLibrarySignatures(state, progress);
  progress.SetPercent(0);
  if (undecoded > 0) progress.Log(UndecodablePicturesText(undecoded));
  progress.Log("Initalize image lib.............Done");
  progress.Log("============ Saving  image lib ============");

  // The library file is saved before the stage advances, so kStageLibraryReady is recorded only
  // once that file exists.
  SaveLibraryInfo(state);
  render_detail::AdvanceStage(p, kStageLibraryReady);
  progress.Log("=========== Saved ============");
}

// Runs whatever TilePreviewOnly says. The logged cell count sums only the active layers, in 64
// bits.
void ApplyPatternStage(TAppState& state, IJobProgress& progress) {
  TtsProject07& p = state.CurrentProject;
  progress.SetStep("Pattern");
  progress.Log("apply pattern");
  ApplyPattern(state, &progress);
  progress.Log("apply pattern..............DONE");
  progress.Log("============ Saving Applied Pattern ============");

  // Before the stage changes: a new project (still at 0) has no cell file yet.
  SaveLayers(p);
  render_detail::AdvanceStage(p, kStagePatternApplied);
  progress.Log("=========== Saved ============");

  std::int64_t cells = 0;
  for (int l = 1; l <= kLayerCount; ++l)
    if (p.Layers[std::size_t(l)].Active) cells += p.Layers[std::size_t(l)].CellCount;
  progress.Log("===========" + std::to_string(cells) + " created ============");
  progress.SetDetail("Done");
}

// In preview-only mode every cell of every layer, active or not, is just marked assigned: no
// picture is chosen, nothing is saved and the stage stays.
void RenderPatternStage(TAppState& state, IJobProgress& progress) {
  TtsProject07& p = state.CurrentProject;
  progress.SetStep("Rendering");
  if (p.TilePreviewOnly == 1) {
    progress.Log("Rendering pattern.............No operation");
    for (int l = 1; l <= kLayerCount; ++l)
      for (TMosaicCell& cell : p.Layers[std::size_t(l)].Cells) cell.Assigned = 1;
    return;
  }
  const std::int32_t pictures = state.Library.LibImageCount;
  if (pictures <= 0)
    throw TRenderError("The project has no picture signatures to choose cell pictures from");

  // Four uses per cell and picture: 1,000 cells and 100 pictures give 4 * 1000 / 100 = 40. 1,000
  // cells and 5,000 pictures give 0, raised to 1. The product is taken in 64 bits.
  if (p.AutoRepeatLimit) {
    p.LimitRepeat = 1;
    // With more than four pictures per cell the quotient is 0, which would allow no
    // picture at all and leave a blank mosaic: every picture may be used once.
    p.MaxRepeatTimes =
        std::int32_t(std::clamp<std::int64_t>(4 * std::int64_t(TotalCellCount(p)) / pictures, 1,
                                              INT32_MAX));
  }
  progress.Log("============rendering pattern ============");
  RenderLayers(state, &progress);
  progress.Log("============Pattern Rendered============");
  progress.Log("============ Saving Rendered Pattern ============");

  SaveLayers(p);
  render_detail::AdvanceStage(p, kStageCellsAssigned);
  progress.Log("=========== Saved ============");
  progress.SetDetail("done");
}

}  // namespace tessaro
