// The Advanced panel: the main image, pictures, paper size and cell pages with the
// "Render Option" page (every render parameter, the page layout, the curve previews)
// and the Advanced CollectAll with its fixed values.
#pragma once

#include <QDialog>

#include <string>

#include "core/curve_file.h"
#include "image/bitmap32.h"
#include "ui/pages/panel_creation.h"
#include "ui/wizards/mode_size_pages.h"

namespace tessaro::ui {

class TAdvancedOptionsPage;
class TCurvePointEditor;
class TMapEditorWindow;

class TAdvancedPanel final : public QDialog {
  Q_OBJECT

 public:
  TAdvancedPanel(TAppState& state, IDialogs& dialogs, TJobRunner& jobs,
                 QWidget* parent = nullptr);

  // The shape list and project folder box only the first time in a run; the curve
  // previews from the default curve files every time; the first page.
  void OpenFromChooser();
  // The curve point editor its two curve buttons open; "Apply" there comes back here.
  void ConnectCurveEditor(TCurvePointEditor* editor);
  // The priority and division map editors its two map commands open; a new main image
  // here starts their next painting afresh, and "Apply" there is collected here.
  void ConnectMapEditors(TMapEditorWindow* priority, TMapEditorWindow* division);

  void CollectAll() { creation_.CollectAll(); }
  const TtsProject07& WizardProject() const { return creation_.WizardProject(); }
  // The main image as this panel decoded it, which the map editors paint over.
  const TBitmap32& MainPicture() const { return mainPicture_; }
  TMainImagePage& MainImagePage() { return creation_.MainImagePage(); }
  TPicturesPage& PicturesPage() { return creation_.PicturesPage(); }

 private:
  TCollectResult CollectInto(TtsProject07& project, const TRepeatCapacity* repeatFix) const;
  void ShowCollected(const TCollectResult& r, bool reportSizeError);
  void ShowDefaultCurvePreviews();
  // The editor has made points the program's current curve: shown and collected.
  void CurveApplied(TCurveKind kind, const TCurvePoints& points);

  TAppState& state_;
  TBitmap32 mainPicture_;  // its own: a picture loaded here resizes no other panel
  TPanelCreation creation_;
  TModeSizePages sizes_;
  bool shapesFilled_ = false;
  TCurvePointEditor* curveEditor_ = nullptr;
  TMapEditorWindow* priorityEditor_ = nullptr;
  TMapEditorWindow* divisionEditor_ = nullptr;
  std::string mainImageFile_;  // the main image the map editors paint over
  TAdvancedOptionsPage* options_;
};

}  // namespace tessaro::ui
