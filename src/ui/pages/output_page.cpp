/*
 * Builds the Output page from top to bottom: the project folder with a browse button, a row of
 * render flags, the read-only brief and the create button. The page holds no project state. Values
 * reads the widgets when asked, the setters write them, and createClicked is forwarded for the
 * owner to act on.
 */
#include "ui/pages/output_page.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "panels/panel_fields.h"
#include "ui/widgets/controls.h"
#include "ui/widgets/dialogs.h"

namespace tessaro::ui {

TOutputPage::TOutputPage(IDialogs& dialogs, bool renderModes, QWidget* parent)
    : QWidget(parent), dialogs_(dialogs) {
  setObjectName("tsoutput");
  auto* column = new QVBoxLayout(this);
  auto* dir = new QHBoxLayout;
  projectDirEdit_ = Named(new QLineEdit(this), "edprojectdir", "Project Directory");
  QPushButton* browse = Button(this, "btbrowse", "Browse Directory");
  connect(browse, &QPushButton::clicked, this, &TOutputPage::BrowseProjectDir);
  dir->addWidget(new QLabel("Project Directory", this));
  dir->addWidget(projectDirEdit_, 1);
  dir->addWidget(browse);
  column->addLayout(dir);
  auto* flags = new QHBoxLayout;
  // Without renderModes the SafeMode and FastMode boxes are never made and stay nullptr; Values
  // then reports both as false and SetFastMode does nothing.
  if (renderModes) {
    safeModeBox_ = Check(this, "cbsafemode", "SafeMode Rendering", false);
    fastModeBox_ = Check(this, "cbfastmode", "FastMode Rendering", false);
    flags->addWidget(safeModeBox_);
    flags->addWidget(fastModeBox_);
  }
  tilePreviewBox_ = Check(this, "cbtilepreview", "Tile Preview only", false);
  flags->addWidget(tilePreviewBox_);
  flags->addStretch(1);
  column->addLayout(flags);
  auto* brief = new QGroupBox("Project Brief", this);
  auto* briefColumn = new QVBoxLayout(brief);
  briefText_ = Named(new QPlainTextEdit(brief), "memobrief", "Project Brief");
  briefText_->setReadOnly(true);
  briefColumn->addWidget(briefText_);
  // Stretch 1 gives the brief all the spare height, so the folder row, the flags and the button
  // keep their natural height.
  column->addWidget(brief, 1);
  createButton_ = Button(this, "btcreate", "Create Photo Mosaic");
  connect(createButton_, &QPushButton::clicked, this, &TOutputPage::createClicked);
  column->addWidget(createButton_, 0, Qt::AlignRight);
}

TOutputValues TOutputPage::Values() const {
  TOutputValues v;
  v.ProjectDirBox = S(projectDirEdit_->text());
  v.SafeMode = safeModeBox_ && safeModeBox_->isChecked();
  v.FastMode = fastModeBox_ && fastModeBox_->isChecked();
  v.TilePreviewOnly = tilePreviewBox_->isChecked();
  return v;
}

void TOutputPage::SetProjectDir(const QString& text) { projectDirEdit_->setText(text); }

// The lines are joined with newlines; an empty list clears the brief.
void TOutputPage::ShowBrief(const QStringList& lines) { briefText_->setPlainText(lines.join('\n')); }

void TOutputPage::BrowseProjectDir() {
  // An empty result leaves the box as it was; any other folder passes through ProjectDirBoxText
  // before it is shown.
  const QString folder = dialogs_.Folder(this, "flddir", projectDirEdit_->text());
  if (!folder.isEmpty()) projectDirEdit_->setText(Q(ProjectDirBoxText(S(folder))));
}

void TOutputPage::SetCreateCaption(const QString& caption) {
  createButton_->setText(caption);
  // The accessible name is kept equal to the caption, so the button is found under its new text.
  createButton_->setAccessibleName(caption);
}

void TOutputPage::SetFastMode(bool on) {
  if (fastModeBox_) fastModeBox_->setChecked(on);
}

}  // namespace tessaro::ui
