// The Advanced panel: the main image, pictures, paper size and cell pages with the
// "Render Option" page (every render parameter, the page layout, the curve previews)
// and the Advanced CollectAll with its fixed values.
#pragma once

#include <string>

#include "ui/wizards/mode_panel.h"

namespace tessaro::ui {

class TAdvancedOptionsPage;
class TCurvePointEditor;
class TMapEditorWindow;

class TAdvancedPanel final : public TModePanel {
  Q_OBJECT

 public:
  TAdvancedPanel(TAppState& state, IDialogs& dialogs, TJobRunner& jobs,
                 QWidget* parent = nullptr);

  // The shape list and project folder box only the first time in a run; the curve
  // previews from the default curve files every time; the first page.
  void OpenFromChooser() override;
  // The curve point editor its two curve buttons open; "Apply" there comes back here.
  void ConnectCurveEditor(TCurvePointEditor* editor);
  // The priority and division map editors its two map commands open; a new main image
  // here starts their next painting afresh, and "Apply" there is collected here.
  void ConnectMapEditors(TMapEditorWindow* priority, TMapEditorWindow* division);

 protected:
  TCollectResult CollectInto(TtsProject07& project) const override;
  void ShowCollected(const TCollectResult& r, bool reportSizeError) override;
  void FillSizeInput(TMosaicSizeInput& in) const override;
  void FillCreateControls(TCreateControls& c) const override;
  void ShowRepeatRules() override;
  bool GreyCellPictures() const override;

 private:
  void ShowDefaultCurvePreviews();
  // The editor has made points the program's current curve: shown and collected.
  void CurveApplied(TCurveKind kind, const TCurvePoints& points);

  bool shapesFilled_ = false;
  TCurvePointEditor* curveEditor_ = nullptr;
  TMapEditorWindow* priorityEditor_ = nullptr;
  TMapEditorWindow* divisionEditor_ = nullptr;
  std::string mainImageFile_;  // the main image the map editors paint over
  TAdvancedOptionsPage* options_;
};

}  // namespace tessaro::ui
