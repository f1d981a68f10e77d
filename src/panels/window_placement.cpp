/*
 * Works out where a tool window opens and where a remembered window comes back, using only
 * rectangle arithmetic. PlaceBeside tries four spots around an anchor, pushes each onto the screen
 * with OnScreen, and takes the first that misses the anchor. FirstWindowSize and
 * RestoredWindowRect both pass their size through CutToScreen, so the window plus its frame fits
 * one screen. RestoredWindowRect first looks for a screen that shows a grab strip of the saved
 * title area, and otherwise centres the window on the first screen.
 */
#include "panels/window_placement.h"

#include <algorithm>
#include <array>

namespace tessaro {

namespace {

// start moved onto [low, high) as far as extent allows; the low edge wins when it
// cannot fit.
int OnScreen(int start, int extent, int low, int high) {
  // Example: start 1900, extent 200 on [0, 1920) gives min(1900, 1720) = 1720, then max(0, 1720) =
  // 1720. When extent is wider than the screen, high - extent falls below low and low is returned.
  return std::max(low, std::min(start, high - extent));
}

bool Covers(const TRect& window, const TRect& anchor) {
  return !IntersectRect(window, anchor).IsEmpty();
}

}  // namespace

TPoint PlaceBeside(const TRect& screen, const TRect& anchor, int width, int height) {
  const std::array<TPoint, 4> wanted = {TPoint{anchor.Right, anchor.Top},
                                        TPoint{anchor.Left - width, anchor.Top},
                                        TPoint{anchor.Left, anchor.Bottom},
                                        TPoint{anchor.Left, anchor.Top - height}};
  std::array<TPoint, 4> onScreen;
  for (std::size_t i = 0; i < wanted.size(); ++i) {
    const TPoint at{OnScreen(wanted[i].X, width, screen.Left, screen.Right),
                    OnScreen(wanted[i].Y, height, screen.Top, screen.Bottom)};
    // A spot is kept only if the moved window no longer meets the anchor; the screen shift may
    // push a candidate back over it.
    if (!Covers(MakeRect(at.X, at.Y, at.X + width, at.Y + height), anchor)) return at;
    onScreen[i] = at;
  }
  // No candidate cleared the anchor, so the right-hand spot, already moved onto the screen, is
  // used.
  return onScreen[0];
}

namespace {

// The least part of a window's top edge a screen must show for the window to count as
// on it: enough to see it and drag it by its title.
constexpr int kGrabWidth = 48, kGrabHeight = 8;

TPoint CutToScreen(TPoint size, const TRect& screen, TPoint frame) {
  // The lower bound of 1 keeps the size positive even when the frame alone is larger than the
  // screen.
  return TPoint{std::max(1, std::min(size.X, screen.Width() - frame.X)),
                std::max(1, std::min(size.Y, screen.Height() - frame.Y))};
}

}  // namespace

TPoint FirstWindowSize(const TRect& screen, TPoint wanted, TPoint frame, bool growToScreen) {
  if (growToScreen) {
    wanted.X = std::max(wanted.X, screen.Width() * 3 / 4);
    wanted.Y = std::max(wanted.Y, screen.Height() * 3 / 4);
  }
  return CutToScreen(wanted, screen, frame);
}

TRect RestoredWindowRect(const TRect& saved, const std::vector<TRect>& screens, TPoint frame) {
  if (screens.empty()) return saved;
  // The strip spans from frame.Y above the client top down to kGrabHeight below the frame top, so
  // its height is max(frame.Y, kGrabHeight); for example, frame.Y = 30 gives Top - 30 .. Top.
  const TRect title = MakeRect(saved.Left, saved.Top - frame.Y, saved.Right,
                             saved.Top + std::max(0, kGrabHeight - frame.Y));
  for (const TRect& screen : screens) {
    const TRect shown = IntersectRect(title, screen);
    // A window narrower than kGrabWidth only needs its whole width shown.
    if (shown.Width() >= std::min(kGrabWidth, saved.Width()) && shown.Height() > 0) {
      const TPoint size = CutToScreen(TPoint{saved.Width(), saved.Height()}, screen, frame);
      return MakeRect(saved.Left, saved.Top, saved.Left + size.X, saved.Top + size.Y);
    }
  }
  const TRect& primary = screens.front();
  const TPoint size = CutToScreen(TPoint{saved.Width(), saved.Height()}, primary, frame);
  const int left = primary.Left + (primary.Width() - size.X - frame.X) / 2;
  // The free space is split evenly. frame.Y is added back because saved is the client area, which
  // lies below the decorations.
  const int top = primary.Top + (primary.Height() - size.Y - frame.Y) / 2 + frame.Y;
  return MakeRect(left, top, left + size.X, top + size.Y);
}

}  // namespace tessaro

