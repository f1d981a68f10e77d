/*
 * Puts the tile mosaic dialog together from seven pages, and leaves collecting, summaries and
 * project creation to the shared `creation_` helper through the three steps set here. `Controls`
 * reads every page into one `TTileControls` value, `CollectAllTile` turns it into project fields
 * and a result, and `ShowCollected` gives that result back to the tile-size and canvas pages.
 * Canvas and tile-size edits start a new collection, and opening the dialog from the chooser does
 * too.
 */
#include "ui/tile/tile_panel.h"

#include <QCheckBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include "library/app_state.h"
#include "panels/mosaic_size.h"
#include "ui/pages/main_image_page.h"
#include "ui/pages/output_page.h"
#include "ui/pages/panel_project_input.h"
#include "ui/pages/pictures_page.h"
#include "ui/tile/tile_canvas_page.h"
#include "ui/tile/tile_render_option_page.h"
#include "ui/tile/tile_rotation_page.h"
#include "ui/tile/tile_size_page.h"
#include "ui/widgets/controls.h"
#include "ui/widgets/dialogs.h"

namespace tessaro::ui {

namespace {
// Wide enough for the seven page tabs side by side, so no page makes the window jump.
constexpr int kClientWidth = 700, kClientHeight = 671;
}  // namespace

TTilePanel::TTilePanel(TAppState& state, IDialogs& dialogs, TJobRunner& jobs, QWidget* parent)
    : QDialog(parent), state_(state), creation_(state, dialogs, jobs, *this, state.MainImage) {
  setObjectName("ftilemode");
  setWindowTitle("Tile Mosaic Construction ------- Control Panel");

  TPanelSteps steps;
  // The collect step does not use the repeat capacity. `report` decides whether a size error is
  // reported to the user.
  steps.Collect = [this](TtsProject07& working, const TRepeatCapacity*, bool report) {
    ShowCollected(CollectInto(working), report);
  };
  steps.BriefLines = [this](TtsProject07& copy) { return BriefLines(copy); };
  steps.Create = CreateTilePanelProject;
  creation_.SetSteps(std::move(steps));

  TMainImagePage* mainImage = creation_.MakeMainImagePage();
  // The tiles page: the pictures page over the tile libraries, with the box that
  // greys its previews only.
  auto* tilesPage = new QWidget;
  tilesPage->setObjectName("tscellphotos");
  auto* tilesColumn = new QVBoxLayout(tilesPage);
  TPicturesPageParts parts;
  parts.LibraryColtype = kTileLibraryColtype;
  parts.LibraryCaption = "Avaible Tile Library";
  parts.OwnCaption = "Load My Tiles";
  TPicturesPage* tiles = creation_.MakePicturesPage(
      parts, [this] { return monochromeTilesBox_->isChecked(); }, tilesPage);
  monochromeTilesBox_ = Check(tilesPage, "cbmonocells", "Monochrome (Gray Scale )", false);
  tilesColumn->addWidget(tiles);
  tilesColumn->addWidget(monochromeTilesBox_);
  canvas_ = new TTileCanvasPage;
  tileSize_ = new TTileSizePage(state_, dialogs);
  options_ = new TTileRenderOptionPage;
  rotation_ = new TTileRotationPage;
  TOutputPage* output = creation_.MakeOutputPage(true);
  output->SetCreateCaption("Create Mosaic");
  output->SetFastMode(true);

  // Any canvas change collects again and reports size errors.
  connect(canvas_, &TTileCanvasPage::valuesChanged, this, [this] { creation_.Collect(true); });
  connect(tileSize_, &TTileSizePage::valuesChanged, this, [this] { CollectAll(); });

  creation_.BuildPages({{mainImage, "Main Image"},
                        {tilesPage, "Mosaic Tiles"},
                        {canvas_, "Mosaic Size"},
                        {tileSize_, "Tile Size"},
                        {options_, "Render Option"},
                        {rotation_, "Advance Control"},
                        {output, "Output"}},
                       kClientWidth, kClientHeight);
}

void TTilePanel::OpenFromChooser() {
  show();
  // The shapes are filled on the first opening only. While `FillShapes` finds none, each later
  // opening tries again.
  if (!shapesFilled_) {
    creation_.ShowProjectsRoot();
    shapesFilled_ = tileSize_->FillShapes() > 0;
  }
  // Each opening starts on the Main Image tab and collects once, so the size and count displays
  // are up to date.
  creation_.Pages().setCurrentIndex(0);
  creation_.Collect(true);
}

TTileControls TTilePanel::Controls() const {
  TTileControls c;
  const TMainImageValues main = creation_.MainImagePage().Values();
  c.MainImageFile = main.File;
  c.MonochromeMain = main.Monochrome;
  c.MonochromeTilePreviews = monochromeTilesBox_->isChecked();
  c.Size = canvas_->Values();
  // The main image's size is taken from the loaded image in the application state, not from the
  // page's values.
  c.Size.MainImageWidth = state_.MainImage.Width();
  c.Size.MainImageHeight = state_.MainImage.Height();
  const TTileSizeValues tile = tileSize_->Values();
  c.Size.Tile.WidthText = tile.WidthText;
  c.Size.Tile.HeightText = tile.HeightText;
  c.Size.Tile.Unit = tile.Unit;
  c.Size.Tile.Pattern = tile.Cells.Loaded;
  c.Pattern = tile.Cells.Pattern;
  c.BorderSize = tile.BorderSize;
  c.BorderColor = tile.BorderColor;
  // The render-option and rotation pages each write their own fields into `c`; the order of these
  // two calls does not matter to the fields set above.
  options_->Fill(c);
  rotation_->Fill(c);
  c.TilePreviewOnly = creation_.OutputPage().Values().TilePreviewOnly;
  return c;
}

TTileCollectResult TTilePanel::CollectInto(TtsProject07& project) const {
  return CollectAllTile(Controls(), project);
}

void TTilePanel::ShowCollected(const TTileCollectResult& r, bool reportSizeError) {
  // The border size and the canvas boxes are always updated. The tile size is shown only when the
  // size calculation is `Done`.
  tileSize_->ShowBorderSize(r.BorderBox);
  const TMosaicSizeResult& size = r.Size.Size;
  creation_.ReportSizeError(size, reportSizeError);
  if (size.Status == TSizeStatus::Done) tileSize_->ShowTileSize(r.Size.Tile);
  canvas_->ShowResult(r.Size, creation_.SizePreview(size));
}

std::vector<std::string> TTilePanel::BriefLines(TtsProject07& copy) const {
  // Collects into the project passed in, then builds the summary from that result and from the
  // page values. The size line is the one last shown on the canvas page.
  const TTileCollectResult r = CollectInto(copy);
  TSummaryInput in;
  in.MosaicSize = S(canvas_->SizeLine());
  in.CellWidth = r.Size.Tile.TileWidthPixels;
  in.CellHeight = r.Size.Tile.TileHeightPixels;
  FillPagesSummary(in, copy, creation_.MainImagePage().Values(), tileSize_->Values().Cells,
                   creation_.PicturesPage().Values());
  return TileSummaryLines(in);
}

}  // namespace tessaro::ui
