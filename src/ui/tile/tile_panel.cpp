#include "ui/tile/tile_panel.h"

#include <QCheckBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/project_folders.h"
#include "core/ulang.h"
#include "library/app_state.h"
#include "render/mosaic_size.h"
#include "render/panel_project.h"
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
#include "ui/widgets/job_runner.h"
#include "ui/widgets/panel_pages.h"

namespace tessaro::ui {

namespace {
// Wide enough for the seven page tabs side by side, so no page makes the window jump.
constexpr int kClientWidth = 700, kClientHeight = 671;
}  // namespace

TTilePanel::TTilePanel(TAppState& state, IDialogs& dialogs, TJobRunner& jobs, QWidget* parent)
    : QDialog(parent), state_(state), dialogs_(dialogs), jobs_(jobs) {
  setObjectName("ftilemode");
  setWindowTitle("Tile Mosaic Construction ------- Control Panel");

  mainImage_ = new TMainImagePage(dialogs_, state_.MainImage);
  // The tiles page: the pictures page over the tile libraries, with the box that
  // greys its previews only.
  auto* tilesPage = new QWidget;
  tilesPage->setObjectName("tscellphotos");
  auto* tilesColumn = new QVBoxLayout(tilesPage);
  TPicturesPageParts parts;
  parts.LibraryColtype = kTileLibraryColtype;
  parts.LibraryCaption = "Avaible Tile Library";
  parts.OwnCaption = "Load My Tiles";
  tiles_ = new TPicturesPage(state_, dialogs_, parts, tilesPage);
  cbmonocells = Check(tilesPage, "cbmonocells", "Monochrome (Gray Scale )", false);
  tiles_->SetGreyPictures([box = cbmonocells] { return box->isChecked(); });
  tilesColumn->addWidget(tiles_);
  tilesColumn->addWidget(cbmonocells);
  canvas_ = new TTileCanvasPage;
  tileSize_ = new TTileSizePage(state_, dialogs_);
  options_ = new TTileRenderOptionPage;
  rotation_ = new TTileRotationPage;
  output_ = new TOutputPage(dialogs_, true);
  output_->SetCreateCaption("Create Mosaic");
  output_->SetFastMode(true);

  connect(mainImage_, &TMainImagePage::valuesChanged, this, [this] { Collect(true); });
  connect(canvas_, &TTileCanvasPage::valuesChanged, this, [this] { Collect(true); });
  connect(tileSize_, &TTileSizePage::valuesChanged, this, [this] { Collect(false); });
  connect(output_, &TOutputPage::createClicked, this, &TTilePanel::CreateProject);

  pages_ = AddPanelPages(this,
                         {{mainImage_, "Main Image"},
                          {tilesPage, "Mosaic Tiles"},
                          {canvas_, "Mosaic Size"},
                          {tileSize_, "Tile Size"},
                          {options_, "Render Option"},
                          {rotation_, "Advance Control"},
                          {output_, "Output"}},
                         [this] { ShowSummary(); });
  resize(kClientWidth, kClientHeight);
}

void TTilePanel::OpenFromChooser() {
  show();
  if (!shapesFilled_) {
    output_->SetProjectDir(Q(GetProjectsRootDir()) + "/");
    shapesFilled_ = tileSize_->FillShapes() > 0;
  }
  pages_->setCurrentIndex(0);
  Collect(true);
}

TTileControls TTilePanel::Controls() const {
  TTileControls c;
  const TMainImageValues main = mainImage_->Values();
  c.MainImageFile = main.File;
  c.MonochromeMain = main.Monochrome;
  c.MonochromeTilePreviews = cbmonocells->isChecked();
  c.Size = canvas_->Values();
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
  options_->Fill(c);
  rotation_->Fill(c);
  c.TilePreviewOnly = output_->Values().TilePreviewOnly;
  return c;
}

void TTilePanel::Collect(bool reportSizeError) {
  const TTileCollectResult r = CollectAllTile(Controls(), wizard_);
  tileSize_->ShowBorderSize(r.BorderBox);
  const TMosaicSizeResult& size = r.Size.Size;
  if (reportSizeError && size.Status == TSizeStatus::Failed)
    dialogs_.Message(this, Q(size.Error), Q(LangText(766554)));
  TBitmap32 preview, image;
  if (size.Status == TSizeStatus::Done) {
    const bool hasImage =
        size.Preview.HasImage &&
        PreparePreviewImage(wizard_.MainimageFilename, wizard_.MonochromeMainImage != 0,
                            size.Fields.StretchMainImage != 0, size.Fields.MosaicWidth,
                            size.Fields.MosaicHeight, image);
    DrawPagePreview(size.Preview, hasImage ? &image : nullptr, preview);
    tileSize_->ShowTileSize(r.Size.Tile);
  }
  canvas_->ShowResult(r.Size, preview);
}

// The brief shows what "Create Mosaic" would collect, on a copy.
void TTilePanel::ShowSummary() {
  TtsProject07 collected = wizard_;
  const TTileCollectResult r = CollectAllTile(Controls(), collected);
  TSummaryInput in;
  in.MosaicSize = S(canvas_->SizeLine());
  in.CellWidth = r.Size.Tile.TileWidthPixels;
  in.CellHeight = r.Size.Tile.TileHeightPixels;
  FillPagesSummary(in, collected, mainImage_->Values(), tileSize_->Values().Cells,
                   tiles_->Values());
  QStringList lines;
  for (const std::string& line : TileSummaryLines(in)) lines << Q(line);
  output_->ShowBrief(lines);
}

bool TTilePanel::CreateProject() {
  if (jobs_.RefuseWhileRunning(dialogs_, this)) return false;
  CollectAll();
  const TPanelProjectInput in =
      PanelProjectInput(mainImage_->Values(), tiles_->Values(), output_->Values());
  return FinishCreation(CreateTilePanelProject(state_, wizard_, in, LocalTimeNow()), dialogs_, jobs_,
                        *this);
}

}  // namespace tessaro::ui
