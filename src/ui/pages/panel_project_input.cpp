/*
 * Turns page values into the engine's creation input and the brief's summary fields, and supplies
 * the local time for a new project. Each function copies fields straight across and checks none of
 * them.
 */
#include "ui/pages/panel_project_input.h"

#include <QFileInfo>

#include "engine/layers.h"
#include "ui/widgets/dialogs.h"

namespace tessaro::ui {

TPanelProjectInput PanelProjectInput(const TMainImageValues& main, const TPicturesValues& pictures,
                                     const TOutputValues& output) {
  TPanelProjectInput in;
  in.MainImageFile = main.File;
  in.SelectedPhotoTotal = pictures.SelectedTotal;
  in.TilePreviewOnly = output.TilePreviewOnly;
  in.Controls.ProjectDirBox = output.ProjectDirBox;
  in.Controls.TickedLibraries = pictures.TickedLibraries;
  in.Controls.OwnPictures = pictures.OwnPictures;
  in.Controls.SafeMode = output.SafeMode;
  in.Controls.FastMode = output.FastMode;
  return in;
}

void FillPagesSummary(TSummaryInput& in, const TtsProject07& collected,
                      const TMainImageValues& main, const TCellSizeValues& cells,
                      const TPicturesValues& pictures) {
  // Only the file name part of the main image path goes into the brief.
  in.MainImageName = S(QFileInfo(Q(main.File)).fileName());
  in.ShapeName = cells.ShapeName;
  in.PatternName = cells.PatternName;
  // Cells are counted only when the collected project has a positive PatternGroup and the cell
  // page has a loaded pattern; otherwise the count is 0.
  in.CellCount = collected.PatternGroup > 0 && cells.Loaded
                     ? CountPatternCells(collected, *cells.Loaded)
                     : 0;
  in.SelectedPhotoTotal = pictures.SelectedTotal;
  in.TickedLibraries = pictures.TickedLibraryNames;
  in.OwnPictureCount = std::int64_t(pictures.OwnPictures.size());
}

std::tm LocalTimeNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  // localtime_r fills local from now; since local starts zeroed, a failed conversion returns the
  // zeroed struct.
  localtime_r(&now, &local);
  return local;
}

}  // namespace tessaro::ui
