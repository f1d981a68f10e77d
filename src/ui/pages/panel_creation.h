// What each creation panel (Beginner, Advanced, Master, tile) is assembled around: the
// working project, the page tabs with the main image, pictures and output pages, the
// brief, "Create" and the size messages. A panel holds one, makes the shared pages
// through it, places them among its own and hands it its steps. Creation runs one way:
// a page's change asks for Collect, which runs the panel's CollectAll step, the one
// writer of the working project, and shows what the engine made of it.
#pragma once

#include <QString>

#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/project_record.h"
#include "image/bitmap32.h"
#include "panels/mosaic_size.h"
#include "panels/panel_project.h"
#include "ui/pages/pictures_page.h"

class QDialog;
class QTabWidget;
class QWidget;

namespace tessaro {
struct TAppState;
struct TTSPattern;
}  // namespace tessaro

namespace tessaro::ui {

class IDialogs;
class TJobRunner;
class TMainImagePage;
class TOutputPage;

// A panel's own part of collecting and creating.
struct TPanelSteps {
  // The engine's CollectAll over the panel's pages into working, taking the repeat
  // question's Yes when repeatFix is given, and what the panel shows of the result.
  std::function<void(TtsProject07& working, const TRepeatCapacity* repeatFix,
                     bool reportSizeError)>
      Collect;
  // The brief's lines of what "Create" would collect, collected into the copy given.
  std::function<std::vector<std::string>(TtsProject07& copy)> BriefLines;
  // The creation input's mode and the panel's own creation controls (may be empty).
  TWizardMode Mode = TWizardMode::Beginner;
  std::function<void(TCreateControls&)> FillCreateControls;
  // Why the cell boxes cannot be read, which refuses "Create" (may be empty).
  std::function<std::optional<std::string>()> CellBoxError;
  // The pattern the repeat question counts the cells of; when given, the project folder
  // is checked and the question asked before creating.
  std::function<const TTSPattern*()> RepeatPattern;
  // The engine's creation: CreatePanelProject or CreateTilePanelProject.
  TPanelProjectResult (*Create)(TAppState&, TtsProject07&, const TPanelProjectInput&,
                                const std::tm&) = nullptr;
};

class TPanelCreation {
 public:
  // mainPicture: the picture the main image page decodes into; the mode panels have
  // their own (they stay open side by side), the tile panel shares the program's.
  TPanelCreation(TAppState& state, IDialogs& dialogs, TJobRunner& jobs, QDialog& panel,
                 TBitmap32& mainPicture);

  // The shared pages, made for the panel: a new main image is collected with its
  // size messages, "Create" creates.
  TMainImagePage* MakeMainImagePage();
  TPicturesPage* MakePicturesPage(const TPicturesPageParts& parts, std::function<bool()> grey,
                                  QWidget* parent = nullptr);
  TOutputPage* MakeOutputPage(bool renderModes);
  // The tabs in the order given; the last one, the output page, shows the brief.
  void BuildPages(const std::vector<std::pair<QWidget*, QString>>& pages, int width, int height);
  // Nothing is collected before the steps are given.
  void SetSteps(TPanelSteps steps) { steps_ = std::move(steps); }
  // The project folder box at the projects' root.
  void ShowProjectsRoot();

  // The panel's CollectAll into the working project and its result shown; with
  // reportSizeError, a size message when the user changed something.
  void Collect(bool reportSizeError);
  void CollectAll() { Collect(false); }
  void ShowSummary();
  // "Create": the project made through the engine and its job requested; false when
  // refused (the reason was shown).
  bool CreateProject();

  // The size's conversion message when show; one box for one message, until the size
  // reads again or the message changes.
  void ReportSizeError(const TMosaicSizeResult& r, bool show);
  // The page preview of a computed size, with the working project's main image.
  TBitmap32 SizePreview(const TMosaicSizeResult& r) const;

  const TtsProject07& WizardProject() const { return wizard_; }
  const TBitmap32& MainPicture() const { return mainPicture_; }
  TMainImagePage& MainImagePage() const { return *mainImage_; }
  TPicturesPage& PicturesPage() const { return *pictures_; }
  TOutputPage& OutputPage() const { return *output_; }
  QTabWidget& Pages() const { return *pages_; }

 private:
  enum class TRepeatAnswer { Create, CreateWithFix, CreateNothing };
  TRepeatAnswer AskRepeatCapacity(const TPanelProjectInput& in, TRepeatCapacity& fix);
  bool FinishCreation(const TPanelProjectResult& created);

  TAppState& state_;
  IDialogs& dialogs_;
  TJobRunner& jobs_;
  QDialog& panel_;
  TBitmap32& mainPicture_;
  TtsProject07 wizard_;  // the working project: written by Collect only
  TPanelSteps steps_;
  std::string reportedSizeError_;  // the size message shown last, until the size reads

  QTabWidget* pages_ = nullptr;
  TMainImagePage* mainImage_ = nullptr;
  TPicturesPage* pictures_ = nullptr;
  TOutputPage* output_ = nullptr;
};

}  // namespace tessaro::ui
