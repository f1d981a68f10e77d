/*
 * Turns the arguments of tessaro-cli into one command value and an error text. ParseCommandLine
 * picks a per-command parser by the first argument. Each parser builds a table of TOptionRule
 * entries whose lambdas write into a local command struct, captured by reference. It hands that
 * table to ParseOptions, then checks the positional count and the options that depend on each
 * other. Only the first fault is reported, and a non-empty Error means the Command is not to be
 * run. The number helpers share one range check, so every message names the option and its allowed
 * range.
 */
#include "cli/cli_options.h"

#include <charconv>
#include <functional>
#include <limits>
#include <string_view>

#include "core/project_record.h"
#include "core/project_field_names.h"
#include "core/quoted.h"

namespace tessaro::cli {

namespace {

// The text UsageText returns. Its option names and ranges are restated by hand from the rule
// tables below, so a change to a rule means a change here.
constexpr const char* kUsage =
    "usage: tessaro-cli new --main FILE --out-dir DIR [--photos DIR]... [--library DIR|NAME]...\n"
    "                       [--size WxH] [--page WxH] [--cell WxH] [--pattern M,P] [--ppi N]\n"
    "                       [--priority-map FILE] [--division-map FILE]\n"
    "                       [--cover-edges | --no-cover-edges]\n"
    "                       [--seed N] [--set FIELD=VALUE]... [--yes] [DECODING]\n"
    "       tessaro-cli render FILE.TS8 [--seed N] [--yes] [DECODING]\n"
    "       tessaro-cli redraw FILE.TS8 [--yes] [DECODING]\n"
    "       tessaro-cli page FILE.TS8 COL ROW [--yes] [DECODING]\n"
    "       tessaro-cli tileplan FILE.TS8 [--folder DIR] [--names 0|1|2]\n"
    "       tessaro-cli demo [--out-dir DIR] [--seed N] [--yes]\n"
    "       tessaro-cli movie FILE.TS8 [--seconds S] [--fps R] [--cell-frames L] [--zoom Z]\n"
    "                       [--line-zoom K] [--hold S] [--bmp | --quality Q] [--folder DIR]\n"
    "                       [--video FILE [--video-size WxH]] [--yes]\n"
    "       tessaro-cli export FILE.TS8 --to FILE [--quality Q]\n"
    "       tessaro-cli export FILE.TS8 --deepzoom DIR [--quality Q] [--png-tiles] [--tile-size N]\n"
    "       tessaro-cli signature FILE...\n"
    "       tessaro-cli --help [fields] | --version\n"
    "\n"
    "  new        create a project in a new folder inside DIR from the main image and the\n"
    "             pictures (--photos: a folder of own pictures, searched recursively;\n"
    "             --library: a library folder or the name of one in the install folder's\n"
    "             PhotoLibs; at least one source), then render it to the end.\n"
    "             --size: mosaic size (default: the main image's), --page: page size\n"
    "             (default: one page of the mosaic's size), --cell: cell size, --pattern:\n"
    "             mask and pattern number, --ppi: resolution stamped into the pages,\n"
    "             --priority-map, --division-map: a map painted in the map editors'\n"
    "             level colours and saved as BMP, applied as their \"Apply\" does\n"
    "             (sets UsePriorityMap / UseDivisionMap; the project keeps the maps),\n"
    "             --cover-edges: the cell grid continues past the right and bottom\n"
    "             edges, those cells cut by the edge, so no strip stays uncovered\n"
    "             (CoverEdges=1; --no-cover-edges, the default, leaves the strip),\n"
    "             --seed: the random generator (default: the clock), --set: any project\n"
    "             field by name, applied last (list: tessaro-cli --help fields).\n"
    "  render     open a project and run the steps it still lacks.\n"
    "  redraw     open a rendered project and draw all its pages again.\n"
    "  page       open a rendered project and draw page COL ROW (from 0) only.\n"
    "  tileplan   write the tile book (TileIDandCount.txt, sample sheets) and the\n"
    "             construction plan into DIR (default: the project folder); --names:\n"
    "             0 no file names, 1 file names (default), 2 full paths.\n"
    "  demo       render the shipped demo picture from the sample library into a new\n"
    "             folder in DIR (default ./tessaro-demo; --out is the same option).\n"
    "  movie      write the build-up movie of a rendered project: frames 0..S*R in which\n"
    "             the cells fly to their places, then the finished mosaic held for --hold\n"
    "             seconds (default 2; 0 for none), as numbered JPEG files (--quality, default\n"
    "             85) or BMP files (--bmp) in DIR (default: the project's mosaicani folder),\n"
    "             or with --video one FILE.mp4 (H.264) through ffmpeg, scaled to fit WxH\n"
    "             (default 1920x1080). Defaults: 15 s, 10 fps, 10 frames per cell, start\n"
    "             zoom 2, line zoom 3. Numbered frames of an earlier, longer movie in DIR\n"
    "             are removed first (and listed), so the two never mix. A mosaic of\n"
    "             more than 2^28 pixels is filmed smaller: the video at its output size,\n"
    "             frame files at the largest size of at most 2^28 pixels. Ctrl+C, SIGTERM\n"
    "             or SIGHUP stops; the frames written so far stay.\n"
    "  export     write all pages of a rendered project as one picture (--to: .jpg up to\n"
    "             65535 pixels a side, .png, .tif; --quality for JPEG, default 90), or a\n"
    "             deep-zoom web page (--deepzoom: index.html, mosaic.dzi and the tiles,\n"
    "             viewable offline; JPEG tiles or --png-tiles, --tile-size default 254;\n"
    "             DIR is created, the folder holding it must exist). Ctrl+C, SIGTERM or\n"
    "             SIGHUP stops and leaves nothing behind.\n"
    "  signature  print the colour signature of each JPEG or BMP file.\n"
    "\n"
    "JPEG pictures are decoded at the smallest of 1/2, 1/4 and 1/8 of their size that is\n"
    "still twice the size they are drawn or measured at; --full-size-decode decodes every\n"
    "picture at full size (slower; the cells may differ slightly). A job keeps the pictures\n"
    "it decoded, so a photo decoded for its signature is not decoded again for its cells:\n"
    "--picture-cache MB sets how much memory that may take (default 256; 0 keeps none).\n"
    "DECODING is [--full-size-decode] [--picture-cache MB].\n"
    "\n"
    "Questions the job asks are answered No, or Yes with --yes. Before cells are drawn\n"
    "(new, render, redraw, page, movie) the pictures they show are checked: when some can\n"
    "no longer be read the command stops with status 1 and changes nothing, unless --yes\n"
    "gives those cells the best picture that can still be read. Progress goes to standard\n"
    "error; the project folder (demo: the output.bmp; movie: the frame folder or video;\n"
    "export: the picture or index.html) is the last line of standard output.\n"
    "Exit status: 0 done, 1 a step failed or an input is unusable, 2 usage error.\n";

// The upper bound for every WxH number and for page COL and ROW. Dimensions start at 1, while COL
// and ROW start at 0.
constexpr int kMaxDimension = 65536;

// Accepts an optional single leading '+' or a '-', then digits only, and writes out only on
// success. For example, "+12" gives 12. "12x" fails because from_chars stops before the end, " 12"
// fails because from_chars skips no space, and "++5" fails at the second check. Both bounds are
// inclusive.
bool ParseInteger(std::string_view text, std::int64_t lo, std::int64_t hi, std::int64_t& out) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty() || text.front() == '+') return false;
  std::int64_t v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size() || v < lo || v > hi) return false;
  out = v;
  return true;
}

// Returns an empty string on success, otherwise a message such as --names: "3" is not a whole
// number in 0..2. On failure out keeps its earlier value. The int() narrowing keeps the value
// because every caller passes an hi that fits in int.
std::string ParseIntOption(std::string_view option, std::string_view text, std::int64_t lo,
                           std::int64_t hi, int& out) {
  std::int64_t v = 0;
  if (!ParseInteger(text, lo, hi, v))
    return std::string(option) + ": " + Quoted(text) + " is not a whole number in " +
           std::to_string(lo) + ".." + std::to_string(hi);
  out = int(v);
  return {};
}

// The value is parsed as unsigned 64-bit, so unlike ParseInteger a leading '+' or '-' is rejected,
// and any number up to 2^64-1 is accepted. from_chars already fails on empty text; the empty test
// only makes that explicit.
std::string ParseSeed(std::string_view text, std::optional<std::uint64_t>& out) {
  std::uint64_t v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size())
    return "--seed: " + Quoted(text) + " is not a whole number 0.." +
           std::to_string(std::numeric_limits<std::uint64_t>::max());
  out = v;
  return {};
}

// Two numbers joined by sep ("1600x1200", "2,3"), each in lo..hi.
std::string ParsePair(std::string_view option, std::string_view text, const char* seps,
                      const char* form, std::int64_t lo, std::int64_t hi,
                      std::optional<TSize2>& out) {
  // The text is split at the first separator only. "1600x1200" gives 1600 and 1200, and
  // "1600X1200" is accepted too. "1600x1200x3" fails because the second half "1200x3" is not fully
  // consumed.
  const std::size_t at = text.find_first_of(seps);
  std::int64_t a = 0, b = 0;
  if (at == std::string_view::npos || !ParseInteger(text.substr(0, at), lo, hi, a) ||
      !ParseInteger(text.substr(at + 1), lo, hi, b))
    return std::string(option) + ": " + Quoted(text) + " is not " + form + " with numbers in " +
           std::to_string(lo) + ".." + std::to_string(hi);
  out = TSize2{int(a), int(b)};
  return {};
}

std::string ParseSize(std::string_view option, std::string_view text, std::optional<TSize2>& out) {
  return ParsePair(option, text, "xX", "WxH", 1, kMaxDimension, out);
}

// One option a command accepts. Switches get an empty value, and Apply returns an empty string
// when the value is accepted.
struct TOptionRule {
  const char* Name;
  bool TakesValue;
  std::function<std::string(std::string_view)> Apply;  // returns an error text
};

// The switches of every command that decodes pictures.
void AddDecodeRules(std::vector<TOptionRule>& rules, TDecodeOptions& options) {
  // The lambdas hold a reference to options, which lives in the command struct of the calling
  // parser, so the rules must not be used after that parser returns.
  rules.push_back({"--full-size-decode", false, [&options](std::string_view) {
                     options.FullSize = true;
                     return std::string();
                   }});
  // The limit is 0..1048576 MB, where 0 keeps no decoded pictures.
  rules.push_back({"--picture-cache", true, [&options](std::string_view v) {
                     return ParseIntOption("--picture-cache", v, 0, 1 << 20, options.PictureCacheMb);
                   }});
}

// Options (as "--name value" or "--name=value") and positional arguments from
// args[first..]; the first fault as an error text.
std::string ParseOptions(const std::vector<std::string>& args, std::size_t first,
                         const std::vector<TOptionRule>& rules,
                         std::vector<std::string>& positionals) {
  // Rules are applied in the order the arguments appear. A later scalar option overwrites an
  // earlier one, while list options such as --photos and --set append. Parsing stops at the first
  // error, so later arguments are never looked at.
  for (std::size_t i = first; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // "-1" is a (bad) number for a positional, not an option.
    if (arg.size() < 2 || arg[0] != '-' || (arg[1] >= '0' && arg[1] <= '9')) {
      positionals.push_back(arg);
      continue;
    }
    // After "--" every remaining argument is positional, even ones that look like options. This
    // lets a file named "-x" be passed.
    if (arg == "--") {
      positionals.insert(positionals.end(), args.begin() + std::ptrdiff_t(i) + 1, args.end());
      break;
    }
    std::string_view name = arg;
    std::optional<std::string_view> inlineValue;
    // The name is split at the first '=' only, so "--set=A=B" gives the name "--set" and the value
    // "A=B".
    if (const std::size_t eq = name.find('='); eq != std::string_view::npos) {
      inlineValue = name.substr(eq + 1);
      name = name.substr(0, eq);
    }
    const TOptionRule* rule = nullptr;
    // A plain linear search. Single-dash forms such as "-h" are unknown here, because every rule
    // name starts with "--".
    for (const TOptionRule& s : rules)
      if (name == s.Name) rule = &s;
    if (!rule) return "unknown option " + std::string(name);
    std::string_view value;
    if (rule->TakesValue) {
      if (inlineValue) {
        value = *inlineValue;
      } else if (i + 1 < args.size()) {
        // The separate-argument form takes the next argument whatever it looks like. For example,
        // "--folder --names" sets the folder to "--names".
        value = args[++i];
      } else {
        return std::string(name) + " needs a value";
      }
    } else if (inlineValue) {
      return std::string(name) + " takes no value";
    }
    // Apply runs here, before any positional count is checked, so option errors are reported ahead
    // of positional errors.
    if (std::string error = rule->Apply(value); !error.empty()) return error;
  }
  return {};
}

// Requires exactly count positionals. With too many, it quotes the first surplus one: for example,
// five arguments to page name the fourth.
std::string ExpectPositionals(const char* command, const std::vector<std::string>& got,
                              std::size_t count, const char* names) {
  if (got.size() == count) return {};
  if (got.size() < count) return std::string(command) + ": missing " + names;
  return std::string(command) + ": unexpected argument " + Quoted(got[count]);
}

TParseResult ParseNew(const std::vector<std::string>& args) {
  TNewCommand c;
  // Each --set is tried on this throwaway project so a bad field or value fails at parse time.
  // Only the text is kept, in Sets, and the assignments accumulate on scratch in the same order.
  TtsProject07 scratch;  // --set is checked here, so a typo fails before any work
  std::vector<TOptionRule> rules = {
      {"--main", true, [&](std::string_view v) { c.Main = v; return std::string(); }},
      {"--out-dir", true, [&](std::string_view v) { c.OutDir = v; return std::string(); }},
      {"--photos", true, [&](std::string_view v) { c.Photos.emplace_back(v); return std::string(); }},
      {"--library", true,
       [&](std::string_view v) { c.Libraries.emplace_back(v); return std::string(); }},
      {"--size", true, [&](std::string_view v) { return ParseSize("--size", v, c.Size); }},
      {"--page", true, [&](std::string_view v) { return ParseSize("--page", v, c.Page); }},
      {"--cell", true, [&](std::string_view v) { return ParseSize("--cell", v, c.Cell); }},
      {"--pattern", true,
       [&](std::string_view v) { return ParsePair("--pattern", v, ",", "M,P", 1, 10000, c.Pattern); }},
      {"--ppi", true,
       [&](std::string_view v) {
         // c.Ppi stays empty unless the value is valid, so "no --ppi" remains distinguishable from
         // any number.
         int ppi = 0;
         std::string e = ParseIntOption("--ppi", v, 1, 65535, ppi);
         if (e.empty()) c.Ppi = ppi;
         return e;
       }},
      {"--priority-map", true,
       [&](std::string_view v) { c.PriorityMap = v; return std::string(); }},
      {"--division-map", true,
       [&](std::string_view v) { c.DivisionMap = v; return std::string(); }},
      {"--cover-edges", false, [&](std::string_view) { c.CoverEdges = true; return std::string(); }},
      {"--no-cover-edges", false,
       [&](std::string_view) { c.CoverEdges = false; return std::string(); }},
      {"--seed", true, [&](std::string_view v) { return ParseSeed(v, c.Seed); }},
      {"--set", true,
       [&](std::string_view v) {
         std::string e = ApplyProjectFieldAssignment(scratch, v);
         if (!e.empty()) return "--set: " + e;
         c.Sets.emplace_back(v);
         return std::string();
       }},
      {"--yes", false, [&](std::string_view) { c.Yes = true; return std::string(); }},
  };
  // The decode switches are added last. All names are distinct, so order in the table does not
  // matter for matching.
  AddDecodeRules(rules, c.Decode);
  std::vector<std::string> positionals;
  // Starting at 1 skips args[0], the command name ParseCommandLine matched.
  std::string error = ParseOptions(args, 1, rules, positionals);
  // The checks run in a fixed order, and only the first failing one sets error: a stray
  // positional, then --main, then --out-dir, then at least one picture source.
  if (error.empty()) error = ExpectPositionals("new", positionals, 0, "");
  if (error.empty() && c.Main.empty()) error = "new: --main FILE is required";
  if (error.empty() && c.OutDir.empty()) error = "new: --out-dir DIR is required";
  if (error.empty() && c.Photos.empty() && c.Libraries.empty())
    error = "new: give at least one picture source (--photos DIR or --library DIR|NAME)";
  // The partly filled command is returned even on error. Callers must test Error before using it.
  return {c, error};
}

TParseResult ParseRender(const std::vector<std::string>& args) {
  TRenderCommand c;
  std::vector<TOptionRule> rules = {
      {"--seed", true, [&](std::string_view v) { return ParseSeed(v, c.Seed); }},
      {"--yes", false, [&](std::string_view) { c.Yes = true; return std::string(); }},
  };
  AddDecodeRules(rules, c.Decode);
  std::vector<std::string> positionals;
  std::string error = ParseOptions(args, 1, rules, positionals);
  if (error.empty()) error = ExpectPositionals("render", positionals, 1, "FILE.TS8");
  // positionals[0] is read only after ExpectPositionals confirmed exactly one.
  if (error.empty()) c.Project = positionals[0];
  return {c, error};
}

TParseResult ParseRedraw(const std::vector<std::string>& args) {
  TRedrawCommand c;
  std::vector<TOptionRule> rules = {
      {"--yes", false, [&](std::string_view) { c.Yes = true; return std::string(); }},
  };
  AddDecodeRules(rules, c.Decode);
  std::vector<std::string> positionals;
  std::string error = ParseOptions(args, 1, rules, positionals);
  if (error.empty()) error = ExpectPositionals("redraw", positionals, 1, "FILE.TS8");
  if (error.empty()) c.Project = positionals[0];
  return {c, error};
}

TParseResult ParsePage(const std::vector<std::string>& args) {
  TPageCommand c;
  std::vector<TOptionRule> rules = {
      {"--yes", false, [&](std::string_view) { c.Yes = true; return std::string(); }},
  };
  AddDecodeRules(rules, c.Decode);
  std::vector<std::string> positionals;
  std::string error = ParseOptions(args, 1, rules, positionals);
  if (error.empty()) error = ExpectPositionals("page", positionals, 3, "FILE.TS8 COL ROW");
  // COL and ROW are range-checked only against kMaxDimension here. Whether the page exists depends
  // on the project, which parsing does not open.
  if (error.empty()) error = ParseIntOption("page: COL", positionals[1], 0, kMaxDimension, c.Col);
  if (error.empty()) error = ParseIntOption("page: ROW", positionals[2], 0, kMaxDimension, c.Row);
  if (error.empty()) c.Project = positionals[0];
  return {c, error};
}

// This command takes no decode rules, so --full-size-decode or --picture-cache here fails as an
// unknown option.
TParseResult ParseTilePlan(const std::vector<std::string>& args) {
  TTilePlanCommand c;
  const std::vector<TOptionRule> rules = {
      {"--folder", true, [&](std::string_view v) { c.Folder = v; return std::string(); }},
      {"--names", true, [&](std::string_view v) { return ParseIntOption("--names", v, 0, 2, c.Names); }},
  };
  std::vector<std::string> positionals;
  std::string error = ParseOptions(args, 1, rules, positionals);
  if (error.empty()) error = ExpectPositionals("tileplan", positionals, 1, "FILE.TS8");
  if (error.empty()) c.Project = positionals[0];
  return {c, error};
}

TParseResult ParseDemo(const std::vector<std::string>& args) {
  TDemoCommand c;
  const std::vector<TOptionRule> rules = {
      {"--out-dir", true, [&](std::string_view v) { c.OutDir = v; return std::string(); }},
      // The earlier name, kept so existing scripts go on working.
      {"--out", true, [&](std::string_view v) { c.OutDir = v; return std::string(); }},
      {"--seed", true, [&](std::string_view v) { return ParseSeed(v, c.Seed); }},
      {"--yes", false, [&](std::string_view) { c.Yes = true; return std::string(); }},
  };
  std::vector<std::string> positionals;
  std::string error = ParseOptions(args, 1, rules, positionals);
  if (error.empty()) error = ExpectPositionals("demo", positionals, 0, "");
  // OutDir defaults to "tessaro-demo", so this fires only when the option was given an empty
  // value, for example "--out-dir=".
  if (error.empty() && c.OutDir.empty()) error = "demo: --out-dir needs a folder";
  return {c, error};
}

TParseResult ParseSignature(const std::vector<std::string>& args) {
  TSignatureCommand c;
  std::vector<std::string> positionals;
  // The rule table is empty, so any dash argument other than "-", "-digit" or "--" fails as an
  // unknown option. Files whose names start with '-' go after "--".
  std::string error = ParseOptions(args, 1, {}, positionals);
  if (error.empty() && positionals.empty()) error = "signature: missing FILE";
  c.Files = positionals;
  return {c, error};
}

TParseResult ParseMovie(const std::vector<std::string>& args) {
  TMovieCommand c;
  // The movie numbers are kept as raw text. MovieSettingsFromText converts and checks them only
  // after the option conflicts below have passed.
  TMovieSettingsText text;
  bool bmp = false, quality = false;
  std::optional<TSize2> videoSize;
  // Returns a rule body that stores the value in field. field is a member of text, which lives
  // until this function returns.
  auto keep = [](std::string& field) {
    return [&field](std::string_view v) { field = v; return std::string(); };
  };
  const std::vector<TOptionRule> rules = {
      {"--seconds", true, keep(text.Seconds)},
      {"--fps", true, keep(text.FramesPerSecond)},
      {"--cell-frames", true, keep(text.CellFrames)},
      {"--zoom", true, keep(text.StartZoom)},
      {"--line-zoom", true, keep(text.LineZoom)},
      {"--hold", true, keep(text.HoldSeconds)},
      {"--bmp", false, [&](std::string_view) { bmp = true; return std::string(); }},
      {"--quality", true,
       [&](std::string_view v) {
         quality = true;
         return ParseIntOption("--quality", v, 10, 100, c.Settings.JpegQuality);
       }},
      {"--folder", true, [&](std::string_view v) { c.Settings.Folder = std::string(v); return std::string(); }},
      {"--video", true, [&](std::string_view v) { c.Settings.VideoFile = std::string(v); return std::string(); }},
      {"--video-size", true, [&](std::string_view v) { return ParseSize("--video-size", v, videoSize); }},
      {"--yes", false, [&](std::string_view) { c.Yes = true; return std::string(); }},
  };
  std::vector<std::string> positionals;
  std::string error = ParseOptions(args, 1, rules, positionals);
  if (error.empty()) error = ExpectPositionals("movie", positionals, 1, "FILE.TS8");
  // --bmp and --quality only record that they were given, so their conflict can be reported
  // whatever order they came in.
  if (error.empty() && bmp && quality) error = "movie: --quality is for JPEG frames, not with --bmp";
  if (error.empty() && !c.Settings.VideoFile.empty() && (bmp || !c.Settings.Folder.empty()))
    error = "movie: --video writes no frame files; leave out --bmp and --folder";
  if (error.empty() && videoSize && c.Settings.VideoFile.empty())
    error = "movie: --video-size needs --video FILE";
  // This returns before positionals[0] is read, because that is only valid once ExpectPositionals
  // passed.
  if (!error.empty()) return {c, error};
  c.Project = positionals[0];
  // --video takes precedence, then --bmp, and JPEG frames are the default. The earlier checks
  // already ruled out --video together with --bmp.
  c.Settings.Output = !c.Settings.VideoFile.empty() ? TMovieOutput::Video
                      : bmp                        ? TMovieOutput::BmpSequence
                                                   : TMovieOutput::JpegSequence;
  // Without --video-size the width and height keep whatever TMovieSettings sets by default.
  if (videoSize) {
    c.Settings.VideoWidth = videoSize->Width;
    c.Settings.VideoHeight = videoSize->Height;
  }
  if (std::string e = MovieSettingsFromText(text, c.Settings); !e.empty()) return {c, "movie: " + e};
  return {c, ""};
}

TParseResult ParseExport(const std::vector<std::string>& args) {
  TExportCommand c;
  const std::vector<TOptionRule> rules = {
      {"--to", true, [&](std::string_view v) { c.To = v; return std::string(); }},
      {"--deepzoom", true, [&](std::string_view v) { c.DeepZoom = v; return std::string(); }},
      {"--quality", true,
       [&](std::string_view v) {
         // One --quality serves both outputs: it is copied into the single-picture settings and
         // the deep-zoom settings, and only the one matching --to or --deepzoom is used.
         std::string e = ParseIntOption("--quality", v, 1, 100, c.Picture.JpegQuality);
         c.Zoom.JpegQuality = c.Picture.JpegQuality;
         return e;
       }},
      {"--png-tiles", false, [&](std::string_view) { c.Zoom.PngTiles = true; return std::string(); }},
      {"--tile-size", true,
       [&](std::string_view v) { return ParseIntOption("--tile-size", v, 16, 8192, c.Zoom.TileSize); }},
  };
  std::vector<std::string> positionals;
  std::string error = ParseOptions(args, 1, rules, positionals);
  if (error.empty()) error = ExpectPositionals("export", positionals, 1, "FILE.TS8");
  // Equal emptiness means both were given or neither was, and both cases are rejected.
  if (error.empty() && c.To.empty() == c.DeepZoom.empty())
    error = "export: give either --to FILE or --deepzoom DIR";
  if (error.empty() && !c.To.empty() && !ExportFormatOf(c.To))
    error = "export: --to " + Quoted(c.To) + " names no picture format (.jpg, .jpeg, .png, .tif, .tiff)";
  // --tile-size is detected by comparing with a default-constructed TDeepZoomSettings. With --to,
  // a --tile-size equal to that default cannot be told apart from its absence.
  if (error.empty() && !c.To.empty() && (c.Zoom.PngTiles || c.Zoom.TileSize != TDeepZoomSettings{}.TileSize))
    error = "export: --png-tiles and --tile-size are for --deepzoom";
  if (error.empty()) c.Project = positionals[0];
  return {c, error};
}

}  // namespace

// args exclude the program name. Command names are matched first and exactly, so "help" and
// "--help" are only tried when no command name matched.
TParseResult ParseCommandLine(const std::vector<std::string>& args) {
  // With no command, a THelpCommand is returned as a placeholder next to the error. cli_main
  // prints the error and exits with the usage status instead of running it.
  if (args.empty()) return {THelpCommand{}, "missing command"};
  const std::string& command = args[0];
  using TParser = TParseResult (*)(const std::vector<std::string>&);
  static const std::pair<const char*, TParser> kCommands[] = {
      {"new", ParseNew},         {"render", ParseRender},     {"redraw", ParseRedraw},
      {"page", ParsePage},       {"tileplan", ParseTilePlan}, {"demo", ParseDemo},
      {"signature", ParseSignature}, {"movie", ParseMovie},       {"export", ParseExport},
  };
  for (const auto& [name, parse] : kCommands)
    if (command == name) return parse(args);
  if (command == "--help" || command == "-h" || command == "help") {
    // "fields" is the only argument help accepts. "--help fields" lists the --set fields, and any
    // other extra argument is a usage error.
    if (args.size() == 2 && args[1] == "fields") return {THelpCommand{true}, ""};
    if (args.size() > 1) return {THelpCommand{}, "--help: unexpected argument " + Quoted(args[1])};
    return {THelpCommand{}, ""};
  }
  if (command == "--version") {
    if (args.size() > 1) return {TVersionCommand{}, "--version takes no argument"};
    return {TVersionCommand{}, ""};
  }
  // Anything still unmatched is reported as an unknown option when it starts with '-' and as an
  // unknown command otherwise.
  if (command.starts_with("-")) return {THelpCommand{}, "unknown option " + command};
  return {THelpCommand{}, "unknown command " + Quoted(command)};
}

const char* UsageText() { return kUsage; }

}  // namespace tessaro::cli
