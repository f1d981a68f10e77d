// The command line of tessaro-cli, parsed into one value per command. Parsing checks
// everything that can be checked without touching a file: option names, numbers and
// their ranges, the --set assignments against a scratch project, required options.
// Any fault is a usage error (exit status 2) with a text that names the option.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "image/decoded_picture_cache.h"
#include "render/mosaic_export.h"
#include "render/movie_schedule.h"

namespace tessaro::cli {

struct TSize2 {
  int Width = 0, Height = 0;
};

struct THelpCommand {
  bool Fields = false;  // list the fields --set takes
};
struct TVersionCommand {};

struct TSignatureCommand {
  std::vector<std::string> Files;
};

// How the pictures of a job are decoded (new, render, redraw, page).
struct TDecodeOptions {
  bool FullSize = false;  // every picture decoded at full size, not at the size used
  int PictureCacheMb = int(kDefaultPictureCacheBytes >> 20);  // 0: no cache
};

struct TNewCommand {
  std::string Main;
  std::string OutDir;
  std::vector<std::string> Photos;     // folders scanned recursively
  std::vector<std::string> Libraries;  // library folders or names under PhotoLibs
  std::optional<TSize2> Size, Page, Cell;
  std::optional<TSize2> Pattern;  // Width = PatternGroup, Height = PatternIndex
  std::optional<int> Ppi;
  std::optional<std::uint64_t> Seed;
  std::vector<std::string> Sets;  // FIELD=VALUE, applied in order, last
  std::string PriorityMap, DivisionMap;  // map paintings (BMP); empty: none
  bool CoverEdges = false;  // --cover-edges / --no-cover-edges, the last given counts
  bool Yes = false;
  TDecodeOptions Decode;
};

struct TRenderCommand {
  std::string Project;
  std::optional<std::uint64_t> Seed;
  bool Yes = false;
  TDecodeOptions Decode;
};

struct TRedrawCommand {
  std::string Project;
  bool Yes = false;
  TDecodeOptions Decode;
};

struct TPageCommand {
  std::string Project;
  int Col = 0, Row = 0;
  bool Yes = false;
  TDecodeOptions Decode;
};

struct TTilePlanCommand {
  std::string Project;
  std::string Folder;  // empty: the project folder
  int Names = 1;       // 0 no file name, 1 file name only, 2 full path
};

struct TDemoCommand {
  std::string OutDir = "tessaro-demo";
  std::optional<std::uint64_t> Seed;
  bool Yes = false;
};

struct TMovieCommand {
  std::string Project;
  TMovieSettings Settings;  // Folder empty: the project folder's "mosaicani"
  bool Yes = false;
};

struct TExportCommand {
  std::string Project;
  std::string To;        // one picture file, or
  std::string DeepZoom;  // a deep-zoom folder
  TExportSettings Picture;
  TDeepZoomSettings Zoom;
};

using TCommand = std::variant<THelpCommand, TVersionCommand, TSignatureCommand, TNewCommand,
                              TRenderCommand, TRedrawCommand, TPageCommand, TTilePlanCommand,
                              TDemoCommand, TMovieCommand, TExportCommand>;

struct TParseResult {
  TCommand Command;
  std::string Error;  // non-empty: a usage error
};

// args without the program name.
TParseResult ParseCommandLine(const std::vector<std::string>& args);

// The usage text printed by --help and after a usage error.
const char* UsageText();

}  // namespace tessaro::cli
