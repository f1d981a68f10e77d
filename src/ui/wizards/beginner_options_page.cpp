/*
 * Builds the Beginner options page: a form of border, randomness and photo ticks above two preset
 * groups. Each preset group is a column of radio buttons with a curve preview beside it. Values
 * reads every widget into a TBeginnerControls, and the Show methods write back the stored border
 * size and charts drawn by the panel. Clicking a preset or toggling cover edges only emits a
 * signal. The panel then recollects and redraws the previews.
 */
#include "ui/wizards/beginner_options_page.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>

#include "panels/panel_fields.h"
#include "ui/widgets/controls.h"
#include "ui/widgets/form_rows.h"
#include "ui/widgets/cell_look_controls.h"

namespace tessaro::ui {

namespace {

// A group of preset buttons prefixN (N from 0) with the chosen curve's preview beside.
QGroupBox* PresetGroup(QWidget* page, const char* title, const char* const* captions, int count,
                       int selected, const char* prefix, const char* previewName,
                       QButtonGroup*& group, QLabel*& preview) {
  auto* box = new QGroupBox(title, page);
  auto* layout = new QGridLayout(box);
  group = new QButtonGroup(box);
  // Each button's id is its index, so checkedId gives the preset number. Button 2 with prefix
  // "rbalpha" is named "rbalpha2".
  for (int i = 0; i < count; ++i) {
    auto* b = Named(new QRadioButton(captions[i], box),
                    QStringLiteral("%1%2").arg(prefix).arg(i).toUtf8().constData(), captions[i]);
    // Only the button at selected starts checked. If selected were outside 0..count-1, no button
    // would be checked and checkedId would return -1.
    b->setChecked(i == selected);
    group->addButton(b, i);
    layout->addWidget(b, i, 0);
  }
  preview = PreviewLabel(box, previewName, kCurvePreview, kCurvePreview);
  // The preview spans all count rows in the second column, aligned to the top.
  layout->addWidget(preview, 0, 1, count, 1, Qt::AlignTop);
  return box;
}

}  // namespace

TBeginnerOptionsPage::TBeginnerOptionsPage(IDialogs& dialogs, QWidget* parent) : QWidget(parent) {
  setObjectName("tsoptions");
  auto* grid = new QGridLayout(this);
  auto* form = new QFormLayout;
  border_ = new TBorderColourButton(dialogs, this);
  form->addRow("Cell Border Color", border_);
  borderSizeBox_ = AddRow(form, "Border Size (Pixels) :", Named(new QSpinBox(this), "ebordersize"));
  // QSpinBox clamps to this range, so ShowBorderSize turns a negative stored size into 0 and a
  // size above kMaxBorderSize into the maximum.
  borderSizeBox_->setRange(0, kMaxBorderSize);
  borderSizeBox_->setMaximumWidth(80);
  random_ = new TRandomLevelRow(this);
  AddRow(form, "Randomize Level      Low <- -> High", random_);
  useAllPhotosBox_ = Check(this, "cbuseall", "Use All Photos", false);
  cropCellBox_ = Check(this, "cbcropcell", "Crop Cell Image", true);
  monochromeCellBox_ = Check(this, "cbmonocell", "Monochrome Cell Image", false);
  // The default tick comes from a default-constructed TBeginnerControls, so the page and the
  // struct start out agreeing.
  coverEdgesBox_ = Check(this, "cbcoveredges", kCoverEdgesCaption, TBeginnerControls().CoverEdges);
  form->addRow(useAllPhotosBox_);
  form->addRow(cropCellBox_);
  form->addRow(monochromeCellBox_);
  form->addRow(coverEdgesBox_);
  connect(coverEdgesBox_, &QCheckBox::toggled, this, &TBeginnerOptionsPage::coverEdgesToggled);
  grid->addLayout(form, 0, 0, 1, 2);
  // The alpha group has four presets in the left column, and the enhance group has six on the
  // right. Both sit in row 1, under the form.
  grid->addWidget(PresetGroup(this, "Main Image Alpha Blend", kAlphaPresetCaptions, 4,
                              kDefaultAlphaPreset, "rbalpha", "imgalpha", alphaPresetGroup_, alphaCurvePreview_),
                  1, 0);
  grid->addWidget(PresetGroup(this, "Cell Image Color Enhance", kEnhancePresetCaptions, 6,
                              kDefaultEnhancePreset, "rbenhance", "imgenhance", enhancePresetGroup_,
                              enhanceCurvePreview_),
                  1, 1);
  // The stretch in the empty row 2 keeps the form and the preset groups packed at the top.
  grid->setRowStretch(2, 1);
  // idClicked fires on user clicks but not on setChecked. presetChosen carries no id, so the
  // receiver reads the choice through Values.
  for (QButtonGroup* group : {alphaPresetGroup_, enhancePresetGroup_})
    connect(group, &QButtonGroup::idClicked, this, &TBeginnerOptionsPage::presetChosen);
}

TBeginnerControls TBeginnerOptionsPage::Values() const {
  TBeginnerControls v;
  v.BorderColor = QColorCanvas(border_->Colour());
  v.BorderSize = borderSizeBox_->value();
  v.RandomizeLevel = random_->Value();
  v.UseAllPhotos = useAllPhotosBox_->isChecked();
  v.CropCell = cropCellBox_->isChecked();
  v.MonochromeCell = monochromeCellBox_->isChecked();
  v.CoverEdges = coverEdgesBox_->isChecked();
  // The preset values are the button ids that PresetGroup assigned, meaning the index of the
  // checked caption.
  v.EnhancePreset = enhancePresetGroup_->checkedId();
  v.AlphaPreset = alphaPresetGroup_->checkedId();
  return v;
}

void TBeginnerOptionsPage::ShowBorderSize(int stored) { borderSizeBox_->setValue(stored); }

void TBeginnerOptionsPage::ShowEnhanceCurve(const TBitmap32& chart) {
  enhanceCurvePreview_->setPixmap(Pixmap(chart));
}

void TBeginnerOptionsPage::ShowAlphaCurve(const TBitmap32& chart) {
  alphaCurvePreview_->setPixmap(Pixmap(chart));
}

}  // namespace tessaro::ui
