// The main window's zoom: the View menu, the zoom buttons of the status bar, the
// keys and Ctrl+wheel. The arithmetic is the engine's (engine/view_transform.h).
//
// Shortcuts, as image viewers on this desktop have them: Ctrl++ (and Ctrl+=) and
// Ctrl+- zoom about the view's centre, Ctrl+0 shows the page at 100 %, F fits it in
// the view.
#include <QAction>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QStyle>
#include <QToolButton>

#include <cmath>

#include "engine/view_transform.h"
#include "library/app_state.h"
#include "ui/widgets/job_runner.h"
#include "ui/workspace/main_window.h"

namespace tessaro::ui {

void TMainWindow::CreateZoomControls() {
  acZoomIn = Action("acZoomIn", "Zoom &In", "zoom-in", QStyle::SP_ArrowUp);
  acZoomIn->setShortcuts({QKeySequence::ZoomIn, QKeySequence(Qt::CTRL | Qt::Key_Equal)});
  acZoomOut = Action("acZoomOut", "Zoom &Out", "zoom-out", QStyle::SP_ArrowDown);
  acZoomOut->setShortcuts(QKeySequence::ZoomOut);
  acZoomFit = Action("acZoomFit", "&Fit to Window", "zoom-fit-best", QStyle::SP_TitleBarNormalButton);
  acZoomFit->setShortcut(QKeySequence(Qt::Key_F));
  acZoomActual = Action("acZoomActual", "&Actual Size (100%)", "zoom-original",
                        QStyle::SP_TitleBarMaxButton);
  acZoomActual->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_0));
  connect(acZoomIn, &QAction::triggered, this, &TMainWindow::ZoomIn);
  connect(acZoomOut, &QAction::triggered, this, &TMainWindow::ZoomOut);
  connect(acZoomFit, &QAction::triggered, this, &TMainWindow::ZoomToFit);
  connect(acZoomActual, &QAction::triggered, this, &TMainWindow::ZoomActualSize);
  // What the status bar's buttons read: the theme's zoom icons are not everywhere.
  acZoomIn->setIconText(QStringLiteral("+"));
  acZoomOut->setIconText(QStringLiteral("\u2212"));
  acZoomFit->setIconText(QStringLiteral("Fit"));
  acZoomActual->setIconText(QStringLiteral("1:1"));
  const QList<QAction*> zoom{acZoomIn, acZoomOut, acZoomFit, acZoomActual};
  // The shortcuts work wherever the focus is in the main window.
  addActions(zoom);

  // Between "Edit" and "Tools", where viewers keep it.
  auto* view = new QMenu("&View", this);
  view->setObjectName("mnView");
  view->addActions(zoom);
  QAction* before = nullptr;
  for (QAction* a : menuBar()->actions())
    if (a->menu() && a->menu()->objectName() == "mnTools") before = a;
  menuBar()->insertMenu(before, view);

  // Beside the status panels, as viewers show the zoom: out, the scale, in, fit, 100 %.
  auto* bar = statusBar();
  auto button = [&](const char* name, QAction* action) {
    auto* b = new QToolButton(bar);
    b->setObjectName(name);
    b->setDefaultAction(action);
    b->setAutoRaise(true);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setAccessibleName(action->text().remove('&'));
    b->setToolTip(action->text().remove('&') + " (" +
                  action->shortcut().toString(QKeySequence::NativeText) + ")");
    bar->addPermanentWidget(b);
  };
  button("btzoomout", acZoomOut);
  lbzoom = new QLabel(bar);
  lbzoom->setObjectName("lbzoom");
  lbzoom->setMinimumWidth(lbzoom->fontMetrics().horizontalAdvance("3200 %") + 4);
  lbzoom->setAlignment(Qt::AlignCenter);
  bar->addPermanentWidget(lbzoom);
  button("btzoomin", acZoomIn);
  button("btzoomfit", acZoomFit);
  button("btzoomactual", acZoomActual);
  ShowZoom();
}

void TMainWindow::ShowZoom() {
  const QString text = QString::number(std::lround(state_.ViewScale * 100)) + " %";
  lbzoom->setText(text);
  lbzoom->setAccessibleName("Zoom " + text);
}

bool TMainWindow::StateHeldByJob() const { return jobs_.WorkerHoldsState(); }

void TMainWindow::SetViewScale(double scale, QPoint anchor) {
  if (StateHeldByJob()) return;
  const double before = state_.ViewScale, after = ClampViewScale(scale);
  const QSize view = ViewPixels();
  const TPoint origin = ZoomedOrigin(TPoint{anchor.x(), anchor.y()},
                                     TPoint{state_.ViewOriginX, state_.ViewOriginY}, before, after,
                                     view.width(), view.height(), state_.OutputBitmap.Width(),
                                     state_.OutputBitmap.Height());
  state_.ViewScale = after;
  ShowZoom();
  ScrollTo(origin.X, origin.Y);
}

void TMainWindow::ZoomIn() {
  const QSize view = ViewPixels();
  SetViewScale(ZoomInStep(state_.ViewScale), QPoint(view.width() / 2, view.height() / 2));
}

void TMainWindow::ZoomOut() {
  const QSize view = ViewPixels();
  SetViewScale(ZoomOutStep(state_.ViewScale), QPoint(view.width() / 2, view.height() / 2));
}

void TMainWindow::ZoomToFit() {
  if (StateHeldByJob()) return;
  const QSize view = ViewPixels();
  SetViewScale(FitViewScale(view.width(), view.height(), state_.OutputBitmap.Width(),
                            state_.OutputBitmap.Height()),
               QPoint(0, 0));
}

void TMainWindow::ZoomActualSize() {
  const QSize view = ViewPixels();
  SetViewScale(1, QPoint(view.width() / 2, view.height() / 2));
}

void TMainWindow::ViewZoomWheel(QPoint position, bool in) {
  SetViewScale(in ? ZoomInStep(state_.ViewScale) : ZoomOutStep(state_.ViewScale), position);
}

void TMainWindow::CentreViewOn(TPoint centre) {
  if (StateHeldByJob()) return;
  const QSize view = ViewPixels();
  const TPoint origin = CentredOrigin(centre, state_.ViewScale, view.width(), view.height(),
                                      state_.OutputBitmap.Width(), state_.OutputBitmap.Height());
  ScrollTo(origin.X, origin.Y);
}

}  // namespace tessaro::ui
