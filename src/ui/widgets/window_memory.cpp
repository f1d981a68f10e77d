/*
 * Attaches a child QObject to a window that filters the window's own Show and Hide events. On a
 * show it reads the rectangle saved under "windows/<objectName>" and fits it to the current
 * screens, or sizes and places a first start. On a hide it writes the rectangle and the maximised
 * flag back. Windows that share an objectName share one saved place.
 */
#include "ui/widgets/window_memory.h"

#include <QEvent>
#include <QGuiApplication>
#include <QObject>
#include <QRect>
#include <QScreen>
#include <QSettings>
#include <QStyle>
#include <QWidget>

#include <vector>

#include "panels/window_placement.h"
#include "ui/widgets/place_beside.h"
#include "ui/widgets/user_settings.h"

namespace tessaro::ui {

namespace {

TRect Rect(const QRect& r) { return MakeRect(r.left(), r.top(), r.right() + 1, r.bottom() + 1); }
// The reverse of Rect: it builds a QRect from the left and top edges and the TRect's width and
// height.
QRect QtRect(const TRect& r) { return QRect(r.Left, r.Top, r.Width(), r.Height()); }

class TWindowPlaceKeeper final : public QObject {
 public:
  TWindowPlaceKeeper(QWidget& window, bool growToScreen)
      : QObject(&window), window_(window), grow_(growToScreen) {
    // The keeper is the window's child, so the filter stays in place as long as the window exists.
    window.installEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    // Spontaneous ones come from the window system (minimising, another desktop): the
    // window stays where it is.
    if (watched == &window_ && !event->spontaneous()) {
      if (event->type() == QEvent::Show) Restore();
      if (event->type() == QEvent::Hide) Save();
    }
    // Returning false lets the window go on handling every event as usual.
    return false;
  }

 private:
  QString Key(const char* field) const {
    return "windows/" + window_.objectName() + "/" + field;
  }

  // The decorations' width and height; before a window of its own was ever framed, a
  // border and a title bar as the style draws them stand in.
  TPoint Frame() const {
    const QSize frame = FrameSize(window_), client = window_.size();
    // Once the window manager has framed the window, its real margins are used.
    if (frame != client) return TPoint{frame.width() - client.width(), frame.height() - client.height()};
    const QStyle* style = window_.style();
    const int border = style->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, &window_);
    const int title = style->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window_);
    return TPoint{2 * border, title + 2 * border};
  }

  // Equal minimum and maximum sizes mark a window that cannot be resized, so its own size wins
  // over any saved or computed one.
  bool FixedSize() const { return window_.minimumSize() == window_.maximumSize(); }

  void Restore() {
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (!primary) return;
    const auto settings = UserSettings();
    const QRect saved = settings->value(Key("rect")).toRect();
    if (!saved.isValid()) {
      FirstStart(*primary);
      return;
    }
    // The primary screen goes first in the list, and the other screens follow in
    // QGuiApplication::screens() order.
    std::vector<TRect> screens = {Rect(primary->availableGeometry())};
    for (const QScreen* screen : QGuiApplication::screens())
      if (screen != primary) screens.push_back(Rect(screen->availableGeometry()));
    QRect place = QtRect(RestoredWindowRect(Rect(saved), screens, Frame()));
    if (FixedSize()) place.setSize(window_.size());
    window_.setGeometry(place);
    // Maximising after setGeometry leaves the restored rectangle as the one the window returns to
    // when un-maximised.
    if (settings->value(Key("maximized")).toBool())
      window_.setWindowState(window_.windowState() | Qt::WindowMaximized);
  }

  void FirstStart(const QScreen& screen) {
    const QRect available = screen.availableGeometry();
    const TPoint frame = Frame();
    const TPoint size =
        FirstWindowSize(Rect(available), TPoint{window_.width(), window_.height()}, frame, grow_);
    if (!FixedSize()) window_.resize(size.X, size.Y);
    // move() places the frame: centred with the decorations around the window.
    if (grow_)
      window_.move(available.left() + (available.width() - window_.width() - frame.X) / 2,
                   available.top() + (available.height() - window_.height() - frame.Y) / 2);
  }

  void Save() {
    const auto settings = UserSettings();
    const bool maximized = window_.isMaximized();
    // When maximised, normalGeometry is the rectangle to come back to, so a later restore is not
    // screen-sized.
    settings->setValue(Key("rect"), maximized ? window_.normalGeometry() : window_.geometry());
    settings->setValue(Key("maximized"), maximized);
  }

  QWidget& window_;
  bool grow_;
};

}  // namespace

void RememberWindowPlace(QWidget& window, bool growToScreen) {
  // There is no delete here: the keeper is destroyed together with the window that parents it.
  new TWindowPlaceKeeper(window, growToScreen);
}

}  // namespace tessaro::ui
