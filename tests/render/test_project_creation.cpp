// Creating a project: the folder's name and place, the main image copy, the picture
// list, the hand-over into the live project, refusals, and projects made within one
// second.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "core/project_files.h"
#include "image/jpeg_codec.h"
#include "library/photo_library.h"
#include "library/app_state.h"
#include "library/library_fixtures.h"
#include "library/project_open.h"
#include "render/project_creation.h"
#include "support/temp_dir.h"

namespace tessaro {
namespace {

namespace fs = std::filesystem;
using libtest::FileListText;
using libtest::LibCfgText;
using libtest::ReadText;
using libtest::WriteText;
using Names = std::vector<std::string>;

// Only the date and time fields are filled, with the year shifted by 1900 and the month made
// zero-based as std::tm needs, so Time(2024, 3, 7, ...) gives tm_year 124 and tm_mon 2; nothing
// normalises the value, so the weekday and day-of-year stay zero.
std::tm Time(int year, int month, int day, int hour, int minute, int second) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  return t;
}
// The default creation time; folders made at it end in "-2024-3-7-14-5-9".
const std::tm kMarch7 = Time(2024, 3, 7, 14, 5, 9);

// Lists every file and folder below root, relative and sorted, so two snapshots compare equal only
// when nothing was added or removed anywhere beneath it.
Names Tree(const fs::path& root) {
  Names names;
  for (const auto& e : fs::recursive_directory_iterator(root))
    names.push_back(fs::relative(e.path(), root).string());
  std::sort(names.begin(), names.end());
  return names;
}

// The list is returned even when reading fails; the EXPECT marks the test failed and names the
// file.
Names Lines(const fs::path& file) {
  std::vector<std::string> lines;
  EXPECT_TRUE(ReadPictureList(file, lines)) << file;
  return lines;
}

// A scratch folder with a main image, two pictures of its own, a library whose file
// list names a picture that is there and one that is not, and the Mosaics folder.
class CreationFixture {
 public:
  // Mosaics exists beforehand so the default request names a real folder; rose.jpg is written but
  // gone.jpg is only listed, which lets the list tests see whether listed files that are not there
  // are kept.
  CreationFixture() {
    fs::create_directories(Temp / "Mosaics");
    MainImage = Picture("Pics/Sunset.jpg");
    Own = {Picture("Own/a.jpg"), Picture("Own/b.jpg")};
    Library = Temp / "PhotoLibs" / "Flowers";
    Picture("PhotoLibs/Flowers/rose.jpg");
    WriteText(Library / kLibCfgFileName, LibCfgText(0, 2, 1, ""));
    WriteText(Library / kFileListFileName, FileListText({"rose.jpg", "gone.jpg"}));
    InitializeAppState(State, Temp / "app");
    Wizard.OrgMainimageFilename = MainImage;
    // These widths are what HandsTheWorkingProjectOverAndSavesIt expects to find in the live
    // project after creation.
    Wizard.MosaicWidth = 2000;
    Wizard.PageWidth = 500;
  }

  // Writes a 24 x 16 single-colour JPEG at quality 90, creating any missing parent folders first,
  // and returns its full path so it can go straight into the wizard or a request.
  std::string Picture(const std::string& relative) const {
    TBitmap32 b(24, 16);
    b.Clear(0xFF336699u);
    fs::create_directories((Temp / relative).parent_path());
    SaveJpeg(b, Temp / relative, 90, false);
    return (Temp / relative).string();
  }

  // The box ends in a separator, and the request names the one library and both own pictures;
  // tests change single fields of this to make each case.
  TNewProjectRequest Request() const {
    TNewProjectRequest r;
    r.ProjectDirBox = (Temp / "Mosaics").string() + "/";
    r.Libraries = {Library};
    r.OwnPictures = Own;
    return r;
  }

  // Runs on the fixture's own state and wizard, so CurrentProject and RenderCellImgList are
  // checked on f.State afterwards.
  TNewProjectResult Create(const TNewProjectRequest& r, const std::tm& t = kMarch7) {
    return CreateProject(State, Wizard, r, t);
  }

  testing_support::TempDir Temp;
  std::string MainImage;
  std::vector<std::string> Own;
  fs::path Library;
  TAppState State;
  TtsProject07 Wizard;
};

// The superuser writes into a read-only folder; creation runs as an ordinary user
// (nobody) there, so the folder's permissions count. The scratch folder is opened
// to that user for reading.
TNewProjectResult CreateAsOrdinaryUser(CreationFixture& f, const TNewProjectRequest& r) {
  // Without root the process already meets the folder's permissions, so creation runs directly.
  if (::geteuid() != 0) return f.Create(r);
  constexpr uid_t kNobody = 65534;
  ::chmod(f.Temp.path().c_str(), 0755);
  // A failed switch is recorded but creation still runs, and the switch back to root is always
  // attempted so later cases run as root again.
  if (::seteuid(kNobody) != 0) ADD_FAILURE() << "cannot act as an ordinary user";
  const TNewProjectResult result = f.Create(r);
  if (::seteuid(0) != 0) ADD_FAILURE() << "cannot become the superuser again";
  return result;
}

// Each field is printed as a plain decimal joined by dashes, so one-digit months, days and times
// stay one digit and zero prints as "0", as the 2000-1-1-0-0-0 case shows.
TEST(ProjectTimestamp, NumbersWithoutLeadingZerosJoinedByDashes) {
  EXPECT_EQ(ProjectTimestamp(Time(2024, 3, 7, 14, 5, 9)), "2024-3-7-14-5-9");
  EXPECT_EQ(ProjectTimestamp(Time(2024, 12, 31, 23, 59, 59)), "2024-12-31-23-59-59");
  EXPECT_EQ(ProjectTimestamp(Time(2000, 1, 1, 0, 0, 0)), "2000-1-1-0-0-0");
  EXPECT_EQ(ProjectTimestamp(Time(1999, 10, 10, 10, 10, 10)), "1999-10-10-10-10-10");
}

TEST(CreateProject, NamesThePlacesAndCopiesTheMainImage) {
  struct Case {
    const char* mainImage;  // relative to the scratch folder
    const char* box;        // appended to the scratch folder
    const char* folder;     // expected, relative to the scratch folder
    const char* copy;
  };
  // Beach.JPG keeps its extension's case in the copy, and my.photo.bmp loses only its last
  // extension from the folder name; the last three rows show a missing, doubled or ".."-bearing
  // box all resolving to the same Mosaics folder.
  const std::vector<Case> cases = {
      {"Pics/Sunset.jpg", "/Mosaics/", "Mosaics/Sunset-2024-3-7-14-5-9", "mainimage.jpg"},
      {"Pics/Beach.JPG", "/Mosaics/", "Mosaics/Beach-2024-3-7-14-5-9", "mainimage.JPG"},
      {"Pics/my.photo.bmp", "/Mosaics/", "Mosaics/my.photo-2024-3-7-14-5-9", "mainimage.bmp"},
      // A typed folder is the folder, with or without the separator at its end.
      {"Pics/Sunset.jpg", "/Mosaics", "Mosaics/Sunset-2024-3-7-14-5-9", "mainimage.jpg"},
      {"Pics/Sunset.jpg", "/Mosaics//", "Mosaics/Sunset-2024-3-7-14-5-9", "mainimage.jpg"},
      {"Pics/Sunset.jpg", "/Mosaics/../Mosaics", "Mosaics/Sunset-2024-3-7-14-5-9", "mainimage.jpg"},
  };
  // A fresh fixture per case, since a second creation at the same time in the same folder would
  // get a "_2" suffix and miss the expected name.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mainImage) + " in " + c.box);
    CreationFixture f;
    // Replaced here so the case's file name and extension decide the folder name and the copy's
    // name.
    f.Wizard.OrgMainimageFilename = f.Picture(c.mainImage);
    TNewProjectRequest r = f.Request();
    r.ProjectDirBox = f.Temp.path().string() + c.box;

    const TNewProjectResult result = f.Create(r);
    ASSERT_TRUE(result.Created) << result.Error;
    const fs::path folder = f.Temp / c.folder;
    EXPECT_EQ(result.Folder, folder);
    const TtsProject07& p = f.State.CurrentProject;
    EXPECT_EQ(p.Projectpath, folder.string());
    EXPECT_EQ(p.Projectname, folder.filename().string());
    EXPECT_EQ(p.MainimageFilename, (folder / c.copy).string());
    EXPECT_EQ(p.OrgMainimageFilename, f.Wizard.OrgMainimageFilename);
    // The copy must match the original byte for byte.
    EXPECT_EQ(ReadText(folder / c.copy), ReadText(f.Wizard.OrgMainimageFilename));
    // Exactly these four files, and no subfolder, are made inside the project.
    EXPECT_EQ(Tree(folder), (Names{"imglist.lst", c.copy, "project.TS8", "project.ini"}));
  }
}

TEST(CreateProject, HandsTheWorkingProjectOverAndSavesIt) {
  // The three switches are flipped together, so each value reaching the project shows it was
  // passed on and not left at a default.
  for (bool autoRepeat : {true, false}) {
    SCOPED_TRACE(autoRepeat);
    CreationFixture f;
    // Both stale stages must be replaced by kStageNew, whatever the live project or the wizard
    // held.
    f.State.CurrentProject.StageFlags = kStageDrawn;  // the project open before
    f.Wizard.StageFlags = kStageCellsAssigned;        // left from an earlier use
    TNewProjectRequest r = f.Request();
    r.AutoRepeatLimit = autoRepeat;
    r.SafeModeRendering = autoRepeat;
    r.FastModeRendering = !autoRepeat;

    const TNewProjectResult result = f.Create(r);
    ASSERT_TRUE(result.Created) << result.Error;
    const TtsProject07& p = f.State.CurrentProject;
    EXPECT_EQ(p.StageFlags, kStageNew);
    // The request's booleans arrive as 1 or 0, the repeat limit in the project and the two
    // rendering modes in the library settings.
    EXPECT_EQ(p.AutoRepeatLimit, autoRepeat ? 1 : 0);
    EXPECT_EQ(p.MosaicWidth, 2000);
    EXPECT_EQ(p.PageWidth, 500);
    EXPECT_EQ(f.State.Library.SafeModeRendering, autoRepeat ? 1 : 0);
    EXPECT_EQ(f.State.Library.FastModeRendering, autoRepeat ? 0 : 1);

    // The saved project opens as it was made.
    TAppState reopened;
    // A fresh state read from the saved settings file shows the values reached disk and not only
    // memory; its picture list must match the one just made.
    InitializeAppState(reopened, f.Temp / "app");
    LoadProject(reopened, result.Folder / kProjectSettingsFileName);
    EXPECT_EQ(reopened.CurrentProject.Projectpath, p.Projectpath);
    EXPECT_EQ(reopened.CurrentProject.Projectname, p.Projectname);
    EXPECT_EQ(reopened.CurrentProject.MainimageFilename, p.MainimageFilename);
    EXPECT_EQ(reopened.CurrentProject.StageFlags, kStageNew);
    EXPECT_EQ(reopened.CurrentProject.MosaicWidth, 2000);
    EXPECT_EQ(reopened.RenderCellImgList, f.State.RenderCellImgList);
  }
}

TEST(CreateProject, ListsLibraryPicturesThenOwnOnes) {
  struct Case {
    bool acceptedOnly;
    bool listsMissing;
  };
  // With AcceptedTypesOnly off, the listed but absent gone.jpg stays in the list; with it on, it
  // is dropped.
  for (const Case& c : {Case{false, true}, Case{true, false}}) {
    SCOPED_TRACE(c.acceptedOnly);
    CreationFixture f;
    // A stale list shows that creation replaces the live list instead of appending to it.
    f.State.RenderCellImgList = {"left over"};
    TNewProjectRequest r = f.Request();
    r.AcceptedTypesOnly = c.acceptedOnly;
    const TNewProjectResult result = f.Create(r);
    ASSERT_TRUE(result.Created) << result.Error;

    // Library pictures come first, in file-list order, then the own pictures in request order.
    Names expected = {(f.Library / "rose.jpg").string()};
    if (c.listsMissing) expected.push_back((f.Library / "gone.jpg").string());
    expected.insert(expected.end(), f.Own.begin(), f.Own.end());
    EXPECT_EQ(Lines(result.Folder / "imglist.lst"), expected);
    EXPECT_EQ(f.State.RenderCellImgList, expected);
    EXPECT_EQ(result.PictureCount, int(expected.size()));
    // Dropping gone.jpg is not counted as a picture left out.
    EXPECT_EQ(result.PicturesLeftOut, 0);
  }
}

TEST(CreateProject, RefusesWithoutWritingAnything) {
  struct Case {
    const char* name;
    void (*change)(CreationFixture&, TNewProjectRequest&);
    const char* errorPart;
    bool asOrdinaryUser = false;
  };
  // Each case changes one thing in a request that would otherwise succeed; errorPart need only
  // appear somewhere in the error message.
  const std::vector<Case> cases = {
      {"main image missing",
       [](CreationFixture& f, TNewProjectRequest&) {
         f.Wizard.OrgMainimageFilename = (f.Temp / "Pics/none.jpg").string();
       },
       "does not exist"},
      {"no main image chosen",
       [](CreationFixture& f, TNewProjectRequest&) { f.Wizard.OrgMainimageFilename.clear(); },
       "No main image"},
      {"main image is a folder",
       [](CreationFixture& f, TNewProjectRequest&) {
         f.Wizard.OrgMainimageFilename = (f.Temp / "Pics").string();
       },
       "does not exist"},
      {"main image is no picture",
       [](CreationFixture& f, TNewProjectRequest&) {
         WriteText(f.Temp / "Pics/notes.jpg", "just text");
         f.Wizard.OrgMainimageFilename = (f.Temp / "Pics/notes.jpg").string();
       },
       "not a JPEG or BMP"},
      {"no pictures",
       [](CreationFixture&, TNewProjectRequest& r) {
         // Both picture sources are emptied, leaving nothing for cells.
         r.Libraries.clear();
         r.OwnPictures.clear();
       },
       "You have not load any images for cells"},
      {"only unlisted pictures",
       [](CreationFixture& f, TNewProjectRequest& r) {
         // The only own picture does not exist and AcceptedTypesOnly drops it, so the list would
         // be empty.
         r.OwnPictures = {(f.Temp / "Own/none.jpg").string()};
         r.Libraries.clear();
         r.AcceptedTypesOnly = true;
       },
       "You have not load any images for cells"},
      {"corrupt file list",
       [](CreationFixture& f, TNewProjectRequest&) {
         WriteText(f.Library / kFileListFileName, "garbage\r\n");
       },
       "corrupt"},
      {"empty box", [](CreationFixture&, TNewProjectRequest& r) { r.ProjectDirBox.clear(); },
       "the project directory is empty"},
      {"box without a full path",
       [](CreationFixture&, TNewProjectRequest& r) { r.ProjectDirBox = "Mosaics"; },
       "\"Mosaics\" is not a full path"},
      // Typed without the separator: not made beside it in the folder above.
      {"typed folder that does not exist",
       [](CreationFixture& f, TNewProjectRequest& r) { r.ProjectDirBox = (f.Temp / "Mosaics" / "new").string(); },
       "Mosaics/new\" does not exist. Create it or choose another folder."},
      {"missing parent folders",
       [](CreationFixture& f, TNewProjectRequest& r) {
         // Two folder levels are missing; creation does not make parent folders.
         r.ProjectDirBox = (f.Temp / "nowhere" / "deeper").string() + "/";
       },
       "does not exist"},
      {"box names a file",
       [](CreationFixture& f, TNewProjectRequest& r) { r.ProjectDirBox = f.MainImage; },
       "Sunset.jpg\" is a file, not a folder."},
      {"box names a file, with a separator",
       [](CreationFixture& f, TNewProjectRequest& r) { r.ProjectDirBox = f.MainImage + "/"; },
       "Sunset.jpg/\" is a file, not a folder."},
      {"read-only folder",
       [](CreationFixture& f, TNewProjectRequest& r) {
         ::chmod((f.Temp / "Mosaics").c_str(), 0555);
         // The box has no separator at its end, and a root process ignores the 0555 mode, hence
         // asOrdinaryUser on this case.
         r.ProjectDirBox = (f.Temp / "Mosaics").string();
       },
       "Mosaics\" cannot be written (Permission denied). Choose another folder.", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CreationFixture f;
    // A live project and list from before that a refusal must leave as they are.
    f.State.CurrentProject.Projectpath = "/earlier/project";
    f.State.RenderCellImgList = {"earlier picture"};
    TNewProjectRequest r = f.Request();
    c.change(f, r);
    // Taken after the change, so files the change itself writes, such as notes.jpg, are part of
    // the baseline.
    const Names before = Tree(f.Temp.path());

    const TNewProjectResult result = c.asOrdinaryUser ? CreateAsOrdinaryUser(f, r) : f.Create(r);
    EXPECT_FALSE(result.Created);
    EXPECT_NE(result.Error.find(c.errorPart), std::string::npos) << result.Error;
    // Not even an empty project folder may remain anywhere below the scratch folder.
    EXPECT_EQ(Tree(f.Temp.path()), before);
    EXPECT_EQ(f.State.CurrentProject.Projectpath, "/earlier/project");
    EXPECT_EQ(f.State.RenderCellImgList, Names{"earlier picture"});
  }
}

// TilePreviewOnly removes the need for pictures: creation succeeds and writes an empty list file.
TEST(CreateProject, TilePreviewNeedsNoPictures) {
  CreationFixture f;
  f.Wizard.TilePreviewOnly = 1;
  TNewProjectRequest r = f.Request();
  r.Libraries.clear();
  r.OwnPictures.clear();
  const TNewProjectResult result = f.Create(r);
  ASSERT_TRUE(result.Created) << result.Error;
  EXPECT_EQ(result.PictureCount, 0);
  EXPECT_TRUE(Lines(result.Folder / "imglist.lst").empty());
  EXPECT_EQ(f.State.CurrentProject.TilePreviewOnly, 1);
}

TEST(CreateProject, ProjectsWithinOneSecondGetFoldersOfTheirOwn) {
  CreationFixture f;
  const TNewProjectResult first = f.Create(f.Request());
  ASSERT_TRUE(first.Created) << first.Error;
  const std::string firstIni = ReadText(first.Folder / "project.ini");
  const std::string firstList = ReadText(first.Folder / "imglist.lst");

  // The second and third projects list only b.jpg, so the check on the second's list shows each
  // folder got its own list.
  TNewProjectRequest other = f.Request();
  other.OwnPictures = {f.Own[1]};
  other.Libraries.clear();
  const TNewProjectResult second = f.Create(other);
  const TNewProjectResult third = f.Create(other);
  ASSERT_TRUE(second.Created) << second.Error;
  ASSERT_TRUE(third.Created) << third.Error;

  const fs::path mosaics = f.Temp / "Mosaics";
  // Repeated names within one second get "_2", then "_3", while the first keeps its unsuffixed
  // name.
  EXPECT_EQ(first.Folder, mosaics / "Sunset-2024-3-7-14-5-9");
  EXPECT_EQ(second.Folder, mosaics / "Sunset-2024-3-7-14-5-9_2");
  EXPECT_EQ(third.Folder, mosaics / "Sunset-2024-3-7-14-5-9_3");
  // The live project follows the latest creation.
  EXPECT_EQ(f.State.CurrentProject.Projectname, "Sunset-2024-3-7-14-5-9_3");
  EXPECT_EQ(f.State.CurrentProject.MainimageFilename, (third.Folder / "mainimage.jpg").string());
  // The earlier project is untouched.
  EXPECT_EQ(ReadText(first.Folder / "project.ini"), firstIni);
  EXPECT_EQ(ReadText(first.Folder / "imglist.lst"), firstList);
  EXPECT_EQ(Lines(second.Folder / "imglist.lst"), Names{f.Own[1]});

  // A later second is a name of its own again.
  const TNewProjectResult later = f.Create(other, Time(2024, 3, 7, 14, 5, 10));
  ASSERT_TRUE(later.Created);
  EXPECT_EQ(later.Folder, mosaics / "Sunset-2024-3-7-14-5-10");
}

}  // namespace
}  // namespace tessaro
