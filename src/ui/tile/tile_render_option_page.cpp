/*
 * Builds the Render Option page with every widget starting at the matching field of a
 * default-constructed TTileControls, so a page nobody touched fills in those same defaults. One
 * TMatchRepeatControls creates the matching and repeat rows across two form layouts and fills
 * their fields itself. The page itself reads the canvas background radios, the cover-edges box and
 * the hidden cell-effect boxes. Fill is its only output: it copies the current widget states into
 * a caller's TTileControls.
 */
#include "ui/tile/tile_render_option_page.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

#include "ui/pages/match_repeat_controls.h"
#include "ui/widgets/controls.h"

namespace tessaro::ui {

TTileRenderOptionPage::TTileRenderOptionPage(QWidget* parent) : QWidget(parent) {
  setObjectName("tsrenderoption");
  // A default TTileControls supplies every starting value, so the page and the controls struct
  // share one source of defaults.
  const TTileControls start;
  auto* column = new QVBoxLayout(this);

  auto* matching = new QGroupBox("Tile Matching Options", this);
  auto* matchingForm = new QFormLayout(matching);
  column->addWidget(matching);
  auto* repeat = new QGroupBox("Tile Repeat Control Options", this);
  auto* repeatForm = new QFormLayout(repeat);
  column->addWidget(repeat);
  using F = TMatchRepeatField;
  // The rows are handed over as one list together with both forms; which form each row lands in is
  // decided inside TMatchRepeatControls. The RandomizeLevel row is the only one given no object
  // name.
  matchRepeat_ = std::make_unique<TMatchRepeatControls>(
      std::vector<QFormLayout*>{matchingForm, repeatForm},
      std::vector<TMatchRepeatRow>{
          {F::RandomizeLevel, nullptr, "Randomize Level      Low <- -> High"},
          {F::ShapeDiff, "eshapediff", "Max Allowed Shape Difference", 0, 255, start.ShapeDiff},
          {F::ColorDiffSingle, "EcolordiffSingle", "Max Allowed Color Difference  (Highest Channel)",
           0, 255, start.ColorDiffSingle},
          {F::ColorDiffAverage, "EcolordiffAvg", "Max Allowed Color Difference - (RGB Average)", 0,
           255, start.ColorDiffAverage},
          {F::RepeatRadius, "seCellRadius", "Minimum Cell Image Repeat Radius", 0, 100,
           start.RepeatRadius, 1},
          {F::LimitRepeat, "cblimitrepeat", "Limit repeat time of each Tile", 0, 0,
           start.LimitRepeat, 1},
          {F::MaxRepeatTimes, "ecellrepeattimeMax", "Max file repeat", 1, 999, start.MaxRepeatTimes,
           1},
          {F::MinRepeatTimes, "ecellrepeattimeMin", "Min file repeat", 1, 999, start.MinRepeatTimes,
           1, false},
      });

  auto* canvas = new QGroupBox("Canvas Background", this);
  auto* cform = new QVBoxLayout(canvas);
  pureColourRadio_ = Named(new QRadioButton("Pure Color Canvas (use tile border color)", canvas),
                           "rbpurecolor", "Pure Color Canvas (use tile border color)");
  mainImageBackgroundRadio_ = Named(new QRadioButton("MainImage as BackGround", canvas),
                                    "rbmainbg", "MainImage as BackGround");
  // Both radios start from the same flag with opposite values, so exactly one of them is checked
  // at the start.
  pureColourRadio_->setChecked(start.PureColourCanvas);
  mainImageBackgroundRadio_->setChecked(!start.PureColourCanvas);
  cform->addWidget(pureColourRadio_);
  cform->addWidget(mainImageBackgroundRadio_);
  // This box's caption comes from kCoverEdgesCaption rather than a literal.
  coverEdgesBox_ = Check(canvas, "cbcoveredges", kCoverEdgesCaption, start.CoverEdges);
  cform->addWidget(coverEdgesBox_);
  column->addWidget(canvas);

  // The hidden "Cell Effect" group: its values reach the project, its boxes are never
  // shown.
  auto* effect = new QGroupBox("Cell Effect", this);
  auto* eform = new QVBoxLayout(effect);
  cropCellBox_ = Check(effect, "cbcropcell", "Crop Cell Image", start.CropCell);
  monochromeCellBox_ = Check(effect, "cbmonocell", "Monochrome Cell Image", start.MonochromeCell);
  horizontalFlipBox_ = Check(effect, "cbhflip", "Allow Horizontal Flip", start.AllowHorizontalFlip);
  verticalFlipBox_ = Check(effect, "cbvflip", "Allow Vertical Flip", start.AllowVerticalFlip);
  for (QCheckBox* box : {cropCellBox_, monochromeCellBox_, horizontalFlipBox_, verticalFlipBox_})
    eform->addWidget(box);
  // Because it is hidden, the group takes no space in the column, and its boxes keep their
  // starting values for Fill to report.
  effect->hide();
  column->addStretch(1);
}

// The destructor is defined here, where TMatchRepeatControls is a complete type. The header only
// forward-declares it, and unique_ptr needs the complete type to delete it.
TTileRenderOptionPage::~TTileRenderOptionPage() = default;

void TTileRenderOptionPage::Fill(TTileControls& c) const {
  // The match and repeat rows write their own fields first; the following lines set the fields
  // that belong to this page's widgets.
  matchRepeat_->Fill(c);
  // Only the pure-colour radio is read. Its partner is exclusive with it in the same group box, so
  // false here means the main image is used as the background.
  c.PureColourCanvas = pureColourRadio_->isChecked();
  c.CoverEdges = coverEdgesBox_->isChecked();
  c.CropCell = cropCellBox_->isChecked();
  c.MonochromeCell = monochromeCellBox_->isChecked();
  c.AllowHorizontalFlip = horizontalFlipBox_->isChecked();
  c.AllowVerticalFlip = verticalFlipBox_->isChecked();
}

}  // namespace tessaro::ui
