/*
 * Builds a small project on disk under a temporary folder and hands render tests program states
 * that hold it. The constructor writes an install folder with one pattern file, a project folder
 * with a generated main image, and one solid picture per entry of kPictureColours.
 * NewProjectState, Reopen and RenderAndOpen each make a fresh TAppState from those files, so the
 * fixture must be built before any of them is called. RunStepsUpTo drives a state's job steps to a
 * chosen stage. The remaining helpers read, list, remove or block files in the project folder.
 */
#include "support_job_fixture.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "core/project_files.h"
#include "engine/layers.h"
#include "engine/pattern_definitions.h"
#include "image/jpeg_codec.h"
#include "image/picture_files.h"
#include "library/photo_library.h"
#include "library/project_open.h"
#include "render/render_job.h"
#include "render/project_api.h"

namespace tessaro::render_testing {

namespace {

// CRLF-separated INI text: one mask holding one pattern of one layer, with factors 1 and offsets
// 0. The constructor writes it as the install folder's masks/patterndefine.ini.
constexpr const char* kPlainPattern =
    "[brief]\r\nmaskcount=1\r\n"
    "[mask1]\r\nmaskname=Square\r\npatterncount=1\r\n"
    "[mask1,pat1]\r\npatternname=Plain\r\nlayercount=1\r\n"
    "[mask1,pat1,layer1]\r\nHorzFactor=1\r\nVertFactor=1\r\nHorzOffset=0\r\nVertOffset=0\r\n";

// A main image with structure everywhere, so cells differ.
TBitmap32 MainPicture(int w, int h) {
  TBitmap32 b(w, h);
  for (int y = 0; y < h; ++y) {
    TColor32* row = b.ScanLine(y);
    // The uint8_t casts wrap each channel into byte range; at the 64 x 48 size the constructor
    // uses, none wraps (the largest values are 252, 235 and 220).
    for (int x = 0; x < w; ++x)
      row[x] = Color32(std::uint8_t(x * 4), std::uint8_t(y * 5), std::uint8_t((x + y) * 2));
  }
  return b;
}

}  // namespace

bool TJobRecorder::Logged(const std::string& line) const {
  return std::find(Logs.begin(), Logs.end(), line) != Logs.end();
}

std::string ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  // A missing or unreadable file gives an empty string rather than an exception; StageOnDisk
  // relies on that.
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const fs::path& file, const std::string& bytes) {
  // Parent folders are created first, so a write into a fresh subfolder works; the stream state is
  // checked only after the write.
  fs::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), std::streamsize(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

TBitmap32 ReadPicture(const fs::path& file) {
  TBitmap32 b;
  // LoadPicture's result is not checked; b stays as LoadPicture left it.
  LoadPicture(b, file);
  return b;
}

TJobFixture::TJobFixture(const TJobGeometry& geometry) : Geometry(geometry) {
  // A zero page size means a single page the size of the mosaic.
  if (Geometry.PageWidth == 0) Geometry.PageWidth = Geometry.MosaicWidth;
  if (Geometry.PageHeight == 0) Geometry.PageHeight = Geometry.MosaicHeight;
  AppDir = Temp / "app";
  Folder = Temp / "project";
  WriteBytes(AppDir / "masks" / "patterndefine.ini", kPlainPattern);
  fs::create_directories(Folder);
  MainImageFile = Folder / "mainimage.jpg";
  SaveJpeg(MainPicture(64, 48), MainImageFile, 90, false);
  fs::create_directories(Temp / "pics");
  // Picture k is saved as "pk.jpg" and pushed in the same order, so Pictures[k] has the colour
  // kPictureColours[k].
  for (std::size_t k = 0; k < kPictureColours.size(); ++k) {
    TBitmap32 b(16, 16);
    b.Clear(kPictureColours[k]);
    std::string name = "p";  // appended: GCC 12 warns falsely on "p" + to_string(k)
    name += std::to_string(k);
    name += ".jpg";
    const fs::path file = Temp / "pics" / name;
    SaveJpeg(b, file, 95, false);
    Pictures.push_back(file.string());
  }
}

std::unique_ptr<TAppState> TJobFixture::NewProjectState() const {
  auto state = std::make_unique<TAppState>();
  InitializeAppState(*state, AppDir);
  // A fixed seed makes the job's choices repeat from run to run; Reopen seeds with 2.
  state->Rng.Seed(1);
  TtsProject07& p = state->CurrentProject;
  p.Projectpath = Folder.string();
  p.Projectname = "Test-2024-3-7-14-5-9";
  p.OrgMainimageFilename = (Temp / "Test.jpg").string();
  p.MainimageFilename = MainImageFile.string();
  p.MosaicWidth = Geometry.MosaicWidth;
  p.MosaicHeight = Geometry.MosaicHeight;
  p.CellWidth = Geometry.CellWidth;
  p.CellHeight = Geometry.CellHeight;
  p.PageWidth = Geometry.PageWidth;
  p.PageHeight = Geometry.PageHeight;
  // Five pictures cannot fill a neighbourhood of nine cells under the default radius
  // of one cell; tests of the job want every cell filled.
  p.RepeatRadius = 0;
  // The stage starts at kStageNew, so RunStepsUpTo runs every step on such a state.
  p.StageFlags = kStageNew;
  state->RenderCellImgList = Pictures;
  // The picture list and the project are saved before returning, so Reopen and a job started on
  // this state find them on disk.
  SavePictureList(Pictures, Folder / kPictureListFileName);
  SaveProject(p);
  return state;
}

std::unique_ptr<TAppState> TJobFixture::Reopen() const {
  auto state = std::make_unique<TAppState>();
  InitializeAppState(*state, AppDir);
  state->Rng.Seed(2);
  LoadProject(*state, Folder / kProjectSettingsFileName);
  return state;
}

std::unique_ptr<TAppState> TJobFixture::RenderAndOpen(
    const std::function<void(TtsProject07&)>& tune) const {
  {
    auto first = NewProjectState();
    if (tune) tune(first->CurrentProject);
    TSilentProgress quiet;
    const TRenderJobResult r = RunRenderJob(*first, quiet);
    if (!r.Finished) throw std::runtime_error("render failed: " + r.FailedStep + ": " + r.Error);
  }
  auto state = std::make_unique<TAppState>();
  InitializeAppState(*state, AppDir);
  // Opens through the project API's OpenProjectFile, not LoadProject as Reopen does.
  OpenProjectFile(*state, File(kProjectSettingsFileName));
  return state;
}

void TJobFixture::RunStepsUpTo(TAppState& state, std::int32_t stage) {
  TSilentProgress silent;
  TtsProject07& p = state.CurrentProject;
  // The preparation runs on every call, whatever stage the project is already at.
  InitCanvas(state, silent);
  p.BuildCurveTables();
  TTSPattern pattern;
  LoadPattern(state, p.PatternGroup, p.PatternIndex, pattern);
  p.Pattern = pattern;
  ComputeLayerMaskSignatures(state);
  // A step runs only while the stage is below both the target and that step's own stage. Example:
  // from kStageNew with target kStagePatternApplied, the library is built and the pattern applied,
  // but cells are not rendered; a stage the steps cannot land on exactly throws.
  if (p.StageFlags < stage && p.StageFlags < kStageLibraryReady) BuildImageLibrary(state, silent);
  if (p.StageFlags < stage && p.StageFlags < kStagePatternApplied) ApplyPatternStage(state, silent);
  if (p.StageFlags < stage && p.StageFlags < kStageCellsAssigned) RenderPatternStage(state, silent);
  if (p.StageFlags != stage) throw std::logic_error("stage not reached");
}

bool TJobFixture::Has(const std::string& name) const {
  std::error_code ec;
  // The error_code overload reports an inaccessible path as absent instead of throwing.
  return fs::exists(Folder / name, ec);
}

std::vector<std::string> TJobFixture::FolderFiles() const {
  std::vector<std::string> names;
  // directory_iterator gives no fixed order, hence the sort.
  for (const auto& e : fs::directory_iterator(Folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::int32_t TJobFixture::StageOnDisk() const {
  const std::string bytes = ReadBytes(Folder / kProjectSettingsFileName);
  // A missing or shorter file (ReadBytes gives "" then) yields -1; otherwise four bytes at offset
  // 36 are read in host byte order.
  if (bytes.size() < 40) return -1;
  std::int32_t v;
  std::memcpy(&v, bytes.data() + 36, 4);
  return v;
}

void TJobFixture::Remove(const std::string& name) const { fs::remove_all(Folder / name); }

void TJobFixture::Block(const std::string& name) const {
  // Whatever is at name is removed, then replaced by a folder with a subfolder in it, so writing a
  // file there fails and remove_all in Remove clears it.
  fs::remove_all(Folder / name);
  fs::create_directories(Folder / name / "in-the-way");
}

}  // namespace tessaro::render_testing
