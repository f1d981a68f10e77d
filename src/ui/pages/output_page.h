// The "Output" page every panel ends with: the project folder, the render flags, the
// project brief and "Create Photo Mosaic". It shows values and hands them back; the
// panel builds the brief and creates the project.
#pragma once

#include <QStringList>
#include <QWidget>

#include <string>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace tessaro::ui {

class IDialogs;

struct TOutputValues {
  std::string ProjectDirBox;  // as typed or chosen
  bool SafeMode = false;
  bool FastMode = false;
  bool TilePreviewOnly = false;
};

class TOutputPage final : public QWidget {
  Q_OBJECT

 public:
  // renderModes: the SafeMode and FastMode boxes (the Master panel has neither).
  TOutputPage(IDialogs& dialogs, bool renderModes, QWidget* parent = nullptr);

  TOutputValues Values() const;
  void SetProjectDir(const QString& text);
  // The tile panel's "Create Mosaic" with FastMode ticked at start.
  void SetCreateCaption(const QString& caption);
  void SetFastMode(bool on);
  void ShowBrief(const QStringList& lines);
  // "Browse Directory": the chosen folder into the box as the engine writes it.
  void BrowseProjectDir();

 signals:
  void createClicked();

 private:
  IDialogs& dialogs_;
  QLineEdit* projectDirEdit_;
  QCheckBox* safeModeBox_ = nullptr;
  QCheckBox* fastModeBox_ = nullptr;
  QCheckBox* tilePreviewBox_;
  QPlainTextEdit* briefText_;
  QPushButton* createButton_;
};

}  // namespace tessaro::ui
