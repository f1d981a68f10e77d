#include "ui/wizards/beginner_panel.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>

#include "core/curve_file.h"
#include "library/app_state.h"
#include "render/curve_editor.h"
#include "ui/widgets/dialogs.h"
#include "ui/widgets/controls.h"
#include "ui/wizards/output_page.h"

namespace tessaro::ui {

TBeginnerPanel::TBeginnerPanel(TAppState& state, IDialogs& dialogs, TJobRunner& jobs,
                       QWidget* parent)
    : TModePanel(state, dialogs, jobs, TWizardMode::Beginner, parent) {
  setObjectName("fbeginner");
  setWindowTitle("Tessaro - Beginner Mode");
  BuildPages("Cell Photos", CreateOptionsPage(), "Options");
}

QWidget* TBeginnerPanel::CreateOptionsPage() {
  auto* page = Named(new QWidget, "tsoptions");
  auto* grid = new QGridLayout(page);
  auto* form = new QFormLayout;
  form->addRow("Cell Border Color", CreateBorderSwatch(page));
  ebordersize = Named(new QSpinBox(page), "ebordersize", "Border Size (Pixels) :");
  ebordersize->setRange(0, kMaxBorderSize);
  ebordersize->setMaximumWidth(80);
  form->addRow("Border Size (Pixels) :", ebordersize);
  form->addRow("Randomize Level      Low <- -> High", CreateRandomSlider(page));
  cbuseall = Check(page, "cbuseall", "Use All Photos", false);
  cbcropcell = Check(page, "cbcropcell", "Crop Cell Image", true);
  cbmonocell = Check(page, "cbmonocell", "Monochrome Cell Image", false);
  form->addRow(cbuseall);
  form->addRow(cbcropcell);
  form->addRow(cbmonocell);
  grid->addLayout(form, 0, 0, 1, 2);

  auto presetGroup = [&](const char* title, const char* const* captions, int count, int selected,
                         const char* prefix, QButtonGroup*& group, QLabel*& preview,
                         const char* previewName, int column) {
    auto* box = new QGroupBox(title, page);
    auto* layout = new QGridLayout(box);
    group = new QButtonGroup(box);
    for (int i = 0; i < count; ++i) {
      const QString name = QStringLiteral("%1%2").arg(prefix).arg(i);
      auto* b = new QRadioButton(captions[i], box);
      b->setObjectName(name);
      b->setAccessibleName(captions[i]);
      b->setChecked(i == selected);
      group->addButton(b, i);
      layout->addWidget(b, i, 0);
    }
    preview = PreviewLabel(box, previewName, kCurvePreview, kCurvePreview);
    layout->addWidget(preview, 0, 1, count, 1, Qt::AlignTop);
    grid->addWidget(box, 1, column);
    connect(group, &QButtonGroup::idClicked, this, &TBeginnerPanel::ApplyPresetPreviews);
  };
  presetGroup("Main Image Alpha Blend", kAlphaPresetCaptions, 4, kDefaultAlphaPreset, "rbalpha",
              rgalpha, imgalpha, "imgalpha", 0);
  presetGroup("Cell Image Color Enhance", kEnhancePresetCaptions, 6, kDefaultEnhancePreset,
              "rbenhance", rgenhance, imgenhance, "imgenhance", 1);
  grid->setRowStretch(2, 1);
  return page;
}

void TBeginnerPanel::OpenFromChooser() {
  show();
  if (FillShapeList() > 0) {
    ApplyPresetPreviews();
    pages_->setCurrentIndex(0);
  }
  // The size pages show the selected paper and resolution from the start, not the
  // working project's defaults.
  RecalcMosaicSize();
}

TBeginnerControls TBeginnerPanel::Controls() const {
  TBeginnerControls c;
  c.MainImageFile = mainImageFile_;
  c.MonochromeMain = cbmonomain->isChecked();
  c.MonochromeCell = cbmonocell->isChecked();
  c.CropCell = cbcropcell->isChecked();
  c.UseAllPhotos = cbuseall->isChecked();
  c.BorderSize = ebordersize->value();
  c.BorderColor = QColorCanvas(borderColour_);
  c.RandomizeLevel = tbrandom->value();
  c.EnhancePreset = rgenhance->checkedId();
  c.AlphaPreset = rgalpha->checkedId();
  c.TilePreviewOnly = output_->Values().TilePreviewOnly;
  c.Pattern = {cbmask->currentIndex(), cbpattern->currentIndex(), cbmask->count() > 0,
               cbpattern->count() > 0};
  c.Size = SizeInput();
  return c;
}

TCollectResult TBeginnerPanel::CollectInto(TtsProject07& project) const {
  return CollectAllBeginner(state_.AppDir, Controls(), project);
}

void TBeginnerPanel::ShowCollected(const TCollectResult& r) {
  ebordersize->setValue(r.BorderBox);
  if (r.Size.Status == TSizeStatus::Done) lbmosaicsize->setText(Q(r.Size.SizeLabel));
  ApplyPresetPreviews();
}

void TBeginnerPanel::ApplyPresetPreviews() {
  if (ApplyEnhancePreset(state_.AppDir, rgenhance->checkedId(), wizard_)) {
    TBitmap32 chart;
    const TCurvePoints points = wizard_.EnhanceCurvePoints;
    DrawCurvePreview(points, ckEnhance, kCurvePreview, chart);
    imgenhance->setPixmap(Pixmap(chart));
  }
  if (ApplyAlphaPreset(state_.AppDir, rgalpha->checkedId(), wizard_)) {
    TBitmap32 chart;
    const TCurvePoints points = wizard_.AlphaCurvePoints;
    DrawCurvePreview(points, ckAlpha, kCurvePreview, chart);
    imgalpha->setPixmap(Pixmap(chart));
  }
}

bool TBeginnerPanel::GreyCellPictures() const { return cbmonocell->isChecked(); }

}  // namespace tessaro::ui
