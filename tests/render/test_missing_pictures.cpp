// Pictures that go missing between the signatures and the drawing: the job asks before
// it draws, and never draws an empty cell for a picture it could not read.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "image/picture_files.h"
#include "library/app_state.h"
#include "render/picture_check.h"
#include "render/project_api.h"
#include "render/repeat_capacity.h"
#include "support_job_fixture.h"

namespace tessaro {
namespace {

namespace fs = std::filesystem;
using render_testing::ReadBytes;
using render_testing::TJobFixture;
using render_testing::TJobRecorder;

// Answers the question about unreadable pictures Yes, every other question No.
class TDrawAnyway : public TJobRecorder {
 public:
  // Records the question through the base class, so it still lands in Questions, and then answers
  // Yes only when the caption is the unreadable-pictures one.
  bool Ask(const std::string& text, const std::string& caption) override {
    TJobRecorder::Ask(text, caption);
    return caption == kUnreadablePicturesCaption;
  }
};

// A project rendered to the end, its cells in memory as the workspace holds them.
std::unique_ptr<TAppState> Rendered(const TJobFixture& f) {
  // Runs the job of a new project to its end. EXPECT is used rather than ASSERT because this
  // helper returns a value.
  auto state = f.NewProjectState();
  TJobRecorder rec;
  EXPECT_TRUE(ResumeProject(*state, rec).Finished);
  return state;
}

// Picture indices of the assigned cells of layer 1. Repeats collapse, and the set iterates in
// ascending order.
std::set<int> PicturesShown(const TAppState& state) {
  std::set<int> shown;
  for (const TMosaicCell& c : state.CurrentProject.Layers[1].Cells)
    if (c.Assigned == 1) shown.insert(c.PictureIndex);
  return shown;
}

// Deletes the files of the first two pictures the cells show; returns their indices.
std::set<int> DeleteTwoShownPictures(const TJobFixture& f, const TAppState& state) {
  std::set<int> deleted;
  // Ascending order means the two lowest shown indices are the ones deleted. With fewer than two
  // shown pictures fewer are deleted, which is why callers assert a size of 2.
  for (const int k : PicturesShown(state)) {
    if (deleted.size() == 2) break;
    fs::remove(f.Pictures[std::size_t(k)]);
    deleted.insert(k);
  }
  return deleted;
}

TEST(MissingPictures, RedrawAsksAndNoLeavesThePagesAsTheyWere) {
  TJobFixture f;
  auto state = Rendered(f);
  const std::set<int> deleted = DeleteTwoShownPictures(f, *state);
  ASSERT_EQ(deleted.size(), 2u);
  // Snapshots of the page, the cell file and the stage flags, taken before the redraw, so a No
  // answer can be shown to change none of them.
  const std::string page = ReadBytes(f.File("output.bmp"));
  const std::string cells = ReadBytes(f.File("project.LYS"));
  const std::int32_t stage = state->CurrentProject.StageFlags;

  TJobRecorder rec;  // answers No
  const TRenderJobResult result = RedrawAllPages(*state, rec);
  EXPECT_FALSE(result.Finished);
  EXPECT_TRUE(result.Cancelled);
  EXPECT_EQ(result.FailedStep, kStepDrawMosaic);
  ASSERT_EQ(rec.Questions.size(), 1u);
  const std::string& q = rec.Questions[0];
  // rfind at position 0 is a prefix test: the recorded question must begin with the caption
  // followed by a bar.
  EXPECT_EQ(q.rfind(std::string(kUnreadablePicturesCaption) + "|", 0), 0u) << q;
  EXPECT_NE(q.find(" of 12 cells show pictures that can no longer be read"), std::string::npos) << q;
  EXPECT_NE(q.find("2 pictures: "), std::string::npos) << q;
  for (const int k : deleted) EXPECT_NE(q.find(f.Pictures[std::size_t(k)]), std::string::npos) << q;
  EXPECT_NE(result.Error.find("Nothing was drawn"), std::string::npos) << result.Error;
  EXPECT_EQ(ReadBytes(f.File("output.bmp")), page);
  EXPECT_EQ(ReadBytes(f.File("project.LYS")), cells);
  EXPECT_EQ(state->CurrentProject.StageFlags, stage);
  // A deleted picture is still shown by some cell, so answering No reassigned nothing.
  EXPECT_EQ(PicturesShown(*state).count(*deleted.begin()), 1u);  // the cells are untouched
}

TEST(MissingPictures, DrawingAnywayGivesEachCellAReadablePictureNeverAnEmptyOne) {
  TJobFixture f;
  auto state = Rendered(f);
  const std::set<int> deleted = DeleteTwoShownPictures(f, *state);
  // Each cell adds 0 or 1, since set::count is one of those. With three cells on deleted pictures,
  // affected is 3, and the closing message must name that same 3.
  std::int64_t affected = 0;
  for (const TMosaicCell& c : state->CurrentProject.Layers[1].Cells)
    affected += deleted.count(c.PictureIndex);

  TDrawAnyway rec;
  const TRenderJobResult result = RedrawAllPages(*state, rec);
  ASSERT_TRUE(result.Finished) << result.FailedStep << ": " << result.Error;
  EXPECT_EQ(result.CellsWithoutPicture, 0);
  EXPECT_EQ(result.PictureCheck.UnreadablePictures, 2);
  EXPECT_EQ(result.PictureCheck.ReplacedCells, affected);
  for (const int k : PicturesShown(*state)) EXPECT_EQ(deleted.count(k), 0u) << k;

  // Every cell shows a picture: no cell centre is the canvas colour or white.
  const TtsProject07& p = state->CurrentProject;
  const TBitmap32 page = render_testing::ReadPicture(f.File("output.bmp"));
  ASSERT_FALSE(page.Empty());
  for (const TMosaicCell& c : p.Layers[1].Cells) {
    // Integer middle of the cell bounds. ORing in 0xFF000000 sets the top byte on both sides, so
    // only the colour channels decide the comparison.
    const TColor32 centre = page.Pixel((c.Bounds.Left + c.Bounds.Right) / 2,
                                       (c.Bounds.Top + c.Bounds.Bottom) / 2) | 0xFF000000u;
    EXPECT_NE(centre, CanvasToColor32(p.CanvasColor) | 0xFF000000u) << c.Bounds.Left << "," << c.Bounds.Top;
    EXPECT_NE(centre, 0xFFFFFFFFu);
  }
  const std::string end = "2 pictures could no longer be read; " + std::to_string(affected) +
                          " cells got the best picture that can still be read instead.";
  EXPECT_TRUE(rec.Logged(end));
  ASSERT_FALSE(rec.Questions.empty());
  EXPECT_NE(rec.Questions.back().find(end), std::string::npos) << rec.Questions.back();
  // The replacements are saved with the pages they were drawn into.
  auto reopened = f.Reopen();
  TJobRecorder again;
  EXPECT_TRUE(RedrawAllPages(*reopened, again).Finished);
  EXPECT_EQ(again.Questions.size(), 1u);  // only the closing question
}

TEST(MissingPictures, APageAloneAsksToo) {
  TJobFixture f;
  auto state = Rendered(f);
  DeleteTwoShownPictures(f, *state);
  const std::string page = ReadBytes(f.File("output.bmp"));
  // A fresh state read from disk. Drawing one page alone must still ask, throw on the default No,
  // and leave the page file byte for byte as it was.
  auto fresh = f.Reopen();
  TJobRecorder rec;
  EXPECT_THROW(DrawProjectPage(*fresh, rec, 0, 0), TDrawingCancelled);
  EXPECT_EQ(ReadBytes(f.File("output.bmp")), page);
}

TEST(MissingPictures, NoReadablePictureLeftIsRefusedWithoutAQuestion) {
  TJobFixture f;
  auto state = Rendered(f);
  // With every picture file gone there is nothing to substitute. The job fails without being a
  // cancellation and asks nothing; 5 is the fixture's picture count.
  for (const std::string& file : f.Pictures) fs::remove(file);
  TJobRecorder rec;
  const TRenderJobResult result = RedrawAllPages(*state, rec);
  EXPECT_FALSE(result.Finished);
  EXPECT_FALSE(result.Cancelled);
  EXPECT_NE(result.Error.find("None of the project's 5 pictures can be read any more"),
            std::string::npos)
      << result.Error;
  EXPECT_TRUE(rec.Questions.empty());
}

// A picture gone between the list and its signature used to take the signature of the
// picture before it and then be given cells that were drawn empty.
TEST(MissingPictures, APictureGoneBeforeItsSignatureIsLeftOut) {
  TJobFixture f;
  auto state = f.NewProjectState();
  // Picture 1 is removed before any signatures exist. The run must finish, leave that picture out
  // of every cell, and ask only its closing question.
  fs::remove(f.Pictures[1]);
  TJobRecorder rec;
  const TRenderJobResult result = ResumeProject(*state, rec);
  ASSERT_TRUE(result.Finished) << result.FailedStep << ": " << result.Error;
  EXPECT_TRUE(rec.Logged("Pictures that cannot be decoded: 1 (left out: no cell shows them)"));
  EXPECT_EQ(result.UndecodablePictures, 1);
  EXPECT_EQ(result.CellsWithoutPicture, 0);
  EXPECT_EQ(PicturesShown(*state).count(1), 0u);
  EXPECT_EQ(rec.Questions.size(), 1u);  // nothing shown is missing: no question before drawing
  EXPECT_NE(rec.Questions.back().find("1 picture could not be decoded and was left out."),
            std::string::npos)
      << rec.Questions.back();
}

TEST(MissingPictures, CreationWithNoDecodablePictureMakesNoFolder) {
  TJobFixture f;
  auto state = f.NewProjectState();
  const fs::path broken = f.Temp.path() / "broken";
  const fs::path out = f.Temp.path() / "out";
  // Both folders exist beforehand, so the final check can prove that nothing was created inside
  // out.
  fs::create_directories(broken);
  fs::create_directories(out);
  // Three files whose contents are not whole pictures, one per extension, so that every one of
  // them fails to decode.
  render_testing::WriteBytes(broken / "a.jpg", "not a picture");
  render_testing::WriteBytes(broken / "b.jpg", "\xFF\xD8 cut \xFF\xD9");
  render_testing::WriteBytes(broken / "c.bmp", "BMxx");
  // The wizard settings copy the current project, with the main image pointed at the fixture's
  // file.
  TtsProject07 wizard;
  wizard.Assign(state->CurrentProject);
  wizard.OrgMainimageFilename = f.MainImageFile.string();
  TNewProjectRequest request;
  request.ProjectDirBox = out.string() + "/";
  for (const char* name : {"a.jpg", "b.jpg", "c.bmp"}) request.OwnPictures.push_back((broken / name).string());
  std::tm clock{};
  clock.tm_year = 124;
  clock.tm_mday = 1;
  // Creation must throw TRenderError. Reaching the next line means a project was made, and that is
  // reported as a failure.
  try {
    CreateNewProject(*state, wizard, request, clock);
    FAIL() << "created";
  } catch (const TRenderError& e) {
    EXPECT_EQ(std::string(e.what()),
              "None of the 3 pictures can be decoded (" + std::string(DecodedPictureKinds()) +
                  "): they are missing, damaged or of another kind. No project was created.");
  }
  // An empty out proves that the refusal came before any project folder or file was written.
  EXPECT_TRUE(fs::is_empty(out));
}

}  // namespace
}  // namespace tessaro
