// The "Main Image" page: the chosen picture with its name, size, aspect and histogram,
// and the "Monochrome" box. It loads the picture through the engine into the bitmap it
// was given (the program's main image) and hands back the chosen file; the panel
// collects it into the project.
#pragma once

#include <QWidget>

#include <string>

#include "image/bitmap32.h"

class QCheckBox;
class QLabel;
class QPushButton;

namespace tessaro::ui {

class IDialogs;

struct TMainImageValues {
  std::string File;  // the main image dialog's last file name; empty: none chosen yet
  bool Monochrome = false;
};

class TMainImagePage final : public QWidget {
  Q_OBJECT

 public:
  // mainImage: where the chosen picture is decoded (greyed when "Monochrome" is ticked).
  TMainImagePage(IDialogs& dialogs, TBitmap32& mainImage, QWidget* parent = nullptr);

  TMainImageValues Values() const;
  // "Load Main Image" and a double click on the preview: the file dialog.
  void LoadMainImage();
  // A chosen or dropped file; an empty or missing one changes nothing, an undecodable
  // one is refused with the reason and the picture shown before is kept.
  void LoadMainImageFile(const QString& file);
  void ShowHistogram(int channel);

 signals:
  // The file or "Monochrome" changed.
  void valuesChanged();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ShowMainImage();

  IDialogs& dialogs_;
  TBitmap32& mainImage_;
  TBitmap32 decoded_;  // the chosen file as decoded, before "Monochrome"
  TBitmap32 preview_;
  std::string file_;
  QLabel* mainImagePreview_;
  QPushButton* loadButton_;
  QCheckBox* monochromeBox_;
  QLabel *nameLabel_, *sizeLabel_, *aspectLabel_, *histogramPreview_;
};

}  // namespace tessaro::ui
