/*
 * Draws onto the bitmap the canvas refers to: one-pixel lines, rectangle outlines, fills and flood
 * fills write the pixels directly, while wide lines, ellipses and text go through a QPainter on a
 * QImage that wraps the same buffer. The pen position is shared state: MoveTo sets it, LineTo
 * moves it to its end, Polyline chains LineTo calls, and Rectangle puts it back after drawing.
 * Copies and stretches go through the halftone resampler.
 */
#include "image/canvas.h"

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <vector>

#include "image/halftone.h"

namespace tessaro {

namespace {

// The QImage uses the bitmap's own buffer with a stride of 4 bytes per pixel, so painting lands in
// the bitmap; it must not outlive a resize of b.
QImage Wrap(TBitmap32& b) {
  return QImage(reinterpret_cast<uchar*>(b.Bits()), b.Width(), b.Height(), b.Width() * 4,
                QImage::Format_ARGB32);
}

// Canvas colours hold red in the low byte, so 0x0000FF becomes QColor(255, 0, 0).
QColor ToQColor(TCanvasColor c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }

// Qt's font database belongs to the front end's QGuiApplication; without one Qt would
// abort the process, so text refuses with an error instead.
void RequireGuiApplication() {
  if (!QGuiApplication::instance())
    throw std::logic_error("drawing text needs the program's QGuiApplication");
}

QFont ToQFont(const TFont& f) {
  QFont q(QString::fromStdString(f.Name));
  // A positive Height wins; otherwise points become pixels at 96 dpi, so Size 8 gives 8 * 96 / 72
  // = 10.67, rounded to 11, and never less than 1.
  q.setPixelSize(f.Height > 0 ? f.Height : std::max(1, int(std::lround(f.Size * 96.0 / 72.0))));
  q.setBold(f.Bold);
  return q;
}

}  // namespace

TCanvas::TCanvas(TBitmap32& target) : bmp_(target) {}

TCanvasColor TCanvas::PixelColor(int x, int y) const {
  if (x < 0 || y < 0 || x >= bmp_.Width() || y >= bmp_.Height()) return 0;
  return Color32ToCanvas(bmp_.Pixel(x, y));
}

void TCanvas::SetPixelColor(int x, int y, TCanvasColor c) { bmp_.SetPixelS(x, y, CanvasToColor32(c)); }

void TCanvas::MoveTo(int x, int y) { penPos_ = {x, y}; }

void TCanvas::LineTo(int x, int y) {
  const TPoint from = penPos_;
  penPos_ = {x, y};
  // The pen position moves even when nothing is drawn, so a clear pen still advances a Polyline.
  if (Pen.Style == psClear || bmp_.Empty()) return;
  // Only pens wider than one pixel go through QPainter.
  if (Pen.Width > 1) {
    QImage img = Wrap(bmp_);
    QPainter p(&img);
    QPen pen(ToQColor(Pen.Color));
    pen.setWidth(Pen.Width);
    pen.setStyle(Pen.Style == psDot ? Qt::DotLine : Qt::SolidLine);
    p.setPen(pen);
    p.drawLine(from.X, from.Y, x, y);
    return;
  }
  // Bresenham without the end point, so joined segments do not paint corners twice.
  const TColor32 c = CanvasToColor32(Pen.Color);
  int x0 = from.X, y0 = from.Y;
  // dy is negated so one error term tracks both axes. From (0,0) to (3,1): dx=3, dy=-1, err=2; the
  // loop plots (0,0), (1,0), (2,1) and stops on reaching (3,1).
  const int dx = std::abs(x - x0), sx = x0 < x ? 1 : -1;
  const int dy = -std::abs(y - y0), sy = y0 < y ? 1 : -1;
  int err = dx + dy;
  int step = 0;
  while (!(x0 == x && y0 == y)) {
    // The dot pattern counts from the start of each segment, so every segment begins with a
    // painted pixel.
    if (Pen.Style != psDot || (step & 1) == 0) bmp_.SetPixelS(x0, y0, c);
    ++step;
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x0 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y0 += sy;
    }
  }
}

void TCanvas::Polyline(const std::vector<TPoint>& points) {
  if (points.empty()) return;
  MoveTo(points[0].X, points[0].Y);
  for (std::size_t i = 1; i < points.size(); ++i) LineTo(points[i].X, points[i].Y);
}

void TCanvas::Rectangle(const TRect& r) {
  if (r.IsEmpty()) return;
  if (Brush.Style != bsClear) bmp_.FillRectS(r, CanvasToColor32(Brush.Color));
  if (Pen.Style == psClear) return;
  // Restored below, so drawing a rectangle leaves the pen where it was.
  const TPoint keep = penPos_;
  MoveTo(r.Left, r.Top);
  // TRect is exclusive on the right and bottom, hence Right - 1 and Bottom - 1; since LineTo skips
  // end points and the last side returns to the start, each corner is painted once.
  LineTo(r.Right - 1, r.Top);
  LineTo(r.Right - 1, r.Bottom - 1);
  LineTo(r.Left, r.Bottom - 1);
  LineTo(r.Left, r.Top);
  penPos_ = keep;
}

void TCanvas::Ellipse(const TRect& r) {
  if (r.IsEmpty() || bmp_.Empty()) return;
  QImage img = Wrap(bmp_);
  QPainter p(&img);
  if (Pen.Style == psClear) {
    p.setPen(Qt::NoPen);
  } else {
    QPen pen(ToQColor(Pen.Color));
    pen.setWidth(std::max(1, Pen.Width));
    p.setPen(pen);
  }
  if (Brush.Style == bsClear) p.setBrush(Qt::NoBrush);
  else p.setBrush(ToQColor(Brush.Color));
  p.drawEllipse(QRect(r.Left, r.Top, r.Width() - 1, r.Height() - 1));
}

void TCanvas::FillRect(const TRect& r) { bmp_.FillRectS(r, CanvasToColor32(Brush.Color)); }

void TCanvas::FrameRect(const TRect& r) {
  if (r.IsEmpty()) return;
  const TColor32 c = CanvasToColor32(Brush.Color);
  // Four one-pixel strips in the brush colour; the corners are covered twice with the same colour.
  bmp_.FillRectS({r.Left, r.Top, r.Right, r.Top + 1}, c);
  bmp_.FillRectS({r.Left, r.Bottom - 1, r.Right, r.Bottom}, c);
  bmp_.FillRectS({r.Left, r.Top, r.Left + 1, r.Bottom}, c);
  bmp_.FillRectS({r.Right - 1, r.Top, r.Right, r.Bottom}, c);
}

void TCanvas::FloodFill(int x, int y, TCanvasColor c, TFillStyle style) {
  const int w = bmp_.Width(), h = bmp_.Height();
  if (x < 0 || y < 0 || x >= w || y >= h) return;
  const TColor32 fill = CanvasToColor32(Brush.Color);
  const std::uint32_t key = c & 0x00FFFFFF;
  // Colours compare without alpha: the canvas is a 24-bit surface.
  auto rgb = [](TColor32 p) { return Color32ToCanvas(p); };
  auto inside = [&](int px, int py) {
    const TCanvasColor v = rgb(bmp_.Pixel(px, py));
    return style == fsSurface ? v == key : v != key;
  };
  if (!inside(x, y)) return;
  if (style == fsSurface && rgb(fill) == key) return;  // nothing would change; avoid looping
  // Marks painted pixels; with fsBorder the fill colour can still count as inside, so this is what
  // stops the fill from revisiting them.
  std::vector<std::uint8_t> seen(std::size_t(w) * std::size_t(h), 0);
  std::vector<TPoint> stack{{x, y}};
  while (!stack.empty()) {
    TPoint p = stack.back();
    stack.pop_back();
    // A pixel can be pushed more than once before its row is painted; those already painted are
    // skipped.
    if (seen[std::size_t(p.Y) * w + p.X] || !inside(p.X, p.Y)) continue;
    // Widens the seed to the longest run of unpainted inside pixels on its row.
    int l = p.X, r = p.X;
    while (l > 0 && !seen[std::size_t(p.Y) * w + l - 1] && inside(l - 1, p.Y)) --l;
    while (r < w - 1 && !seen[std::size_t(p.Y) * w + r + 1] && inside(r + 1, p.Y)) ++r;
    TColor32* row = bmp_.ScanLine(p.Y);
    for (int i = l; i <= r; ++i) {
      row[i] = fill;
      seen[std::size_t(p.Y) * w + i] = 1;
    }
    // For each neighbouring row, one seed is pushed per run of fillable pixels under [l, r]; two
    // runs separated by a border give two seeds.
    for (int ny : {p.Y - 1, p.Y + 1}) {
      if (ny < 0 || ny >= h) continue;
      bool run = false;
      for (int i = l; i <= r; ++i) {
        const bool ok = !seen[std::size_t(ny) * w + i] && inside(i, ny);
        if (ok && !run) stack.push_back({i, ny});
        run = ok;
      }
    }
  }
}

void TCanvas::TextOut(int x, int y, const std::string& text) {
  if (bmp_.Empty() || text.empty()) return;
  RequireGuiApplication();
  QImage img = Wrap(bmp_);
  QPainter p(&img);
  const QFont f = ToQFont(Font);
  p.setFont(f);
  const QString s = QString::fromStdString(text);
  const QFontMetrics fm(f);
  if (Brush.Style != bsClear)
    p.fillRect(QRect(x, y, fm.horizontalAdvance(s), fm.height()), ToQColor(Brush.Color));
  p.setPen(ToQColor(Font.Color));
  // drawText takes the baseline, so adding the ascent puts the text's top at y.
  p.drawText(x, y + fm.ascent(), s);
}

int TCanvas::TextWidth(const std::string& text) {
  RequireGuiApplication();
  return QFontMetrics(ToQFont(Font)).horizontalAdvance(QString::fromStdString(text));
}

int TCanvas::TextHeight(const std::string& text) {
  (void)text;
  RequireGuiApplication();
  // The font's line height, the same for any text.
  return QFontMetrics(ToQFont(Font)).height();
}

void TCanvas::CopyRect(const TRect& dstRect, const TBitmap32& src, const TRect& srcRect) {
  // When copying from the canvas's own bitmap, the copy keeps the resampler from reading pixels it
  // has already overwritten.
  if (&src == &bmp_) {
    TBitmap32 copy(src);
    HalftoneStretch(bmp_, dstRect, copy, srcRect);
    return;
  }
  HalftoneStretch(bmp_, dstRect, src, srcRect);
}

void TCanvas::StretchDraw(const TRect& dstRect, const TBitmap32& src) {
  CopyRect(dstRect, src, src.BoundsRect());
}

}  // namespace tessaro
