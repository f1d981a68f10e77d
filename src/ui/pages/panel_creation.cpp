/*
 * Runs the part of a creation panel that all panels share. It makes the main image, pictures and
 * output pages, connects the main image and output pages to the panel, and drives collecting, the
 * brief, the size messages and Create through the steps the panel supplies. Collect does nothing
 * until both the output page and the steps' Collect exist, so changes made while the panel is
 * being assembled are ignored. CreateProject runs in order: refuse while a job runs, collect,
 * check the cell boxes, build the input, check the folder and ask the repeat question, then call
 * the engine's Create. FinishCreation then shows the refusal, or requests the Resume job and
 * closes the panel.
 */
#include "ui/pages/panel_creation.h"

#include <QDialog>
#include <QTabWidget>

#include "core/project_folders.h"
#include "core/messages.h"
#include "render/repeat_capacity.h"
#include "ui/pages/main_image_page.h"
#include "ui/pages/output_page.h"
#include "ui/pages/panel_project_input.h"
#include "ui/widgets/controls.h"
#include "ui/widgets/dialogs.h"
#include "ui/widgets/job_runner.h"
#include "ui/widgets/panel_pages.h"

namespace tessaro::ui {

namespace {
constexpr int kMsgSizeCaption = 766554, kMsgCreateCaption = 9864234;
}  // namespace

TPanelCreation::TPanelCreation(TAppState& state, IDialogs& dialogs, TJobRunner& jobs,
                               QDialog& panel, TBitmap32& mainPicture)
    : state_(state), dialogs_(dialogs), jobs_(jobs), panel_(panel), mainPicture_(mainPicture) {}

TMainImagePage* TPanelCreation::MakeMainImagePage() {
  mainImage_ = new TMainImagePage(dialogs_, mainPicture_);
  // The panel is the connection's context, so the lambda is disconnected when the panel is
  // destroyed; a main image change collects with size errors reported.
  QObject::connect(mainImage_, &TMainImagePage::valuesChanged, &panel_, [this] { Collect(true); });
  return mainImage_;
}

TPicturesPage* TPanelCreation::MakePicturesPage(const TPicturesPageParts& parts,
                                                std::function<bool()> grey, QWidget* parent) {
  pictures_ = new TPicturesPage(state_, dialogs_, parts, parent);
  pictures_->SetGreyPictures(std::move(grey));
  return pictures_;
}

TOutputPage* TPanelCreation::MakeOutputPage(bool renderModes) {
  output_ = new TOutputPage(dialogs_, renderModes);
  QObject::connect(output_, &TOutputPage::createClicked, &panel_, [this] { CreateProject(); });
  return output_;
}

void TPanelCreation::BuildPages(const std::vector<std::pair<QWidget*, QString>>& pages, int width,
                                int height) {
  // The callback given to AddPanelPages rebuilds the brief through ShowSummary.
  pages_ = AddPanelPages(&panel_, pages, [this] { ShowSummary(); });
  panel_.resize(width, height);
}

// A slash is appended to the projects root before it is shown.
void TPanelCreation::ShowProjectsRoot() { output_->SetProjectDir(Q(GetProjectsRootDir()) + "/"); }

void TPanelCreation::Collect(bool reportSizeError) {
  // The panel may still be assembling its pages.
  if (!output_ || !steps_.Collect) return;
  // No repeat fix is passed here; only CreateProject passes one, after the user accepts it.
  steps_.Collect(wizard_, nullptr, reportSizeError);
}

void TPanelCreation::ReportSizeError(const TMosaicSizeResult& r, bool show) {
  std::string error;
  // One message is chosen, in order of priority: the size's own failure, then the cell's failure,
  // then the limit note.
  if (r.Status == TSizeStatus::Failed)
    error = r.Error;
  else if (r.Cell.Status == TSizeStatus::Failed)
    error = r.Cell.Error;
  else
    error = r.LimitNote;
  // With no message the memory is cleared, so the same error appearing later is shown again.
  if (error.empty()) {
    reportedSizeError_.clear();
    return;
  }
  // Return and then leaving the box both finish the edit: one box for one mistake.
  if (!show || error == reportedSizeError_) return;
  dialogs_.Message(&panel_, Q(error), Q(LangText(kMsgSizeCaption)));
  reportedSizeError_ = error;
}

TBitmap32 TPanelCreation::SizePreview(const TMosaicSizeResult& r) const {
  TBitmap32 preview, image;
  // Without a computed size the preview is an empty bitmap.
  if (r.Status != TSizeStatus::Done) return preview;
  // The main image is drawn in only when the preview asks for one and PreparePreviewImage
  // succeeds; otherwise DrawPagePreview gets nullptr.
  const bool hasImage =
      r.Preview.HasImage &&
      PreparePreviewImage(wizard_.MainimageFilename, wizard_.MonochromeMainImage != 0,
                          r.Fields.StretchMainImage != 0, r.Fields.MosaicWidth,
                          r.Fields.MosaicHeight, image);
  DrawPagePreview(r.Preview, hasImage ? &image : nullptr, preview);
  return preview;
}

// The brief shows what "Create" would collect, on a copy: opening the tab changes
// nothing in the working project.
void TPanelCreation::ShowSummary() {
  TtsProject07 collected = wizard_;
  QStringList lines;
  for (const std::string& line : steps_.BriefLines(collected)) lines << Q(line);
  output_->ShowBrief(lines);
}

TPanelCreation::TRepeatAnswer TPanelCreation::AskRepeatCapacity(const TPanelProjectInput& in,
                                                                TRepeatCapacity& fix) {
  const TTSPattern* pattern = steps_.RepeatPattern();
  // With no pattern or no main image there is nothing to count, so creation goes ahead without a
  // question.
  if (!pattern || in.MainImageFile.empty()) return TRepeatAnswer::Create;
  fix = PanelRepeatCapacity(state_, wizard_, in, *pattern);
  if (fix.Question.empty()) return TRepeatAnswer::Create;
  const QString caption = Q(LangText(kMsgCreateCaption));
  // Without a fix the question is Yes/No: Yes creates as is, No creates nothing. With a fix, Yes
  // applies it, No creates unchanged and Cancel creates nothing.
  if (!fix.HasFix())
    return dialogs_.AskYesNo(&panel_, Q(fix.Question), caption) ? TRepeatAnswer::Create
                                                                : TRepeatAnswer::CreateNothing;
  switch (dialogs_.AskYesNoCancel(&panel_, Q(fix.Question), caption)) {
    case TAnswer::Yes:
      return TRepeatAnswer::CreateWithFix;
    case TAnswer::No:
      return TRepeatAnswer::Create;
    case TAnswer::Cancel:
      break;
  }
  return TRepeatAnswer::CreateNothing;
}

bool TPanelCreation::CreateProject() {
  // A running job refuses Create before anything is collected.
  if (jobs_.RefuseWhileRunning(dialogs_, &panel_)) return false;
  // Collecting first brings the working project in line with the boxes before the cell box check
  // and the input are read.
  CollectAll();
  // Never a project with a cell size other than the one the boxes show.
  if (steps_.CellBoxError) {
    if (const std::optional<std::string> error = steps_.CellBoxError()) {
      dialogs_.Message(&panel_, Q(*error), Q(LangText(kMsgSizeCaption)));
      return false;
    }
  }
  TPanelProjectInput in =
      PanelProjectInput(mainImage_->Values(), pictures_->Values(), output_->Values());
  in.Mode = steps_.Mode;
  if (steps_.FillCreateControls) steps_.FillCreateControls(in.Controls);
  // A panel without RepeatPattern skips both the folder check and the repeat question.
  if (steps_.RepeatPattern) {
    // Before any question about the cells: a folder that cannot take the project ends it.
    if (const std::string error = ProjectFolderError(in.Controls.ProjectDirBox); !error.empty()) {
      dialogs_.Message(&panel_, Q(error), Q(LangText(kMsgCreateCaption)));
      return false;
    }
    TRepeatCapacity fix;
    switch (AskRepeatCapacity(in, fix)) {
      case TRepeatAnswer::CreateNothing:
        return false;
      case TRepeatAnswer::CreateWithFix:
        // The answer is one more input of CollectAll, which shows it in the boxes.
        steps_.Collect(wizard_, &fix, false);
        break;
      case TRepeatAnswer::Create:
        break;
    }
  }
  // The checks and the creation are the engine's.
  return FinishCreation(steps_.Create(state_, wizard_, in, LocalTimeNow()));
}

// After the engine's creation: the refusal shown, or the render job requested and the
// panel closed.
bool TPanelCreation::FinishCreation(const TPanelProjectResult& created) {
  if (!created.Created) {
    // A result with Created false is expected to carry a Refusal, which is shown as its text and
    // caption.
    dialogs_.Message(&panel_, Q(created.Refusal->Text), Q(created.Refusal->Caption));
    return false;
  }
  // True is returned only here, after the Resume job is requested and the panel is closed.
  jobs_.RequestJob(TJobKind::Resume);
  panel_.close();
  return true;
}

}  // namespace tessaro::ui
