// Where a tool window opens beside what it works on: the side chosen, the moves that
// keep it on the screen, and the choice when no side has room.
#include <gtest/gtest.h>

#include <vector>

#include "panels/window_placement.h"

namespace tessaro {
namespace {

TEST(PlaceBeside, BesideTheAnchorAndOnTheScreen) {
  const TRect screen = MakeRect(0, 0, 1280, 1024);
  struct Case {
    const char* name;
    TRect screen;
    TRect anchor;
    int width, height;
    TPoint expected;
  };
  const std::vector<Case> cases = {
      {"room on the right", screen, MakeRect(100, 200, 140, 240), 300, 200, {140, 200}},
      {"right edge: on the left", screen, MakeRect(1100, 200, 1140, 240), 300, 200, {800, 200}},
      {"level with the top, moved up to stay on screen", screen, MakeRect(100, 950, 140, 990), 300,
       200, {140, 824}},
      // A wide window over a cell in the middle of a narrow screen.
      {"no room either side: below", MakeRect(0, 0, 800, 600), MakeRect(380, 100, 420, 140), 601,
       214, {199, 140}},
      {"no room either side or below: above", MakeRect(0, 0, 800, 600),
       MakeRect(380, 500, 420, 540), 601, 214, {199, 286}},
      // The overview beside a main window that leaves 197 pixels on each side: at the
      // screen's right edge, level with the view, not over the tool bar above it.
      {"no side has room: right, at the screen's edge", screen, MakeRect(197, 167, 1083, 857),
       317, 350, {963, 167}},
      {"no side has room, though above covers less: still right", MakeRect(0, 0, 800, 600),
       MakeRect(-43, 164, 846, 700), 317, 325, {483, 164}},
      {"the screen's available area, not its origin", MakeRect(0, 30, 1280, 1024),
       MakeRect(100, 0, 140, 20), 300, 200, {140, 30}},
      {"a second screen", MakeRect(1280, 0, 2560, 1024), MakeRect(2400, 10, 2440, 50), 300, 200,
       {2100, 10}},
      {"larger than the screen: top-left", MakeRect(0, 0, 640, 480), MakeRect(10, 10, 50, 50), 700,
       500, {0, 0}},
      {"empty anchor: beside its point", screen, MakeRect(500, 500, 500, 500), 300, 200, {500, 500}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TPoint at = PlaceBeside(c.screen, c.anchor, c.width, c.height);
    EXPECT_EQ(at.X, c.expected.X);
    EXPECT_EQ(at.Y, c.expected.Y);
  }
}

// Wherever the anchor lies, the window stays on the screen, and when a side has room
// it covers nothing of the anchor.
TEST(PlaceBeside, OnScreenAndClearOfTheAnchorWhereverItLies) {
  const TRect screen = MakeRect(0, 24, 1024, 768);
  const int w = 320, h = 240;
  for (int x = -40; x <= 1064; x += 37)
    for (int y = -40; y <= 808; y += 41) {
      const TRect anchor = MakeRect(x, y, x + 32, y + 32);
      const TPoint at = PlaceBeside(screen, anchor, w, h);
      const TRect window = MakeRect(at.X, at.Y, at.X + w, at.Y + h);
      ASSERT_GE(window.Left, screen.Left) << x << "," << y;
      ASSERT_GE(window.Top, screen.Top) << x << "," << y;
      ASSERT_LE(window.Right, screen.Right) << x << "," << y;
      ASSERT_LE(window.Bottom, screen.Bottom) << x << "," << y;
      ASSERT_TRUE(IntersectRect(window, anchor).IsEmpty()) << x << "," << y;
    }
}

// A first start: the window's own size, grown on a large screen only when asked, and
// never larger than the screen with the frame around it.
TEST(FirstWindowSize, OwnSizeGrownOrCutToTheScreen) {
  struct Case {
    const char* name;
    TRect screen;
    TPoint wanted, frame;
    bool grow;
    TPoint expected;
  };
  const std::vector<Case> cases = {
      {"tool window fits: its own size", MakeRect(0, 0, 1280, 1024), {560, 330}, {2, 24}, false,
       {560, 330}},
      {"main window on a large screen: three quarters of it", MakeRect(0, 0, 1920, 1080),
       {886, 665}, {2, 24}, true, {1440, 810}},
      {"main window on a small screen: cut, frame included", MakeRect(0, 0, 800, 600), {886, 665},
       {2, 24}, true, {798, 576}},
      {"tool window on a small screen: cut too", MakeRect(0, 30, 640, 480), {700, 500}, {0, 0},
       false, {640, 450}},
      {"own size larger than three quarters: kept", MakeRect(0, 0, 1024, 768), {886, 665}, {0, 0},
       true, {886, 665}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TPoint size = FirstWindowSize(c.screen, c.wanted, c.frame, c.grow);
    EXPECT_EQ(size.X, c.expected.X);
    EXPECT_EQ(size.Y, c.expected.Y);
  }
}

// A window comes back where it was left while a screen still shows its top; off every
// screen it is centred on the primary one; larger than the screen it is cut.
TEST(RestoredWindowRect, WhereLeftWhileOnAScreen) {
  const std::vector<TRect> one = {MakeRect(0, 0, 1280, 1024)};
  const std::vector<TRect> two = {MakeRect(0, 0, 1280, 1024), MakeRect(1280, 0, 2560, 1024)};
  const TPoint frame{0, 20};
  struct Case {
    const char* name;
    TRect saved;
    std::vector<TRect> screens;
    TRect expected;
  };
  const std::vector<Case> cases = {
      {"on the screen: where left", MakeRect(100, 80, 500, 380), one, MakeRect(100, 80, 500, 380)},
      {"on the second screen: where left", MakeRect(1500, 100, 1900, 400), two,
       MakeRect(1500, 100, 1900, 400)},
      {"second screen gone: centred on the primary", MakeRect(1500, 100, 1900, 400), one,
       MakeRect(440, 372, 840, 672)},
      {"partly off the right edge, title still grabbable: where left",
       MakeRect(1200, 100, 1600, 400), one, MakeRect(1200, 100, 1600, 400)},
      {"title strip too narrow to grab: centred", MakeRect(1250, 100, 1650, 400), one,
       MakeRect(440, 372, 840, 672)},
      {"title above the screen's top: centred", MakeRect(100, -300, 500, 0), one,
       MakeRect(440, 372, 840, 672)},
      {"left of every screen: centred", MakeRect(-900, 100, -500, 400), two,
       MakeRect(440, 372, 840, 672)},
      {"larger than the screen: cut to it", MakeRect(0, 20, 1500, 1200), one,
       MakeRect(0, 20, 1280, 1024)},
      {"no screen known: as saved", MakeRect(-900, 100, -500, 400), {},
       MakeRect(-900, 100, -500, 400)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TRect r = RestoredWindowRect(c.saved, c.screens, frame);
    EXPECT_EQ(r.Left, c.expected.Left);
    EXPECT_EQ(r.Top, c.expected.Top);
    EXPECT_EQ(r.Right, c.expected.Right);
    EXPECT_EQ(r.Bottom, c.expected.Bottom);
  }
}

}  // namespace
}  // namespace tessaro
