// The render job's driver: prepares the canvas and the pattern, runs the steps the
// project's StageFlags still lack, writes the statistics and asks the closing
// question. A step that raises ends the job there.
#include <algorithm>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "core/job_progress.h"
#include "core/project_files.h"
#include "engine/cell_assignment.h"
#include "engine/layers.h"
#include "engine/pattern_definitions.h"
#include "image/decoded_picture_cache.h"
#include "image/picture_files.h"
#include "library/app_state.h"
#include "library/library_signatures.h"
#include "render/render_job.h"
#include "render/picture_check.h"
#include "render/project_api.h"
#include "render/render_job_internal.h"
#include "render/repeat_capacity.h"
#include "render/reports.h"
#include "render/write_failure.h"

namespace tessaro {

namespace {

using render_detail::TStepTracker;

void ResumeLibraryAndCells(TAppState& state, TStepTracker& step) {
  render_detail::LoadLibraryAndCells(state, &step);
}

// Shows the finished mosaic: "output.bmp" of a one-page mosaic, or page (0, 0) of a
// mosaic of several pages when every page file is there. Otherwise returns the file
// that is missing, for the question: a page that cannot be decoded is as good as
// missing, and so is one of another size than the page (left from an earlier layout:
// showing it would pass an old mosaic off as this one).
std::optional<std::string> ShowFinishedPage(TAppState& state, IJobProgress& progress) {
  const TtsProject07& p = state.CurrentProject;
  const TPageGrid grid = PageGridOf(p.MosaicWidth, p.MosaicHeight, p.PageWidth, p.PageHeight);
  const std::string first = PageFileName(grid, 0, 0);
  if (grid.PageCount() < 1) return first;
  std::error_code ec;
  for (int c = 0; c < grid.Columns; ++c)
    for (int r = 0; r < grid.Rows; ++r) {
      const std::string name = PageFileName(grid, c, r);
      if (!std::filesystem::is_regular_file(render_detail::ProjectFile(p, name), ec)) return name;
    }
  TBitmap32 page;
  LoadPicture(page, render_detail::ProjectFile(p, first));
  if (page.Empty()) {
    progress.Log(first + " cannot be decoded");
    return first;
  }
  if (page.Width() != p.PageWidth || page.Height() != p.PageHeight) {
    progress.Log(first + " is " + std::to_string(page.Width()) + " x " +
                 std::to_string(page.Height()) + ", not a page of " +
                 std::to_string(p.PageWidth) + " x " + std::to_string(p.PageHeight));
    return first;
  }
  state.OutputBitmap.SwapPixels(page);
  state.OutputPageCol = 0;
  state.OutputPageRow = 0;
  progress.RefreshView();
  return std::nullopt;
}

std::string MissingPageQuestion(const std::string& file) {
  return file + " is missing, render again?";
}

// True when the four reports of WriteStatistics are all in the project folder.
bool StatisticsComplete(const TtsProject07& project) {
  std::error_code ec;
  for (const char* name : {"PositionTable.txt", "FileUsageCounter.txt", "FinalDiff.txt", "stat.bmp"})
    if (!std::filesystem::is_regular_file(render_detail::ProjectFile(project, name), ec))
      return false;
  return true;
}

// Runs the steps StageFlags calls for; returns whether the statistics are written.
bool Dispatch(TAppState& state, IJobProgress& progress, TStepTracker& step,
              TRenderJobResult& result) {
  TtsProject07& p = state.CurrentProject;
  switch (p.StageFlags) {
    case kStageNew:
      step.Enter(kStepImageLib);
      BuildImageLibrary(state, progress);
      step.Enter(kStepPattern);
      ApplyPatternStage(state, progress);
      step.Enter(kStepRendering);
      RenderPatternStage(state, progress);
      step.Enter(kStepDrawMosaic);
      result.PictureCheck = DrawAllPages(state, progress);
      return true;

    case kStageLibraryReady:
      step.Enter(kStepLoadImageLib);
      LoadLibraryInfo(state);
      step.Enter(kStepPattern);
      ApplyPatternStage(state, progress);
      step.Enter(kStepRendering);
      RenderPatternStage(state, progress);
      step.Enter(kStepDrawMosaic);
      result.PictureCheck = DrawAllPages(state, progress);
      return true;

    case kStagePatternApplied:
      ResumeLibraryAndCells(state, step);
      step.Enter(kStepRendering);
      RenderPatternStage(state, progress);
      step.Enter(kStepDrawMosaic);
      result.PictureCheck = DrawAllPages(state, progress);
      return true;

    case kStageCellsAssigned:
      ResumeLibraryAndCells(state, step);
      step.Enter(kStepDrawMosaic);
      result.PictureCheck = DrawAllPages(state, progress);
      return true;

    case kStageDrawn:
      ResumeLibraryAndCells(state, step);
      step.Enter(kStepLoadOutput);
      if (const auto missing = ShowFinishedPage(state, progress);
          missing && progress.Ask(MissingPageQuestion(*missing), "error")) {
        step.Enter(kStepDrawMosaic);
        result.PictureCheck = DrawAllPages(state, progress);
      }
      progress.Log("Project Loaded");
      // A job stopped between the last page and the end of its statistics leaves
      // the project drawn but its reports incomplete; they are written now.
      return !StatisticsComplete(p);

    case kStageRedrawRequested:
      // The workspace redraws the cells it holds (perhaps edited); a project opened
      // at this stage has none in memory yet and draws those it saved.
      if (!render_detail::AssignedCellsInMemory(p)) ResumeLibraryAndCells(state, step);
      step.Enter(kStepDrawMosaic);
      result.PictureCheck = DrawAllPages(state, progress);
      return true;

    case kStageLoadedFinished:
      step.Enter(kStepLoadImageLib);
      PrepareMainImage(state);
      p.BuildCurveTables();
      ResumeLibraryAndCells(state, step);
      step.Enter(kStepLoadOutput);
      if (ShowFinishedPage(state, progress)) {
        step.Enter(kStepLoadLayers);
        render_detail::LoadLibraryAndCells(state);
        step.Enter(kStepDrawMosaic);
        result.PictureCheck = DrawAllPages(state, progress);
      }
      progress.Log("Project Loaded");
      progress.Log("All Job Done");
      progress.ShowDone();
      progress.Pause(1000);
      progress.Message("Mosaic Loaded", "Done");
      return true;

    default:
      // Nothing was loaded or computed: statistics now would describe whatever the
      // tables held before, and overwrite the project's own reports with it.
      return false;
  }
}

// Cells the assignment left without a picture are drawn empty: a mosaic with such
// cells says so, and why, rather than passing for a finished one.
void ReportCellsWithoutPicture(const TAppState& state, IJobProgress& progress,
                               TRenderJobResult& result) {
  const TtsProject07& p = state.CurrentProject;
  const std::int32_t pictures = std::max<std::int32_t>(state.Library.LibImageCount, 0);
  std::vector<std::int64_t> usage(std::size_t(pictures), 0);
  std::int64_t cells = 0, empty = 0, emptyOutsideLevels = 0;
  for (int l = 1; l <= kLayerCount; ++l) {
    const TTSLayer& layer = p.Layers[std::size_t(l)];
    if (!layer.Active) continue;
    for (const TMosaicCell& c : layer.Cells) {
      ++cells;
      if (c.Assigned != 1 || c.PictureIndex < 0 || c.PictureIndex >= pictures) {
        ++empty;
        if (c.PriorityLevel < 1 || c.PriorityLevel > 9) ++emptyOutsideLevels;
      } else {
        ++usage[std::size_t(c.PictureIndex)];
      }
    }
  }
  result.Cells = cells;
  result.CellsWithoutPicture = empty;
  result.Pictures = pictures;
  result.MaxRepeatTimes = p.LimitRepeat ? p.MaxRepeatTimes : 0;
  result.RepeatRadius = p.RepeatRadius;
  if (empty == 0) return;
  // A cell stays empty when no picture passes the repeat rules (the colour thresholds
  // never drop a cell's best candidate), or when the cell order never visits it.
  const bool limitUsedUp =
      p.LimitRepeat && std::all_of(usage.begin(), usage.end(), [&](std::int64_t n) {
        return n >= std::int64_t(p.MaxRepeatTimes);
      });
  if (pictures == 0)
    result.EmptyCause = TEmptyCellCause::NoPictures;
  else if (limitUsedUp)
    result.EmptyCause = TEmptyCellCause::RepeatLimit;
  else if (emptyOutsideLevels == empty)
    result.EmptyCause = TEmptyCellCause::PriorityLevel;
  else if (p.PaletteMatchOnly)
    result.EmptyCause = TEmptyCellCause::PaletteMatch;
  else
    result.EmptyCause = TEmptyCellCause::RepeatRadius;
  progress.Log(std::to_string(empty) + " of " + std::to_string(cells) +
               " cells have no picture");
}

// How much decoding the job's cache saved, and whether its limit kept pictures out.
void LogPictureCache(IJobProgress& progress) {
  const std::shared_ptr<TDecodedPictureCache> cache = CurrentPictureCache();
  if (!cache) return;
  const TPictureCacheCounts c = cache->Counts();
  if (c.Stored == 0 && c.Hits == 0) return;
  constexpr std::int64_t kMiB = std::int64_t(1) << 20;
  progress.Log("Decoded pictures kept: " + std::to_string(c.Stored) + " (" +
               std::to_string((c.Bytes + kMiB - 1) / kMiB) + " of " +
               std::to_string(c.LimitBytes / kMiB) + " MB), used again " +
               std::to_string(c.Hits) + " times" +
               (c.Refused > 0 ? ", " + std::to_string(c.Refused) + " not kept" : std::string()));
}

}  // namespace

namespace render_detail {

TEngineGuard::TEngineGuard(TAppState& state) : state_(state) {
  if (state_.EngineBusy)
    throw TEngineBusyError("Another job is running on this project; wait until it has ended");
  state_.EngineBusy = true;
  pictures_.emplace();
}

TEngineGuard::~TEngineGuard() { state_.EngineBusy = false; }

}  // namespace render_detail

TRenderJobResult RunRenderJob(TAppState& state, IJobProgress& progress) {
  std::optional<render_detail::TEngineGuard> guard;
  try {
    guard.emplace(state);
  } catch (const TEngineBusyError& e) {
    // Nothing of the running job's monitor or state is touched.
    TRenderJobResult refused;
    refused.Error = e.what();
    return refused;
  }
  return render_detail::RunRenderJobHeld(state, progress);
}

TRenderJobResult render_detail::RunRenderJobHeld(TAppState& state, IJobProgress& progress) {
  TtsProject07& p = state.CurrentProject;
  TRenderJobResult result;
  TStepTracker step;

  progress.RefillCellPenList();
  progress.BeginJob();
  progress.SetPercent(0);
  progress.Log("Processing Project: " + p.Projectname);

  bool made = true;
  try {
    step.Enter(kStepInitCanvas);
    InitCanvas(state, progress);
    progress.SetPercent(0);
    progress.Log("Step3 -- Rendering Mosaic ");

    step.Enter(kStepLoadPattern);
    render_detail::PreparePattern(state);

    const bool reopened = p.StageFlags == kStageDrawn;
    const bool showStatistics = Dispatch(state, progress, step, result);
    // A finished project that was only opened (its pages were there) made nothing to
    // announce; one whose pages had to be drawn again did.
    made = !reopened || step.Current() == kStepDrawMosaic;
    if (p.TilePreviewOnly == 0) {
      ReportCellsWithoutPicture(state, progress, result);
      result.UndecodablePictures = UndecodableCount(state.Library);
    }
    if (p.TilePreviewOnly == 0 && showStatistics) {
      step.Enter(kStepStatistics);
      progress.Log("Statistics");
      WriteStatistics(state);
      progress.Log("Final Step: Generate the Construction plan");
    }
  } catch (const TDrawingCancelled& e) {
    result.FailedStep = step.Current();
    result.Error = e.what();
    result.Cancelled = true;
  } catch (const std::filesystem::filesystem_error& e) {
    // The project's own files: the path is the file itself, never a temporary.
    result.FailedStep = step.Current();
    result.Error = TWriteFailureError(e.path1(), e.code()).what();
  } catch (const std::exception& e) {
    result.FailedStep = step.Current();
    result.Error = e.what();
  } catch (...) {
    result.FailedStep = step.Current();
    result.Error = "unknown error";
  }
  if (!result.FailedStep.empty()) {
    progress.Log("Step failed: " + result.FailedStep + ": " + result.Error);
    progress.ShowFailure(result.FailedStep, result.Error);
    return result;
  }

  LogPictureCache(progress);
  // The last lines the monitor shows name the pictures left out and the empty cells.
  if (const std::string left = PicturesLeftOutText(result); !left.empty()) progress.Log(left);
  if (result.CellsWithoutPicture > 0) progress.Log(EmptyCellsText(result));
  progress.Log("All Job Done");
  progress.ShowDone();
  progress.Pause(1000);
  if (made && progress.Ask(JobEndQuestion(result), "Done")) progress.OpenFolder(p.Projectpath);
  progress.ShowOverview();
  result.Finished = true;
  result.OnlyLoaded = !made;
  return result;
}

bool JobEndsQuietly(const TRenderJobResult& result, int questionsAsked) {
  return result.Finished && result.OnlyLoaded && result.FailedStep.empty() &&
         questionsAsked == 0 && result.CellsWithoutPicture == 0 &&
         result.UndecodablePictures == 0;
}

}  // namespace tessaro
