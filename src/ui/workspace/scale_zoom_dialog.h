// Scale zooming: shows what a new resolution and page size give (RecalculateScaleZoom)
// and applies it to the project (ApplyScaleZoom); the redraw buttons hand the drawing
// to the job runner.
#pragma once

#include <QDialog>

#include <optional>

#include "panels/scale_zoom.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace tessaro {
struct TAppState;
}

namespace tessaro::ui {

class IDialogs;
class TJobRunner;

class TScaleZoomDialog final : public QDialog {
  Q_OBJECT

 public:
  TScaleZoomDialog(TAppState& state, IDialogs& dialogs, TJobRunner& jobs,
                   QWidget* parent = nullptr);

  // The Zoom command: the resolution box := resolution, the page boxes := the
  // project's page size (ZoomRequestFor), show, recalculate.
  void OpenFor(int resolution);
  // Shows the project's size, the new size and page count; empty (after a message)
  // when the edits cannot be used. Page boxes the user left as they were offered
  // follow the resolution (a one-page mosaic stays one page).
  std::optional<TScaleZoom> Recalculate();
  // Applies, then asks whether the page files the new layout has no page for are to
  // go, and shows the project's new size.
  void Apply();
  void RedrawAllPages();
  void DrawSinglePage();
  // Apply and the redraws change the project or OutputBitmap: off while a job runs.
  void UpdateActions(bool idle);

 private:
  std::optional<int> WholeNumber(const QLineEdit* edit);
  std::optional<TScaleZoomRequest> Request();
  bool RefuseDuringJob();
  // Fills the page boxes with what ZoomRequestFor offers at resolution.
  void OfferPageSize(int resolution);

  TAppState& state_;
  IDialogs& dialogs_;
  TJobRunner& jobs_;

  QLabel* projectSizeLabel_;
  QLineEdit* resolutionEdit_;
  QLabel* newSizeLabel_;
  QLabel* newFileSizeLabel_;
  QLineEdit* pageWidthEdit_;
  QLineEdit* pageHeightEdit_;
  QLabel* pageCountLabel_;
  QLineEdit* pageColumnEdit_;
  QLineEdit* pageRowEdit_;
  QPushButton* applyButton_;
  QPushButton* redrawAllButton_;
  QPushButton* drawPageButton_;
  // The page boxes still hold what was last offered, untouched by the user since:
  // they then follow the resolution.
  bool pageOffered_ = false;
  QString offeredWidth_, offeredHeight_;
};

}  // namespace tessaro::ui
