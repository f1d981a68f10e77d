// "Create Photo Mosaic" as one engine call: the checks before CreateNewProject come in
// the program's order and refuse with the message the panel shows, writing nothing.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>

#include "library/app_state.h"
#include "panels/panel_project.h"
#include "panels/tile_panel_fields.h"
#include "support/temp_dir.h"

namespace tessaro {
namespace {

namespace fs = std::filesystem;

// Drives "Create Photo Mosaic" through CreatePanelProject and CreateTilePanelProject, checking
// that each refuses before anything is written. Every case table is built so that no case can pass
// both checks: the picture or tile test runs first, and its message is the refusal whenever it
// produces one; only then is an empty main image refused with "Load a main image first." under
// "Caution". Each case confirms that Created stays false, that the collected project keeps its
// earlier OrgMainimageFilename, and that the projects folder is never made. Unlike
// PictureTestMessage, the tile test is not lifted by "Tile Preview only", and a tile count of -1
// is refused like 0.
TEST(PanelProjectTest, PicturesThenTheMainImageAreCheckedBeforeAnythingIsWritten) {
  struct Case {
    TWizardMode mode;
    std::int64_t pictures;
    bool tilePreviewOnly;
    const char* mainImage;
  };
  const Case cases[] = {
      {TWizardMode::Beginner, 0, false, "main.jpg"},
      {TWizardMode::Advanced, 0, false, ""},
      {TWizardMode::Master, 0, false, ""},  // the Master panel takes the shown library
      {TWizardMode::Advanced, 0, true, ""},
      {TWizardMode::Beginner, 0, true, ""},
      {TWizardMode::Beginner, 500, false, ""},
      {TWizardMode::Advanced, 500, false, ""},
      {TWizardMode::Master, 500, true, ""},
  };
  testing_support::TempDir temp;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.mode) << " " << c.pictures << " "
                                    << c.tilePreviewOnly << " '" << c.mainImage << "'");
    TAppState state;
    TtsProject07 collected;
    collected.OrgMainimageFilename = "before.jpg";
    TPanelProjectInput in;
    in.Mode = c.mode;
    in.SelectedPhotoTotal = c.pictures;
    in.TilePreviewOnly = c.tilePreviewOnly;
    in.MainImageFile = c.mainImage;
    in.Controls.ProjectDirBox = (temp.Path() / "projects").string() + "/";
    const std::tm local{};
    const TPanelProjectResult r = CreatePanelProject(state, collected, in, local);

    const std::optional<TMessage> pictures =
        PictureTestMessage(c.mode, c.pictures, c.tilePreviewOnly);
    ASSERT_TRUE(pictures || std::string(c.mainImage).empty()) << "a case that would create";
    EXPECT_FALSE(r.Created);
    ASSERT_TRUE(r.Refusal.has_value());
    if (pictures) {
      EXPECT_EQ(r.Refusal->Text, pictures->Text);
      EXPECT_EQ(r.Refusal->Caption, pictures->Caption);
    } else {
      EXPECT_EQ(r.Refusal->Text, "Load a main image first.");
      EXPECT_EQ(r.Refusal->Caption, "Caution");
    }
    EXPECT_EQ(collected.OrgMainimageFilename, "before.jpg");
    EXPECT_FALSE(fs::exists(temp.Path() / "projects"));
  }
}

// The tile panel's creation: "Tile Preview only" does not lift the tile test.
TEST(PanelProjectTest, TileCreationRefusesWithoutTilesEvenForAPreview) {
  struct Case {
    std::int64_t tiles;
    bool tilePreviewOnly;
    const char* mainImage;
    bool tileRefusal;  // else the main image refusal
  };
  const Case cases[] = {
      {0, false, "main.jpg", true},
      {0, true, "main.jpg", true},
      {-1, true, "", true},
      {3, false, "", false},
  };
  testing_support::TempDir temp;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.tiles << " " << c.tilePreviewOnly << " '" << c.mainImage
                                    << "'");
    TAppState state;
    TtsProject07 collected;
    TPanelProjectInput in;
    in.SelectedPhotoTotal = c.tiles;
    in.TilePreviewOnly = c.tilePreviewOnly;
    in.MainImageFile = c.mainImage;
    in.Controls.ProjectDirBox = (temp.Path() / "projects").string() + "/";
    const TPanelProjectResult r = CreateTilePanelProject(state, collected, in, std::tm{});
    EXPECT_FALSE(r.Created);
    ASSERT_TRUE(r.Refusal.has_value());
    if (c.tileRefusal)
      EXPECT_EQ(r.Refusal->Text, TilePictureTestMessage(c.tiles)->Text);
    else
      EXPECT_EQ(r.Refusal->Text, "Load a main image first.");
    EXPECT_FALSE(fs::exists(temp.Path() / "projects"));
  }
}

}  // namespace
}  // namespace tessaro
