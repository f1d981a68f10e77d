#include "ui/pages/output_page.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "render/wizard_panels.h"
#include "ui/widgets/controls.h"
#include "ui/widgets/dialogs.h"

namespace tessaro::ui {

TOutputPage::TOutputPage(IDialogs& dialogs, bool renderModes, QWidget* parent)
    : QWidget(parent), dialogs_(dialogs) {
  setObjectName("tsoutput");
  auto* column = new QVBoxLayout(this);
  auto* dir = new QHBoxLayout;
  edprojectdir = Named(new QLineEdit(this), "edprojectdir", "Project Directory");
  QPushButton* browse = Button(this, "btbrowse", "Browse Directory");
  connect(browse, &QPushButton::clicked, this, &TOutputPage::BrowseProjectDir);
  dir->addWidget(new QLabel("Project Directory", this));
  dir->addWidget(edprojectdir, 1);
  dir->addWidget(browse);
  column->addLayout(dir);
  auto* flags = new QHBoxLayout;
  if (renderModes) {
    cbsafemode = Check(this, "cbsafemode", "SafeMode Rendering", false);
    cbfastmode = Check(this, "cbfastmode", "FastMode Rendering", false);
    flags->addWidget(cbsafemode);
    flags->addWidget(cbfastmode);
  }
  cbtilepreview = Check(this, "cbtilepreview", "Tile Preview only", false);
  flags->addWidget(cbtilepreview);
  flags->addStretch(1);
  column->addLayout(flags);
  auto* brief = new QGroupBox("Project Brief", this);
  auto* briefColumn = new QVBoxLayout(brief);
  memobrief = Named(new QPlainTextEdit(brief), "memobrief", "Project Brief");
  memobrief->setReadOnly(true);
  briefColumn->addWidget(memobrief);
  column->addWidget(brief, 1);
  btcreate = Button(this, "btcreate", "Create Photo Mosaic");
  connect(btcreate, &QPushButton::clicked, this, &TOutputPage::createClicked);
  column->addWidget(btcreate, 0, Qt::AlignRight);
}

TOutputValues TOutputPage::Values() const {
  TOutputValues v;
  v.ProjectDirBox = S(edprojectdir->text());
  v.SafeMode = cbsafemode && cbsafemode->isChecked();
  v.FastMode = cbfastmode && cbfastmode->isChecked();
  v.TilePreviewOnly = cbtilepreview->isChecked();
  return v;
}

void TOutputPage::SetProjectDir(const QString& text) { edprojectdir->setText(text); }

void TOutputPage::ShowBrief(const QStringList& lines) { memobrief->setPlainText(lines.join('\n')); }

void TOutputPage::BrowseProjectDir() {
  const QString folder = dialogs_.Folder(this, "flddir", edprojectdir->text());
  if (!folder.isEmpty()) edprojectdir->setText(Q(ProjectDirBoxText(S(folder))));
}

void TOutputPage::SetCreateCaption(const QString& caption) {
  btcreate->setText(caption);
  btcreate->setAccessibleName(caption);
}

void TOutputPage::SetFastMode(bool on) {
  if (cbfastmode) cbfastmode->setChecked(on);
}

}  // namespace tessaro::ui
