/*
 * Builds the curve point editor window and routes its input to the engine's curve editor
 * functions. The constructor lays out the title, the two axis strips, the editing chart, the curve
 * preview and four command buttons. OpenCurveEditor must run first, because it sets
 * editor_.EditKind, which picks the curve Current() returns. Every press, move and release on
 * either chart goes to CurveMouseDown, CurveMouseMove or CurveMouseUp with the program's current
 * curve, and Redraw then repaints both charts. Save and Load go through the shared dialogs and
 * remember the curve folder; Apply emits the current curve and closes.
 */
#include "ui/tools/curve_point_editor.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

#include "library/app_state.h"
#include "ui/widgets/controls.h"
#include "ui/widgets/dialogs.h"
#include "ui/widgets/user_settings.h"

namespace tessaro::ui {

namespace {

constexpr int kClientWidth = 567, kClientHeight = 430;

// The fixed axis pictures: the value range 0..255 as a grey ramp, along x below the
// chart and along y (255 at the top) to its left.
QPixmap AxisStrip(bool horizontal) {
  // The x strip is 256 by 16 and the y strip 16 by 256, so each of the 256 values gets exactly one
  // pixel along its axis.
  TBitmap32 strip(horizontal ? 256 : 16, horizontal ? 16 : 256);
  for (int y = 0; y < strip.Height(); ++y) {
    TColor32* row = strip.ScanLine(y);
    for (int x = 0; x < strip.Width(); ++x) {
      // On the x strip the grey equals the column, so column 0 is black and column 255 white. On
      // the y strip 255 - y puts white at row 0, the top, and black at row 255.
      const auto grey = std::uint8_t(horizontal ? x : 255 - y);
      row[x] = Color32(grey, grey, grey);
    }
  }
  return Pixmap(strip);
}

// The filter follows the kind being edited: ckEnhance gets .ehc files, and every other kind gets
// .amc.
QString CurveFilter(TCurveKind kind) {
  return kind == ckEnhance ? QStringLiteral("Color Enhance Config (*.ehc)")
                           : QStringLiteral("MainImage Alpha Config (*.amc)");
}

}  // namespace

TCurvePointEditor::TCurvePointEditor(TAppState& state, IDialogs& dialogs, QWidget* parent)
    : QDialog(parent), state_(state), dialogs_(dialogs) {
  setObjectName("fpedit");
  setWindowTitle("Point Editor");
  auto* grid = new QGridLayout(this);
  title_ = NamedLabel(this, "Label1");
  grid->addWidget(title_, 0, 0, 1, 3);
  auto* axisY = NamedLabel(this, "imgaxisy");
  axisY->setPixmap(AxisStrip(false));
  axisY->setFixedSize(16, 256);
  grid->addWidget(axisY, 1, 0, Qt::AlignTop);
  editChart_ = PreviewLabel(this, "img1", kEditChartWidth - 2, kEditChartHeight);
  editChart_->setFrameShape(QFrame::NoFrame);
  editChart_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  grid->addWidget(editChart_, 1, 1, Qt::AlignTop);
  auto* axisX = NamedLabel(this, "imgaxisx");
  axisX->setPixmap(AxisStrip(true));
  axisX->setFixedSize(256, 16);
  grid->addWidget(axisX, 2, 1, Qt::AlignLeft);
  curvePreview_ = PreviewLabel(this, "img2", kCurveChartSize, kCurveChartSize);
  curvePreview_->setFrameShape(QFrame::NoFrame);
  grid->addWidget(curvePreview_, 1, 2, Qt::AlignTop);
  // With mouse tracking on, moves arrive even with no button held. Both labels send their events
  // to eventFilter below, which is how dragging works on either chart.
  for (QLabel* chart : {editChart_, curvePreview_}) {
    chart->setMouseTracking(true);
    chart->installEventFilter(this);
  }
  auto* buttons = new QHBoxLayout;
  struct TCommandButton {
    const char* Name;
    const char* Caption;
    void (TCurvePointEditor::*Command)();
  };
  const TCommandButton commandButtons[] = {
      {"btdefault", "Default", &TCurvePointEditor::DefaultCommand},
      {"btsave", "Save", &TCurvePointEditor::SaveCommand},
      {"btload", "Load", &TCurvePointEditor::LoadCommand},
      {"btapply", "Apply", &TCurvePointEditor::ApplyCommand},
  };
  for (const TCommandButton& command : commandButtons) {
    QPushButton* button = Button(this, command.Name, command.Caption);
    // Each button is bound through its member pointer to that command on this dialog.
    connect(button, &QPushButton::clicked, this, command.Command);
    buttons->addWidget(button);
  }
  buttons->addStretch(1);
  grid->addLayout(buttons, 3, 0, 1, 3);
  // Row 4 is empty and takes all the spare height, so the charts and buttons stay at the top when
  // the window grows taller.
  grid->setRowStretch(4, 1);
  grid->setHorizontalSpacing(2);
  resize(kClientWidth, kClientHeight);
}

// Looked up in state_ on every call by the kind stored in editor_, so edits go into the program's
// curve itself.
TCurvePoints& TCurvePointEditor::Current() { return CurrentCurve(state_, editor_.EditKind); }

void TCurvePointEditor::OpenCurveEditor(TCurveKind kind) {
  // The tessaro:: qualifier calls the engine function rather than this member of the same name.
  tessaro::OpenCurveEditor(editor_, kind, CurrentCurve(state_, kind));
  title_->setText(Q(CurveEditorTitle(kind)));
  show();
  Redraw();
}

void TCurvePointEditor::Redraw() {
  // RedrawPoints first brings editor_ in line with Current(), so both charts drawn next show the
  // curve as it is now.
  RedrawPoints(editor_, Current());
  TBitmap32 chart, preview;
  DrawEditChart(editor_, chart);
  editChart_->setPixmap(Pixmap(chart));
  DrawCurvePreview(editor_.EditPoints, editor_.EditKind, kCurveChartSize, preview);
  curvePreview_->setPixmap(Pixmap(preview));
}

bool TCurvePointEditor::eventFilter(QObject* watched, QEvent* event) {
  if (watched != editChart_ && watched != curvePreview_)
    return QDialog::eventFilter(watched, event);
  // Only press, move and release are handled. Other events on the charts, and all events on other
  // objects, go to QDialog's filter.
  const auto type = event->type();
  if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove &&
      type != QEvent::MouseButtonRelease)
    return QDialog::eventFilter(watched, event);
  // The position is relative to the watched label, so the engine receives chart coordinates.
  const QPoint point = static_cast<QMouseEvent*>(event)->position().toPoint();
  if (type == QEvent::MouseButtonPress)
    CurveMouseDown(editor_, point.x(), point.y(), Current());
  else if (type == QEvent::MouseMove)
    CurveMouseMove(editor_, point.x(), point.y(), Current());
  else
    CurveMouseUp(editor_, Current());
  // Returning true consumes the event so the label never sees it. Every handled event repaints
  // both charts.
  Redraw();
  return true;
}

void TCurvePointEditor::DefaultCommand() {
  LoadDefaultCurve(editor_, state_.AppDir, Current());
  Redraw();
}

void TCurvePointEditor::SaveCommand() {
  const QString file = SaveFileAs(
      dialogs_, this, "svdlg",
      LastFolder(TFolderKind::Curves, Q(CurveFolder(state_.AppDir).string())),
      CurveFilter(editor_.EditKind));
  // An empty name means the dialog was cancelled, so no folder is remembered and no file is
  // written.
  if (file.isEmpty()) return;
  RememberFolder(TFolderKind::Curves, file);
  // A failed write throws. It is shown in a message box, and the folder stays remembered.
  try {
    WriteCurveFile(S(file), editor_.EditPoints);
  } catch (const std::exception& e) {
    dialogs_.Message(this, Q(e.what()), "Error");
  }
}

void TCurvePointEditor::LoadCommand() {
  const QString file = dialogs_.OpenFile(
      this, "opdlg", LastFolder(TFolderKind::Curves, Q(CurveFolder(state_.AppDir).string())),
      CurveFilter(editor_.EditKind));
  if (file.isEmpty()) return;
  RememberFolder(TFolderKind::Curves, file);
  LoadCurveIntoEditor(editor_, S(file), Current());
  Redraw();
}

void TCurvePointEditor::ApplyCommand() {
  // Receivers connected directly get the kind and the current curve before the window closes.
  emit curveApplied(editor_.EditKind, Current());
  close();
}

}  // namespace tessaro::ui
