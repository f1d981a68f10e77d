// The "Recent Projects" list: most recent first, no repeats, at most ten, a missing
// project taken out.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "panels/recent_projects.h"

namespace tessaro {
namespace {

using List = std::vector<std::string>;

// Paths "/p/i/project.TS8" for i from `from` to `to`, in order; Numbered(1, 10) is a full list
// with /p/1 newest.
List Numbered(int from, int to) {
  List list;
  for (int i = from; i <= to; ++i) list.push_back("/p/" + std::to_string(i) + "/project.TS8");
  return list;
}

TEST(RecentProjects, MostRecentFirstWithoutRepeatsAtMostTen) {
  struct Case {
    const char* name;
    List before;
    std::string path;
    List expected;
  };
  List full = Numbered(1, 10);
  List fullWithNew = {"/new/project.TS8"};
  // The new path, then the first nine of full: /p/10, the oldest, is the one pushed out.
  fullWithNew.insert(fullWithNew.end(), full.begin(), full.end() - 1);
  List thirdFirst = Numbered(1, 10);
  // Rotating the first three entries brings /p/3 to the front: /p/3, /p/1, /p/2, then /p/4 to
  // /p/10.
  std::rotate(thirdFirst.begin(), thirdFirst.begin() + 2, thirdFirst.begin() + 3);
  // In the ".." case the new spelling goes first and /b/project.TS8 is dropped: a repeat is the
  // same file, not the same text.
  const std::vector<Case> cases = {
      {"first entry", {}, "/a/project.TS8", {"/a/project.TS8"}},
      {"a new one goes first", {"/a/project.TS8"}, "/b/project.TS8",
       {"/b/project.TS8", "/a/project.TS8"}},
      {"one already listed moves to the top, once", {"/a/project.TS8", "/b/project.TS8"},
       "/b/project.TS8", {"/b/project.TS8", "/a/project.TS8"}},
      {"the same file spelled with ..", {"/a/project.TS8", "/b/project.TS8"},
       "/b/../b/project.TS8", {"/b/../b/project.TS8", "/a/project.TS8"}},
      {"an eleventh pushes the oldest out", full, "/new/project.TS8", fullWithNew},
      {"reopening one of ten keeps all ten", full, full[2], thirdFirst},
      {"an empty path changes nothing", {"/a/project.TS8"}, "", {"/a/project.TS8"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(WithRecentProject(c.before, c.path), c.expected);
  }
  // A third argument sets the limit; with 2, only /x and /p/1 remain.
  EXPECT_EQ(WithRecentProject(Numbered(1, 3), "/x", 2), (List{"/x", "/p/1/project.TS8"}));
}

TEST(RecentProjects, MissingProjectTakenOut) {
  const List list = {"/a/project.TS8", "/b/project.TS8", "/c/project.TS8"};
  EXPECT_EQ(WithoutRecentProject(list, "/b/project.TS8"),
            (List{"/a/project.TS8", "/c/project.TS8"}));
  // Removal also matches another spelling of the same file, here with "/./".
  EXPECT_EQ(WithoutRecentProject(list, "/a/./project.TS8"),
            (List{"/b/project.TS8", "/c/project.TS8"}));
  // An unlisted path and an empty path both leave the list unchanged.
  EXPECT_EQ(WithoutRecentProject(list, "/d/project.TS8"), list);
  EXPECT_EQ(WithoutRecentProject(list, ""), list);
}

}  // namespace
}  // namespace tessaro
