// The project API: the one way a front end (tessaro-cli, the desktop windows) creates,
// opens, resumes and draws a project. Each entry does the checks a project needs
// before it can be drawn and then runs the engine's steps; a front end keeps no copy
// of either.
//
// Error convention, for every function here:
// - A refusal raises TRenderError with a text for the user, and comes before anything
//   is written: no project file, page, report or statistics file is touched, so a
//   project that cannot be drawn is never replaced by an emptier one.
// - A call made while another call of this API (or RunRenderJob) runs on the same
//   state, for example from a progress reporter's ProcessMessages, raises
//   TEngineBusyError (a TRenderError) and changes nothing; the running call goes on.
// - The functions that run the render job return its TRenderJobResult: a step that
//   fails once the job has started ends the job there, as RunRenderJob describes.
// - The functions that draw without the job (DrawProjectPage, WriteTilePlan) raise
//   when a file cannot be written (TWriteFailureError for a page, in words naming it;
//   std::filesystem::filesystem_error for the other files); files written before stay.
// - The movie and the exports take an optional stop flag: once set (by a Stop or
//   Cancel button, from the progress reporter's ProcessMessages), the run ends at the
//   next frame or strip and comes back with Stopped set. A run that fails after it has
//   started raises TRenderError (a file that cannot be written as a
//   TWriteFailureError, which says why and names the file the person chose, never a
//   temporary); movie frames written before stay, and an export or a video leaves
//   nothing under its final name.
// All of them run on the caller's thread and report through IJobProgress.
#pragma once

#include <atomic>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "image/bitmap32.h"
#include "render/mosaic_export.h"
#include "render/movie_frames.h"
#include "render/movie_schedule.h"
#include "render/render_job.h"
#include "render/project_creation.h"

namespace tessaro {

struct TAppState;
class IJobProgress;
class TtsProject07;

class TEngineBusyError : public TRenderError {
 public:
  using TRenderError::TRenderError;
};

// A page (col, row) outside the project's page grid was asked for.
class TPageOutsideError : public TRenderError {
 public:
  using TRenderError::TRenderError;
};

// The geometry every drawing needs: a mosaic and a page of at least one pixel each
// way, a page of at most kMaxCanvasPixels, at most kMaxPageCount pages, and with
// StretchMainImage a mosaic of at most kMaxCanvasPixels (the main image is
// resampled to it). Raises TRenderError naming the size at fault.
void CheckProjectGeometry(const TtsProject07& project);

// The main image decoded; raises TRenderError naming the file when it is missing, not
// a picture of the kinds the program reads (DecodedPictureKinds), or cannot be decoded.
TBitmap32 DecodeMainImage(const std::string& file);

// A main image checked as a panel loads it, by DecodeMainImage: Ok with the decoded
// picture, or Error with its text for the panel to show, which then keeps the main
// image it had.
struct TMainImageCheck {
  bool Ok = false;
  TBitmap32 Image;
  std::string Error;
};
TMainImageCheck CheckMainImage(const std::string& file);

// Creates a new project from a panel's working project (CreateProject), after the
// checks it needs to be drawn: the main image decodes, the install folder has cell
// patterns, the geometry passes CheckProjectGeometry and the pattern gives cells. The
// returned result has Created set; every refusal raises. The render job is the
// caller's next call (ResumeProject).
TNewProjectResult CreateNewProject(TAppState& state, TtsProject07& wizardProject,
                                   const TNewProjectRequest& request, const std::tm& localTime);

// Whether opening checks the format version in "project.ini" (the Load button) or not
// (the Open Project menu, which opens what it is given).
enum class TVersionCheck { Required, Skipped };

// Opens the project whose "project.TS8" is file, as the Load button does. Refuses a
// file that does not exist, a project version outside 0..100 (unless versionCheck is
// Skipped), section lengths no
// project has, a geometry CheckProjectGeometry refuses, a missing main image, an
// unknown StageFlags, and, from the pattern step on, a "project.LYS" that is missing,
// shorter than its header promises or holds no cell. On a refusal the state keeps
// the project it had. Otherwise the cells and the picture signatures of an earlier
// project are dropped; the job or the drawing functions read this project's own.
void OpenProjectFile(TAppState& state, const std::filesystem::path& file,
                     TVersionCheck versionCheck = TVersionCheck::Required);

// Runs the render job on the current project: the steps its StageFlags still lack
// (RunRenderJob). Refuses an unknown StageFlags and a geometry that cannot be drawn.
TRenderJobResult ResumeProject(TAppState& state, IJobProgress& progress);

// Draws every page again from the assigned cells (StageFlags 131072, then the job):
// the cells in memory when the state holds them (the workspace's edits), otherwise
// those of "project.LYS". Refuses a project whose cells are not assigned yet. When
// the job fails, StageFlags in memory is what it was before.
TRenderJobResult RedrawAllPages(TAppState& state, IJobProgress& progress);

// Draws and saves page (col, row) (DrawOnePage) from the assigned cells, loading the
// main image, pattern, signatures and cells first when the state does not hold them.
// Raises TPageOutsideError for a page outside the page grid. Returns the page file.
std::filesystem::path DrawProjectPage(TAppState& state, IJobProgress& progress, int col,
                                      int row);

// The tile plan: "TileIDandCount.txt", the sample sheets and the construction plan of
// every page (DrawConstructionPlanPages), into folder when it names an existing
// folder, otherwise into Projectpath. Usage counts are recounted from the cells
// first. Refuses a project whose cells are not assigned yet. Returns the folder used.
std::filesystem::path WriteTilePlan(TAppState& state, IJobProgress& progress,
                                    const std::string& folder, int fileNameMode);

// One document of the tile plan, as the Tile Plan window's buttons ask for it.
enum class TTilePlanDocument {
  TextBook,          // "Text version": "TileIDandCount.txt"
  GraphicBook,       // "Graphic version": the "TileID_Count_Sample_" sheets
  ConstructionPlan,  // "Graphic Plan": the construction plan of every page
};
// The window's question after a document was written into an existing folder.
inline constexpr const char* kTilePlanDoneQuestion = "Done, Open folder?";
inline constexpr const char* kTilePlanDoneCaption = "OK";

// Recounts the usage counts from the cells of the active layers, then writes the
// document into folder when it names an existing folder, otherwise into Projectpath,
// as WriteTilePlan does. The construction plan reports its percent through
// progress.SetPercent (pbar2) and is drawn on a page of its own, so OutputBitmap and
// the view keep the mosaic. Refuses a project whose cells are not assigned yet.
// Returns the folder used; the window asks kTilePlanDoneQuestion when it is folder.
std::filesystem::path WriteTilePlanDocument(TAppState& state, IJobProgress& progress,
                                            TTilePlanDocument document,
                                            const std::string& folder, int fileNameMode);

// What SaveCellChanges wrote.
struct TCellChangesSaved {
  std::filesystem::path LayerFile;           // "project.LYS"
  std::vector<std::filesystem::path> Pages;  // the redrawn pages, in drawing order
};

// Saves the workspace's cell edits: "project.LYS" from the cells in memory (replaced
// whole, through a temporary file), every page that a changed cell shares pixels with
// drawn again from all cells as the render job draws it (so a cell across a page edge
// is right on each page), the usage counts recounted and the four statistics reports
// written; then no change is unsaved. OutputBitmap shows the page it showed before,
// as now saved. Refuses a project whose cells are not assigned yet or not in memory.
// Raises when a file cannot be written (TWriteFailureError for a page,
// std::filesystem::filesystem_error for the cell file and the reports); the changes
// then stay marked unsaved, so a later save writes them all again.
TCellChangesSaved SaveCellChanges(TAppState& state, IJobProgress& progress);

// Set by the front end to stop a running movie or export.
using TStopFlag = std::atomic<bool>;

// How a movie run ended.
struct TMovieResult {
  int FramesWritten = 0;  // frames written to files or sent to the video
  bool Stopped = false;   // the stop flag ended it
  std::filesystem::path Output;  // the frame folder, or the video file (none when stopped)
  int EarlierFramesRemoved = 0;  // frames of an earlier movie taken out of the folder
};

// The build-up movie of the project's assigned cells (loaded from "project.LYS" when
// the state does not hold them): frames 0..F of the whole mosaic and the held copies
// of the finished one (MovieFrameCount in all), as numbered BMP or JPEG files in
// settings.Folder, or one video in settings.VideoFile through ffmpeg.
// Refused before anything is written: settings CheckMovieSettings refuses (its
// message), a frame folder that does not exist (kMovieFolderMissingText), a video
// file not named .mp4, a video without ffmpeg (kVideoToolHint), a project whose cells
// are not assigned or a mosaic without cells. A mosaic above kMaxCanvasPixels is
// filmed smaller (MovieFrameSize), and the log says so. Frames of an earlier movie in the folder
// that this one would not replace (EarlierMovieFrames) are removed first when
// settings.RemoveEarlierFrames or progress.Ask says Yes, and logged; a No refuses the
// run, so frames of two movies never mix. The animation fields stay in the cells;
// a one-page mosaic's OutputBitmap shows the last frame. Progress: "Current Frame: "
// f as the detail, the frame percentage, and onProgress for the cell bar.
TMovieResult MakeMovie(TAppState& state, const TMovieSettings& settings, IJobProgress& progress,
                       const TStopFlag* stop = nullptr,
                       const std::function<void(const TMovieProgress&)>& onProgress = {});

// All pages of the rendered project as one picture file, in the format settings
// or file's extension names, carrying the project's resolution; written under a
// temporary name and renamed when complete. Refused before anything is written: no
// format (an extension other than .jpg .jpeg .png .tif .tiff), a settings.Format
// the file's extension does not name (WithExportSuffix names it right), a size
// CheckExportSize refuses, a missing or wrong-sized page file, a folder that does
// not exist. Memory stays bounded whatever the mosaic's size.
TExportResult ExportMosaicPicture(TAppState& state, const std::filesystem::path& file,
                                  const TExportSettings& settings, IJobProgress& progress,
                                  const TStopFlag* stop = nullptr);

// A deep-zoom web page of the rendered project in folder (created when missing; the
// folder holding it must exist):
// "mosaic.dzi" and "mosaic_files/" (the tile pyramid, deepest level the mosaic at
// full size), "index.html" and the viewer ("openseadragon/", copied from the install
// folder) so the page works offline. Refused before anything is written: a missing
// or wrong-sized page file, a viewer missing from the install folder, tile settings
// out of range, a folder whose parent does not exist. The pyramid is written under a temporary name and replaces an earlier
// export's only once complete. Returns the index.html in Written.
TExportResult ExportDeepZoom(TAppState& state, const std::filesystem::path& folder,
                             const TDeepZoomSettings& settings, IJobProgress& progress,
                             const TStopFlag* stop = nullptr);

// Draws the page OutputBitmap shows again from the cells in memory, as the render job
// draws it: for an edit taken back after the view moved to another page, whose pixels
// the edit did not record. Nothing is written to disk.
void RedrawShownPage(TAppState& state);

}  // namespace tessaro
