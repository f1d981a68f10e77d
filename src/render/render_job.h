// The render job: runs the steps a project still lacks, as its StageFlags say, and
// saves the project folder after each step so a reopened project resumes there.
// Everything runs on the caller's thread; progress, log lines and questions go
// through IJobProgress.
//
// Errors. RunRenderJob never raises: a step that fails, whatever it raised
// (TRenderError for input it cannot use, a writer's exception for a file), ends the job
// and comes back in TRenderJobResult. The steps called alone raise those exceptions.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "image/bitmap32.h"

namespace tessaro {

struct TAppState;
class IJobProgress;

// Raised by a step for input it cannot use, rather than giving a silent empty mosaic:
// a main image that is missing or cannot be decoded, a project without a usable
// picture, a page or mosaic size that cannot be drawn, missing cells. The text is for
// the user.
class TRenderError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Pages and stretched main images are bitmaps of their own: at most 2^28 pixels
// (1 GiB), the decoders' cap, so every page written can be read back.
inline constexpr std::int64_t kMaxCanvasPixels = std::int64_t(1) << 28;
// A mosaic is drawn in at most this many pages.
inline constexpr std::int64_t kMaxPageCount = 10000;

// The step names a failed job reports in FailedStep: the step label's texts, and
// names of their own for the steps that have none.
inline constexpr const char* kStepInitCanvas = "Init Canvas";
inline constexpr const char* kStepLoadPattern = "Load Pattern";
inline constexpr const char* kStepImageLib = "image Lib";
inline constexpr const char* kStepLoadImageLib = "Load image Lib";
inline constexpr const char* kStepPattern = "Pattern";
inline constexpr const char* kStepLoadLayers = "Load Layers";
inline constexpr const char* kStepRendering = "Rendering";
inline constexpr const char* kStepDrawMosaic = "Draw Mosaic";
inline constexpr const char* kStepLoadOutput = "Load output.bmp";
inline constexpr const char* kStepStatistics = "Statistics";

// How a job ended. A file that cannot be read or written inside a step ends the job
// at that step; the project on disk is what the previous step saved, and StageFlags
// in memory keeps the value of the last finished step.
// Why cells of a finished job have no picture.
enum class TEmptyCellCause {
  None,
  NoPictures,       // the project has no picture to give them
  RepeatLimit,      // every picture is used 'Max repeat time' times
  RepeatRadius,     // pictures were left, but each is shown within the repeat radius
  PriorityLevel,    // cells outside the priority levels the cell order visits
  PaletteMatch,     // no usable picture of the cell's palette colour ("Palette Match Only")
};

// What the check before drawing found (CheckCellPicturesBeforeDrawing): the
// pictures the cells show that can no longer be read, and what became of their cells.
struct TCellPictureCheck {
  std::int32_t UnreadablePictures = 0;  // pictures shown by cells that cannot be read
  std::int64_t AffectedCells = 0;       // the cells showing them
  std::vector<std::string> FirstFiles;  // the first few of those pictures' files
  std::int64_t ReplacedCells = 0;       // cells given the best readable picture
};

// Drawing stopped at the question about unreadable pictures; nothing was written.
class TDrawingCancelled : public TRenderError {
 public:
  using TRenderError::TRenderError;
};

struct TRenderJobResult {
  bool Finished = false;   // the job ran to its end
  std::string FailedStep;  // the step's name ("image Lib", "Pattern", "Rendering",
                           // "Draw Mosaic", "Statistics", ...) when it did not
  std::string Error;       // what failed, for the user
  bool Cancelled = false;  // the user said No to drawing without missing pictures
  // The cells of the active layers once the job's steps have run, and those of them
  // without a picture (not assigned, or a picture index outside the signature table);
  // both 0 for a tile preview and for a job that read no cells. A job that leaves
  // cells without a picture logs "n of N cells have no picture".
  std::int64_t Cells = 0;
  std::int64_t CellsWithoutPicture = 0;
  // Why those cells stayed empty (EmptyCellsText words it), with the figures behind it.
  TEmptyCellCause EmptyCause = TEmptyCellCause::None;
  std::int64_t Pictures = 0;        // the project's pictures
  std::int32_t MaxRepeatTimes = 0;  // the count limit the assignment used; 0: none
  std::int32_t RepeatRadius = 0;
  // Pictures that could not be decoded when their signatures were taken (left out of
  // the assignment), and what the check before drawing found.
  std::int32_t UndecodablePictures = 0;
  TCellPictureCheck PictureCheck;
  // The job only loaded a drawn project's page: it made nothing.
  bool OnlyLoaded = false;
};

// A job that only loaded a drawn project, found nothing wrong and put no question or
// message to the person (questionsAsked) has nothing left to say: a progress display
// may close by itself when it ends.
bool JobEndsQuietly(const TRenderJobResult& result, int questionsAsked);

// A failed step is logged as "Step failed: <step>: <error>" and reported through
// IJobProgress::ShowFailure (the monitor shows the failure and "Done"), and the job
// returns without the later steps, statistics or questions. A file that could not be
// written is said in plain words naming the file (WriteFailureText), never a temporary. Called while another job or project API call runs on the same state (from
// a pending message), it returns at once with Finished false, no FailedStep and Error
// saying so, and touches neither the state nor the progress display.
TRenderJobResult RunRenderJob(TAppState& state, IJobProgress& progress);

// The steps, in the job's order; each raises on a file error (the job catches it).
void InitCanvas(TAppState& state, IJobProgress& progress);
void BuildImageLibrary(TAppState& state, IJobProgress& progress);
void ApplyPatternStage(TAppState& state, IJobProgress& progress);
void RenderPatternStage(TAppState& state, IJobProgress& progress);
// Both drawing steps first run CheckCellPicturesBeforeDrawing and return what it
// found; TDrawingCancelled when the user would not draw without the missing pictures.
TCellPictureCheck DrawAllPages(TAppState& state, IJobProgress& progress);

// Draws and saves one page, with the progress and message pump of DrawAllPages; no
// stage change, no project save. Raises on a file error.
TCellPictureCheck DrawOnePage(TAppState& state, IJobProgress& progress, int col, int row);

// Page grid of the project: columns and rows as DrawAllPages counts them (0 x 0 for a
// page size below one pixel), and the file of page (c, r): "output.bmp" for the one
// page of a single-page mosaic, else "output_x" c "y" r ".bmp". A page outside a
// single-page mosaic takes the second form, so drawing it never overwrites the mosaic.
struct TPageGrid {
  int Columns = 0, Rows = 0;
  std::int64_t PageCount() const { return std::int64_t(Columns) * Rows; }
};
TPageGrid PageGridOf(int mosaicWidth, int mosaicHeight, int pageWidth, int pageHeight);
// stem names files that follow the pages, as the construction plan of each page.
std::string PageFileName(const TPageGrid& grid, int col, int row,
                         const std::string& stem = "output");

}  // namespace tessaro
