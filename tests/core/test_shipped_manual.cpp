// The manual "ts8help.pdf" in the build tree's install folder, and the generator
// that makes it from its Markdown source and the pattern catalogue. The text checks
// read the PDF through pdftotext and are skipped only where that is not installed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "core/core_test_support.h"
#include "core/inifile.h"
#include "engine/pattern_definitions.h"
#include "image/bmp_codec.h"
#include "library/app_state.h"
#include "support/run_program.h"

namespace tessaro {
namespace {

namespace fs = std::filesystem;
using testing_support::ReadBytes;
using testing_support::RunProgram;
using testing_support::TempDir;
using testing_support::WriteBytes;

// The install folder is looked for as a "tessaro" folder under the parent of the test executable's
// own folder, the same place the shipped curve tests read from.
fs::path AppDirOfBuild() { return ExecutableDir().parent_path() / "tessaro"; }
// The generator is a sibling "tools-bin" folder's program; the fixture's SetUp fails its tests
// when it is not there.
fs::path Generator() { return ExecutableDir().parent_path() / "tools-bin" / "tessaro-manual"; }

// Runs of blanks and line breaks become one blank, so text wrapped across lines
// or table cells still matches.
std::string Normalise(const std::string& s) {
  // A whitespace character adds one blank only when the output is non-empty and does not already
  // end in a blank, so leading whitespace is dropped and any run collapses: " a\n\n  b\n" becomes
  // "a b ", keeping one trailing blank.
  std::string out;
  for (const char c : s) {
    // The cast keeps bytes above 127 from reaching isspace as negative values, which the C library
    // does not accept.
    if (std::isspace(static_cast<unsigned char>(c))) {
      if (!out.empty() && out.back() != ' ') out += ' ';
    } else {
      out += c;
    }
  }
  return out;
}

// The PDF's text, or nothing when pdftotext cannot be run.
std::optional<std::string> PdfText(const fs::path& pdf, const fs::path& scratch) {
  // The "-" output argument makes pdftotext write the text to standard output, which the result's
  // out member carries back here.
  const auto r = RunProgram("pdftotext", {pdf.string(), "-"}, scratch, true);
  // Only a program that could not be started yields nothing, so callers skip; a started run that
  // fails records a failure but still returns its normalised output.
  if (!r.started) return std::nullopt;
  EXPECT_EQ(r.exitCode, 0) << r.err;
  return Normalise(r.out);
}

void ExpectPdfFile(const fs::path& pdf) {
  const std::string bytes = ReadBytes(pdf);
  // ASSERT in a void helper returns from this helper alone. The 1000-byte floor also keeps size()
  // - 64 below from wrapping round.
  ASSERT_GT(bytes.size(), 1000u) << pdf;
  EXPECT_EQ(bytes.substr(0, 5), "%PDF-");
  // The end marker is looked for only in the last 64 bytes: for a 5000-byte file the search starts
  // at 4936, so an early marker does not count.
  EXPECT_NE(bytes.find("%%EOF", bytes.size() - 64), std::string::npos) << "the file ends early";
}

// Each title is expected twice in the text, once in the contents and once as the chapter heading.
const char* const kChapters[] = {
    "What a photomosaic is",
    "Getting started",
    "The working modes",
    "Project options",
    "Curve presets",
    "Pattern catalogue",
    "The project folder",
    "Photo libraries and the library tool",
    "The command-line program",
    "New mosaics in the desktop program",
    "Working with a finished mosaic",
};

TEST(ShippedManual, IsAPdfWithEveryChapterAndTheCatalogueThatShips) {
  const fs::path pdf = AppDirOfBuild() / "ts8help.pdf";
  ASSERT_TRUE(fs::exists(pdf)) << pdf << " was not made by the build";
  ExpectPdfFile(pdf);
  TempDir scratch;
  // The structural PDF checks above still run when pdftotext is missing; only the text checks are
  // skipped.
  const std::optional<std::string> text = PdfText(pdf, scratch.path());
  if (!text) GTEST_SKIP() << "pdftotext is not installed";

  EXPECT_NE(text->find("Contents"), std::string::npos);
  // A "Page 3 of " footer needs at least three pages that carry numbered footers.
  EXPECT_NE(text->find("Page 3 of "), std::string::npos) << "pages carry no numbers";
  for (const char* chapter : kChapters) {
    const std::string title = Normalise(chapter);
    // Each title appears in the contents and again at its chapter.
    const std::size_t first = text->find(title);
    EXPECT_NE(first, std::string::npos) << chapter;
    if (first != std::string::npos) {
      EXPECT_NE(text->find(title, first + 1), std::string::npos) << chapter;
    }
  }
  // Each phrase is normalised like the text, so a phrase wrapped across lines or table cells still
  // matches; the two point lists are the shipped default curves.
  for (const char* words : {"removes 25% of every colour difference", "(10,255) (50,190) (100,150) (150,120) (200,100)",
                            "(10,0) (15,20) (35,40) (50,50) (120,75)", "tessaro-cli tileplan FILE.TS8",
                            "tessaro-libtool [options] SOURCE_DIR LIBRARY_DIR",
                            "A first mosaic in the Beginner mode"})
    EXPECT_NE(text->find(Normalise(words)), std::string::npos) << words;
  // The marker left in the text means the generator did not replace it.
  EXPECT_EQ(text->find("@@PATTERN-CATALOGUE@@"), std::string::npos) << "the catalogue was not put in";

  // The catalogue chapter matches the masks folder shipped beside it.
  TAppState state;
  state.AppDir = AppDirOfBuild();
  // Without a readable pattern definition file the manual must carry the placeholder sentence
  // instead, and the test ends there.
  state.PatternDefinitions = TMemIniFile::Open(PatternDefinitionFile(state.AppDir));
  if (!state.PatternDefinitions) {
    EXPECT_NE(text->find("No pattern catalogue is installed"), std::string::npos);
    return;
  }
  const int masks = ReadMaskCount(state);
  for (int m = 1; m <= masks; ++m) {
    // Mask names are normalised because a long name may wrap in the PDF; mask and pattern numbers
    // run from 1.
    EXPECT_NE(text->find("Shape " + std::to_string(m) + ": " + Normalise(ReadMaskName(state, m))), std::string::npos)
        << "mask " << m;
    for (int p = 1; p <= ReadPatternCount(state, m); ++p)
      EXPECT_NE(text->find("--pattern " + std::to_string(m) + "," + std::to_string(p)), std::string::npos)
          << "mask " << m << " pattern " << p;
  }
}

// A small catalogue in a scratch install folder: the generator's chapter holds
// every shape and pattern by name (characters that mean something to Markdown
// included) with each overview picture that exists.
class ManualGenerator : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running.
    ASSERT_TRUE(fs::exists(Generator())) << Generator() << " is not built";
    const fs::path masks = dir.path() / "app" / "masks";
    // A 40 by 30 checkerboard of 5-pixel squares in two colours gives every overview picture real
    // content to embed.
    TBitmap32 picture(40, 30);
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 40; ++x) picture.SetPixel(x, y, ((x / 5 + y / 5) & 1) ? 0xFF2050A0u : 0xFFF0E0C0u);
    fs::create_directories(masks);
    // Five pictures are written: two shape overviews and three pattern overviews; missing.bmp is
    // named in the definitions but never written.
    for (const char* name : {"square.bmp", "square1.bmp", "square2.bmp", "round.bmp", "round1.bmp"})
      SaveBmp32(picture, masks / name, 2835);
    // The names hold characters Markdown treats specially (*, |, %, _ and brackets), so the text
    // checks show whether the generator passes them through literally.
    WriteBytes(masks / "patterndefine.ini",
               "[brief]\r\nmaskcount=2\r\n"
               "[mask1]\r\nmaskname=Square\r\nmaskov=square.bmp\r\npatterncount=2\r\n"
               "[mask1,pat1]\r\npatternname=Plain grid\r\npatov=square1.bmp\r\nlayercount=1\r\n"
               "[mask1,pat2]\r\npatternname=50% *bold* | %1 grid_2\r\npatov=square2.bmp\r\nlayercount=2\r\n"
               "[mask2]\r\nmaskname=Round [small]\r\nmaskov=round.bmp\r\npatterncount=2\r\n"
               "[mask2,pat1]\r\npatternname=Staggered\r\npatov=round1.bmp\r\nlayercount=3\r\n"
               "[mask2,pat2]\r\npatternname=Without picture\r\npatov=missing.bmp\r\nlayercount=1\r\n");
    // The marker sits between two ordinary chapters so the text checks can see that the text
    // around it survives.
    WriteBytes(markdown, "# First chapter\n\nSome text.\n\n# Shapes\n\n@@PATTERN-CATALOGUE@@\n\n# Last chapter\n\nEnd.\n");
  }
  testing_support::RunResult Generate(const std::vector<std::string>& extra = {}) {
    // Extra arguments go after the fixed ones, so the bad-input cases can add an unknown option or
    // one lacking a value.
    std::vector<std::string> args{"--markdown", markdown.string(), "--appdir", (dir.path() / "app").string(),
                                  "--output", pdf.string(), "--depfile", depfile.string()};
    args.insert(args.end(), extra.begin(), extra.end());
    return RunProgram(Generator().string(), args, dir.path());
  }
  // dir must stay declared before the three paths, because members are initialised in declaration
  // order and their initialisers call dir.path().
  TempDir dir;
  fs::path markdown = dir.path() / "manual.md";
  fs::path pdf = dir.path() / "out.pdf";
  fs::path depfile = dir.path() / "out.pdf.d";
};

TEST_F(ManualGenerator, BuildsTheCatalogueChapterFromPatterndefineIni) {
  const auto r = Generate();
  ASSERT_EQ(r.exitCode, 0) << r.err;
  ExpectPdfFile(pdf);
  const std::string deps = ReadBytes(depfile);
  // The dependency file must name the Markdown source, the definition file and the pictures that
  // were read.
  for (const char* file : {"manual.md", "patterndefine.ini", "square.bmp", "square2.bmp", "round1.bmp"})
    EXPECT_NE(deps.find(file), std::string::npos) << file;

  const std::optional<std::string> text = PdfText(pdf, dir.path());
  if (!text) GTEST_SKIP() << "pdftotext is not installed";
  for (const char* piece : {"Shape 1: Square", "1 Plain grid", "2 50% *bold* | %1 grid_2", "Shape 2: Round [small]",
                            "1 Staggered", "2 Without picture", "--pattern 1,2", "--pattern 2,1", "First chapter",
                            "Last chapter"})
    EXPECT_NE(text->find(piece), std::string::npos) << piece;

  // Every overview that exists is embedded once: three patterns and two shapes.
  const auto images = RunProgram("pdfimages", {"-list", pdf.string()}, dir.path(), true);
  if (!images.started) GTEST_SKIP() << "pdfimages is not installed";
  const std::size_t lines = std::count(images.out.begin(), images.out.end(), '\n');
  // pdfimages -list prints two heading lines and then one line per image, so five existing
  // pictures give 7 lines and missing.bmp adds none.
  EXPECT_EQ(lines, 2u + 5u) << images.out;  // two heading lines
}

TEST_F(ManualGenerator, WithoutMasksTheChapterSaysSo) {
  // Removing the whole masks folder leaves the generator no definition file, yet it must still
  // succeed and write the placeholder sentence.
  fs::remove_all(dir.path() / "app" / "masks");
  const auto r = Generate();
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::optional<std::string> text = PdfText(pdf, dir.path());
  if (!text) GTEST_SKIP() << "pdftotext is not installed";
  EXPECT_NE(text->find("No pattern catalogue is installed"), std::string::npos);
  EXPECT_EQ(text->find("Shape 1"), std::string::npos);
}

TEST_F(ManualGenerator, RefusesBadInputWithoutWritingAManual) {
  struct Case {
    const char* what;
    std::string markdownText;  // empty: no markdown file at all
    std::vector<std::string> args;
    int exitCode;
  };
  const Case cases[] = {
      {"no catalogue marker", "# Only text\n", {}, 1},
      {"the marker twice", "@@PATTERN-CATALOGUE@@\n\n@@PATTERN-CATALOGUE@@\n", {}, 1},
      {"missing markdown file", "", {}, 1},
      {"unknown option", "@@PATTERN-CATALOGUE@@\n", {"--colour", "red"}, 2},
      {"option without value", "@@PATTERN-CATALOGUE@@\n", {"--version"}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::error_code ec;
    // Both files are removed first, so a PDF from an earlier case cannot make the no-output check
    // pass; the error_code overload ignores files that are already absent.
    fs::remove(pdf, ec);
    fs::remove(markdown, ec);
    if (!c.markdownText.empty()) WriteBytes(markdown, c.markdownText);
    const auto r = Generate(c.args);
    // The cases expect exit code 1 for bad Markdown content and 2 for bad command-line arguments.
    EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
    EXPECT_FALSE(r.err.empty());
    EXPECT_FALSE(fs::exists(pdf));
  }
}

}  // namespace
}  // namespace tessaro
