/*
 * Implements each tessaro-cli command as a function that builds a fresh application state, opens
 * or creates a project, runs one job of the project or render API and prints the resulting path as
 * the last line of standard output. Every command except RunSignature runs inside Guarded.
 * Failures are thrown, either as TCliFailure through Fail or as library exceptions, and Guarded
 * turns them into one standard-error line and an exit status. Movie and export runs hold a
 * TStopOnInterrupt while they work, so SIGINT, SIGTERM and SIGHUP only set gStopRequested, which
 * the job polls. ApplyDecodeOptions runs before Guarded because it takes no application state.
 */
#include "cli/commands.h"

#include <signal.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <ctime>
#include <exception>
#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "cli/terminal_progress.h"
#include "core/project_record.h"
#include "core/project_field_names.h"
#include "core/project_files.h"
#include "core/quoted.h"
#include "engine/map_painting.h"
#include "image/decoded_picture_cache.h"
#include "image/image_functions.h"
#include "image/picture_files.h"
#include "library/photo_library.h"
#include "library/app_state.h"
#include "library/project_open.h"
#include "render/render_job.h"
#include "render/project_api.h"
#include "render/write_failure.h"

namespace fs = std::filesystem;

namespace tessaro::cli {

namespace {

// Carries a message and an exit status from anywhere inside a command out to Guarded, the only
// place that catches it.
struct TCliFailure {
  int Status;
  std::string Text;
};

// Never returns: control goes to Guarded's handler. WorkingProject passes kExitUsage for a bad
// --set; every other caller keeps the default status 1.
[[noreturn]] void Fail(std::string text, int status = kExitFailed) {
  throw TCliFailure{status, std::move(text)};
}

std::string Q(const fs::path& p) { return Quoted(p.string()); }

// Runs body, turning every failure into one line on standard error and a status.
template <class F>
int Guarded(TTerminalProgress& progress, F&& body) {
  // The status starts at kExitFailed, so every handler that does not set its own reports 1.
  std::string error;
  int status = kExitFailed;
  try {
    // On success the body's status is returned directly; the body finishes the progress display
    // itself before printing its path.
    return body();
  } catch (const TCliFailure& f) {
    error = f.Text;
    status = f.Status;
  } catch (const TDrawingCancelled& e) {
    // A drawing refused without --yes keeps status 1, and the message points at the option that
    // allows it.
    error = std::string(e.what()) + " (--yes draws anyway)";
  } catch (const TPageOutsideError& e) {
    // The page numbers are the command line's: a usage error found only now.
    error = e.what();
    status = kExitUsage;
  } catch (const fs::filesystem_error& e) {
    // The system's own text names the call and a temporary; a person reads why.
    error = TWriteFailureError(e.path1(), e.code()).what();
  } catch (const std::bad_alloc&) {
    error = "out of memory";
  } catch (const std::exception& e) {
    error = e.what();
  }
  // The progress display is finished before the error line because both write to standard error.
  progress.Finish();
  std::fprintf(stderr, "tessaro-cli: %s\n", error.c_str());
  return status;
}

// Seeding comes after InitializeAppState, so a given seed replaces whatever state the random
// generator was given there; without a seed it keeps that state.
std::unique_ptr<TAppState> NewState(const std::optional<std::uint64_t>& seed) {
  auto state = std::make_unique<TAppState>();
  InitializeAppState(*state, InstallDataDir(ExecutableDir()));
  InitPhotoLibs(*state);
  if (seed) state->Rng.Seed(*seed);
  return state;
}

// A library named on the command line: a folder, or a library of the install folder.
fs::path ResolveLibrary(const TAppState& state, const std::string& text) {
  std::error_code ec;
  fs::path folder = text;
  // The text is first tried as a folder path; only when that fails is it taken as a library name,
  // for example "beach" becomes PhotoLibsDir/beach. The empty-text check keeps PhotoLibsDir
  // itself, which "" would resolve to, from being accepted as a library.
  if (!fs::is_directory(folder, ec)) {
    folder = state.PhotoLibs.PhotoLibsDir / text;
    if (text.empty() || !fs::is_directory(folder, ec))
      Fail("no photo library " + Q(text) + ": neither a folder nor a library in " +
           Q(state.PhotoLibs.PhotoLibsDir));
  }
  // Either kind of folder counts as a library only if it holds the file list.
  if (!fs::is_regular_file(folder / kFileListFileName, ec))
    Fail(Q(folder) + " is not a photo library: it has no " + kFileListFileName);
  // The library is made absolute and normalised, so the request does not depend on the working
  // directory.
  return fs::absolute(folder).lexically_normal();
}

// A map painting given on the command line, applied as the map editors' "Apply"
// does, becomes the engine map and switches its use on.
void UseMapPainting(const std::string& file, const char* option, TBitmap32& map,
                    std::uint8_t& use, TTerminalProgress& progress) {
  // An empty name means the option was not given: both the map and its use flag keep their values.
  if (file.empty()) return;
  TMapPaintingResult painting = LoadMapPainting(fs::absolute(file).lexically_normal());
  if (!painting.Error.empty()) Fail(std::string(option) + ": " + painting.Error);
  map = std::move(painting.Map);
  use = 1;
  // option + 2 skips the leading "--", so "--priority-map" is noted as "priority-map: 800x600, 12
  // pixels of no level colour".
  progress.Note(std::string(option + 2) + ": " + std::to_string(map.Width()) + "x" +
                std::to_string(map.Height()) + ", " + std::to_string(painting.OtherPixels) +
                " pixels of no level colour");
}

// Runs a job of the project API; a job that stopped, or left every cell without a
// picture (a blank mosaic), is a failure.
void RunJob(TAppState& state, TTerminalProgress& progress,
            TRenderJobResult (*job)(TAppState&, IJobProgress&)) {
  const TRenderJobResult result = job(state, progress);
  // Cancelled is tested before Finished, so a refused drawing gets the --yes hint rather than the
  // failed-step message.
  if (result.Cancelled) Fail(result.Error + " (--yes draws anyway)");
  if (!result.Finished)
    Fail("the render job stopped in step \"" + result.FailedStep + "\"" +
         (result.Error.empty() ? std::string() : ": " + result.Error));
  // The Cells > 0 test keeps an empty result from counting as blank, since 0 == 0.
  if (result.Cells > 0 && result.CellsWithoutPicture == result.Cells)
    Fail("no cell of the mosaic got a picture (" + std::to_string(result.Cells) +
         " cells): the repeat limit or the colour thresholds allow none");
}

// The working project of `new`, as the Beginner panel fills it: its defaults, then the
// options, then the --set assignments.
TtsProject07 WorkingProject(TAppState& state, TTerminalProgress& progress, const TNewCommand& c,
                            int mainWidth, int mainHeight) {
  TtsProject07 wizard;
  wizard.HasMainImage = 1;
  // Without --size the mosaic takes the main image's pixel size, and without --page the page takes
  // the mosaic's size. For example, a 4000x3000 main image with no options gives a 4000x3000
  // mosaic on a 4000x3000 page.
  wizard.MosaicWidth = c.Size ? c.Size->Width : mainWidth;
  wizard.MosaicHeight = c.Size ? c.Size->Height : mainHeight;
  wizard.PageWidth = c.Page ? c.Page->Width : wizard.MosaicWidth;
  wizard.PageHeight = c.Page ? c.Page->Height : wizard.MosaicHeight;
  if (c.Cell) {
    wizard.CellWidth = c.Cell->Width;
    wizard.CellHeight = c.Cell->Height;
  }
  if (c.Pattern) {
    // The pattern option's two numbers carry the group and the index, not a size.
    wizard.PatternGroup = c.Pattern->Width;
    wizard.PatternIndex = c.Pattern->Height;
  }
  if (c.Ppi) wizard.OutputDPI = *c.Ppi;
  // The repeat limit is switched on before the --set assignments, so --set can still switch it
  // off; CreateAndRender reads the final value back.
  wizard.AutoRepeatLimit = 1;
  wizard.CoverEdges = c.CoverEdges ? 1 : 0;
  // The painted maps go into the application state, while only their use flags live in the project
  // record.
  UseMapPainting(c.PriorityMap, "--priority-map", state.PriorityMap, wizard.UsePriorityMap, progress);
  UseMapPainting(c.DivisionMap, "--division-map", state.DivisionMap, wizard.UseDivisionMap, progress);
  // The assignments run last, so they override the option values above; the first bad one stops
  // with usage status 2.
  for (const std::string& set : c.Sets)
    if (std::string error = ApplyProjectFieldAssignment(wizard, set); !error.empty())
      Fail("--set: " + error, kExitUsage);
  return wizard;
}

// The pictures of `new`: every picture of the --photos folders, then the libraries.
TNewProjectRequest PictureSources(const TAppState& state, TTerminalProgress& progress,
                                  const TNewCommand& c) {
  TNewProjectRequest request;
  for (const std::string& dir : c.Photos) {
    std::error_code ec;
    const fs::path folder = fs::absolute(dir).lexically_normal();
    if (!fs::is_directory(folder, ec)) Fail("photo folder " + Q(dir) + " does not exist");
    // The size is counted before each folder is added, so the note gives only the pictures that
    // folder added.
    const std::size_t before = request.OwnPictures.size();
    AddPictureFolder(request.OwnPictures, folder, true);
    progress.Note("pictures: " + std::to_string(request.OwnPictures.size() - before) + " in " +
                  folder.string());
  }
  // Empty photo folders are an error only when no library is named either. Libraries are resolved
  // after the folders, so a bad library name fails only once the folders have been scanned.
  if (request.OwnPictures.empty() && c.Libraries.empty())
    Fail("no pictures (.jpg, .bmp) found in the --photos folders");
  for (const std::string& lib : c.Libraries) request.Libraries.push_back(ResolveLibrary(state, lib));
  return request;
}

// Creates the project the command describes and renders it; returns its folder.
fs::path CreateAndRender(TAppState& state, TTerminalProgress& progress, const TNewCommand& c) {
  const fs::path mainFile = fs::absolute(c.Main).lexically_normal();
  // The main image is decoded first because its size is the default mosaic size.
  const TBitmap32 mainImage = DecodeMainImage(mainFile.string());
  TtsProject07 wizard = WorkingProject(state, progress, c, mainImage.Width(), mainImage.Height());
  wizard.OrgMainimageFilename = mainFile.string();

  TNewProjectRequest request = PictureSources(state, progress, c);
  // This is read from the project after the --set assignments, so it follows whatever they left.
  request.AutoRepeatLimit = wizard.AutoRepeatLimit != 0;
  const fs::path outDir = fs::absolute(c.OutDir).lexically_normal();
  // A missing --out-dir is made, as command-line tools do; whether what is there can
  // take a project is the project creation's to say.
  std::error_code ec;
  // symlink_status makes a dangling symlink count as existing. When the check itself fails, exists
  // is false and create_directories raises, which Guarded reports.
  if (!fs::exists(fs::symlink_status(outDir, ec))) fs::create_directories(outDir);
  // Appending an empty element gives the folder a trailing separator.
  request.ProjectDirBox = (outDir / "").string();

  const std::time_t now = std::time(nullptr);
  std::tm local{};
  // The project creation receives the local time of the run.
  localtime_r(&now, &local);
  const TNewProjectResult created = CreateNewProject(state, wizard, request, local);
  progress.Note("project: " + created.Folder.string() + " (" +
                std::to_string(created.PictureCount) + " pictures)");
  // ResumeProject renders the project that was just created.
  RunJob(state, progress, ResumeProject);
  return created.Folder;
}

void PrintLastLine(const fs::path& path) {
  // The output is flushed so that a program reading the pipe gets the path at once.
  std::printf("%s\n", path.string().c_str());
  std::fflush(stdout);
}

void PrintSignature(const std::string& name, const TBitmap32& picture) {
  const ImageSignature s = ComputeSignature(picture);
  std::printf("%s: %dx%d pixels\n", name.c_str(), picture.Width(), picture.Height());
  std::printf("  palette index %d\n", s.PaletteIndex);
  std::printf("  average       grey %3d  R %3d  G %3d  B %3d\n", s.Average.Grey, s.Average.R,
              s.Average.G, s.Average.B);
  // The 2x2 colour grid is stored row by row, so row r, column c is Grid2[2 * r + c].
  for (int r = 0; r < 2; ++r) {
    std::printf("  2x2 row %d    ", r);
    for (int c = 0; c < 2; ++c) {
      const SignatureColor& g = s.Grid2[2 * r + c];
      std::printf("  (%3d,%3d,%3d)", g.R, g.G, g.B);
    }
    std::printf("\n");
  }
}

// Ctrl+C, kill (SIGTERM) or a closed terminal (SIGHUP) during a movie or an export:
// the run stops at its next frame or strip and cleans up, instead of the process
// ending in the middle of a file.
TStopFlag gStopRequested{false};
// A lock-free atomic is required, so storing to it from the signal handler is valid.
static_assert(TStopFlag::is_always_lock_free);

// The handler only stores the flag; the running job notices it at its next frame or strip.
extern "C" void RequestStop(int) { gStopRequested.store(true); }

class TStopOnInterrupt {
 public:
  // The handler is installed with an empty mask and zero flags, and each signal's previous action
  // is saved in old_.
  TStopOnInterrupt() {
    struct sigaction action {};
    action.sa_handler = RequestStop;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < kSignals.size(); ++i) sigaction(kSignals[i], &action, &old_[i]);
  }
  // Destruction restores the saved actions, so outside the run the signals behave as before.
  // Copying is deleted so the restore happens exactly once.
  ~TStopOnInterrupt() {
    for (std::size_t i = 0; i < kSignals.size(); ++i) sigaction(kSignals[i], &old_[i], nullptr);
  }
  TStopOnInterrupt(const TStopOnInterrupt&) = delete;
  TStopOnInterrupt& operator=(const TStopOnInterrupt&) = delete;

 private:
  static constexpr std::array<int, 3> kSignals = {SIGINT, SIGTERM, SIGHUP};
  std::array<struct sigaction, 3> old_{};
};

void ApplyDecodeOptions(const TDecodeOptions& options) {
  SetFullSizeDecoding(options.FullSize);
  // Megabytes are shifted into bytes in 64 bits, for example 512 becomes 536870912, so large
  // limits do not overflow int.
  SetPictureCacheLimit(std::int64_t(options.PictureCacheMb) << 20);
}

}  // namespace

int RunNew(const TNewCommand& command) {
  ApplyDecodeOptions(command.Decode);
  // Progress goes to standard error, which keeps standard output for the final path.
  TTerminalProgress progress(stderr, command.Yes);
  return Guarded(progress, [&] {
    auto state = NewState(command.Seed);
    const fs::path folder = CreateAndRender(*state, progress, command);
    progress.Finish();
    PrintLastLine(folder);
    return kExitOk;
  });
}

int RunRender(const TRenderCommand& command) {
  ApplyDecodeOptions(command.Decode);
  TTerminalProgress progress(stderr, command.Yes);
  return Guarded(progress, [&] {
    auto state = NewState(command.Seed);
    OpenProjectFile(*state, command.Project);
    RunJob(*state, progress, ResumeProject);
    progress.Finish();
    PrintLastLine(state->CurrentProject.Projectpath);
    return kExitOk;
  });
}

int RunRedraw(const TRedrawCommand& command) {
  ApplyDecodeOptions(command.Decode);
  TTerminalProgress progress(stderr, command.Yes);
  return Guarded(progress, [&] {
    // Redraw and page take no --seed, so the state keeps its initial generator.
    auto state = NewState(std::nullopt);
    OpenProjectFile(*state, command.Project);
    RunJob(*state, progress, RedrawAllPages);
    progress.Finish();
    PrintLastLine(state->CurrentProject.Projectpath);
    return kExitOk;
  });
}

int RunPage(const TPageCommand& command) {
  ApplyDecodeOptions(command.Decode);
  TTerminalProgress progress(stderr, command.Yes);
  return Guarded(progress, [&] {
    auto state = NewState(std::nullopt);
    OpenProjectFile(*state, command.Project);
    // A column or row outside the page grid raises TPageOutsideError, which Guarded reports with
    // status 2.
    const fs::path page = DrawProjectPage(*state, progress, command.Col, command.Row);
    progress.Finish();
    PrintLastLine(page);
    return kExitOk;
  });
}

int RunTilePlan(const TTilePlanCommand& command) {
  TTerminalProgress progress(stderr, false);
  return Guarded(progress, [&] {
    auto state = NewState(std::nullopt);
    OpenProjectFile(*state, command.Project);
    const fs::path target = WriteTilePlan(*state, progress, command.Folder, command.Names);
    std::error_code ec;
    // The folder is checked after the plan is written. The note reports the fallback to the
    // project folder whenever a given folder is not a directory.
    if (!command.Folder.empty() && !fs::is_directory(command.Folder, ec))
      progress.Note("folder " + Q(command.Folder) +
                    " does not exist; writing into the project folder");
    progress.Finish();
    PrintLastLine(fs::absolute(target).lexically_normal());
    return kExitOk;
  });
}

int RunDemo(const TDemoCommand& command) {
  TTerminalProgress progress(stderr, command.Yes);
  return Guarded(progress, [&] {
    auto state = NewState(command.Seed);
    // The demo picture is looked up beside the program, under AppDir/demo.
    const fs::path mainFile = state->AppDir / "demo" / "demo-main.jpg";
    std::error_code ec;
    if (!fs::is_regular_file(mainFile, ec))
      Fail("the demo picture " + Q(mainFile) +
           " is missing; the build makes it (cmake --build BUILD) beside the program");
    std::vector<std::string> names, paths;
    // The first library the scan finds is used.
    ScanLibraries(state->PhotoLibs, &names, paths, 0);
    if (paths.empty())
      Fail("no photo library in " + Q(state->PhotoLibs.PhotoLibsDir) +
           "; the build makes the sample library there");
    // The demo builds a TNewCommand with 40x40 cells and otherwise default options, then follows
    // the same path as RunNew.
    TNewCommand c;
    c.Main = mainFile.string();
    c.OutDir = command.OutDir;
    c.Libraries = {paths.front()};
    c.Cell = TSize2{40, 40};
    c.Seed = command.Seed;
    c.Yes = command.Yes;
    progress.Note("demo: " + mainFile.string() + " from the library \"" + names.front() + "\"");
    const fs::path folder = CreateAndRender(*state, progress, c);
    progress.Finish();
    // The human-readable line goes to standard error; standard output still gets only the path.
    std::fprintf(stderr, "The mosaic is %s\n", (folder / "output.bmp").string().c_str());
    PrintLastLine(folder / "output.bmp");
    return kExitOk;
  });
}

// This command is not guarded and does not stop at a bad file: each file is reported, and any
// failure makes the status 1.
int RunSignature(const TSignatureCommand& command) {
  int status = kExitOk;
  for (const std::string& f : command.Files) {
    if (DetectPictureType(f) == kPictureNone) {
      std::fprintf(stderr, "tessaro-cli: %s: not a JPEG or BMP picture\n", f.c_str());
      status = kExitFailed;
      continue;
    }
    TBitmap32 picture;
    LoadPicture(picture, f, kSignatureNeed);  // as the library's signatures are taken
    if (picture.Empty()) {
      std::fprintf(stderr, "tessaro-cli: %s: cannot be decoded\n", f.c_str());
      status = kExitFailed;
      continue;
    }
    PrintSignature(f, picture);
  }
  return status;
}

int RunMovie(const TMovieCommand& command) {
  TTerminalProgress progress(stderr, command.Yes);
  return Guarded(progress, [&] {
    auto state = NewState(std::nullopt);
    OpenProjectFile(*state, command.Project);
    TMovieSettings settings = command.Settings;
    // Outputs other than video need a folder; when none is given, one is prepared from the
    // project.
    if (settings.Output != TMovieOutput::Video && settings.Folder.empty()) {
      settings.Folder = PrepareMovieFolder(state->CurrentProject);
      if (settings.Folder.empty()) Fail(kMovieFolderMissingText);
    }
    // Running the command again is how a shorter movie is made: the frames left from
    // a longer one go, and the log says which.
    settings.RemoveEarlierFrames = true;
    // The interrupt handlers last only for this lambda, and are restored whether it returns or
    // throws.
    const TStopOnInterrupt interrupt;
    const TMovieResult result = MakeMovie(*state, settings, progress, &gStopRequested);
    progress.Finish();
    // A stopped run becomes a failure with status 1. For frames, the message says where the
    // written ones remain.
    if (result.Stopped)
      Fail(settings.Output == TMovieOutput::Video
               ? std::string("stopped; no video was written")
               : "stopped after " + std::to_string(result.FramesWritten) + " frames; they stay in " +
                     Q(settings.Folder));
    std::fprintf(stderr, "%d frames\n", result.FramesWritten);
    PrintLastLine(fs::absolute(result.Output).lexically_normal());
    return kExitOk;
  });
}

int RunExport(const TExportCommand& command) {
  TTerminalProgress progress(stderr, false);
  return Guarded(progress, [&] {
    auto state = NewState(std::nullopt);
    OpenProjectFile(*state, command.Project);
    const TStopOnInterrupt interrupt;
    // An empty --to selects the Deep Zoom export; otherwise the mosaic is written as a single
    // picture.
    const TExportResult result =
        command.To.empty()
            ? ExportDeepZoom(*state, command.DeepZoom, command.Zoom, progress, &gStopRequested)
            : ExportMosaicPicture(*state, command.To, command.Picture, progress, &gStopRequested);
    progress.Finish();
    if (result.Stopped) Fail("stopped; nothing was written");
    std::fprintf(stderr, "%d x %d pixels\n", result.Width, result.Height);
    PrintLastLine(fs::absolute(result.Written).lexically_normal());
    return kExitOk;
  });
}

}  // namespace tessaro::cli
