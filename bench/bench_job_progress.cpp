// What the progress display costs a job: the cell loops of a job (the layer build,
// the assignment and the drawing of one page, about 40,000 cells of 12 x 9 from 60
// pictures) run with the terminal progress of tessaro-cli, and with a progress that
// shows every report in a window's labels, bar and log and lets the pending window
// messages run (a QApplication on the offscreen platform), once reporting every cell
// and once paced (the progress objects' default). Same cells and page in every run.
//
//   build/bench/bench_job_progress --benchmark_repetitions=3
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <random>
#include <string>

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QVBoxLayout>
#include <QWidget>

#include "bench/bench_support.h"
#include "core/job_progress.h"
#include "engine/cell_assignment.h"
#include "engine/layers.h"
#include "engine/mosaic_drawing.h"
#include "library/app_state.h"
#include "cli/terminal_progress.h"
#include "tests/support/signature_fixtures.h"

namespace tessaro {
namespace {

constexpr int kCellW = 12, kCellH = 9, kColumns = 220, kRows = 180, kPictures = 60;

// A monitor-like window: the step and detail labels, the bar and the log.
class TWindowProgress final : public IJobProgress {
 public:
  explicit TWindowProgress(bool everyItem) : everyItem_(everyItem) {
    auto* layout = new QVBoxLayout(&window_);
    job_ = new QLabel(&window_);
    info_ = new QLabel(&window_);
    bar_ = new QProgressBar(&window_);
    log_ = new QPlainTextEdit(&window_);
    for (QWidget* w : {static_cast<QWidget*>(job_), static_cast<QWidget*>(info_),
                       static_cast<QWidget*>(bar_), static_cast<QWidget*>(log_)})
      layout->addWidget(w);
    window_.resize(396, 364);
    window_.show();
  }
  void SetStep(const std::string& t) override { job_->setText(QString::fromStdString(t)); }
  void SetDetail(const std::string& t) override { info_->setText(QString::fromStdString(t)); }
  void SetPercent(int p) override { bar_->setValue(p); }
  void Log(const std::string& t) override { log_->appendPlainText(QString::fromStdString(t)); }
  void ProcessMessages() override { QApplication::processEvents(); }
  int ReportIntervalMs() const override { return everyItem_ ? 0 : IJobProgress::ReportIntervalMs(); }

 private:
  bool everyItem_;
  QWidget window_;
  QLabel *job_ = nullptr, *info_ = nullptr;
  QProgressBar* bar_ = nullptr;
  QPlainTextEdit* log_ = nullptr;
};

std::unique_ptr<TAppState> MakeState(const std::vector<std::string>& pictures) {
  auto state = std::make_unique<TAppState>();
  TtsProject07& p = state->CurrentProject;
  p.BuildCurveTables();
  p.CellWidth = kCellW;
  p.CellHeight = kCellH;
  p.MosaicWidth = kColumns * kCellW;
  p.MosaicHeight = kRows * kCellH;
  p.PageWidth = p.MosaicWidth;
  p.PageHeight = p.MosaicHeight;
  p.Pattern.Layers[1].Enabled = 1;
  p.Pattern.Layers[1].HorzFactor = 1;
  p.Pattern.Layers[1].VertFactor = 1;
  state->MainImage = bench::NoisePicture(p.MosaicWidth / 4, p.MosaicHeight / 4);
  for (auto& w : state->LayerMaskWeights) w.fill(1.0f);
  std::mt19937 rng(2007);
  state->Library.LibImageCount = int(pictures.size());
  for (std::size_t i = 0; i < pictures.size(); ++i)
    state->Library.LibImageInfos[i].Signature = testing_support::RandomSignature(rng);
  state->RenderCellImgList = pictures;
  state->Rng.Seed(7);
  return state;
}

void RunCellLoops(benchmark::State& bs, const std::function<std::unique_ptr<IJobProgress>()>& make) {
  static const bench::TJpegFolder folder("tessaro_bench_progress", kPictures, [](TRandom& rng) {
    return bench::ShadedPicture(120, 90, rng);
  });
  for (auto _ : bs) {
    bs.PauseTiming();
    auto state = MakeState(folder.List());
    auto progress = make();
    bs.ResumeTiming();
    ApplyPattern(*state, progress.get());
    RenderLayers(*state, progress.get());
    TtsProject07& p = state->CurrentProject;
    state->OutputBitmap.SetSize(p.PageWidth, p.PageHeight);
    DrawAllLayers(*state, TRect{0, 0, p.PageWidth, p.PageHeight}, progress.get());
    benchmark::DoNotOptimize(state->OutputBitmap.Bits());
  }
  bs.counters["cells"] = double(kColumns) * kRows;
}

void BM_Terminal(benchmark::State& bs) {
  RunCellLoops(bs, [] {
    static std::FILE* sink = std::fopen("/dev/null", "w");
    return std::make_unique<cli::TTerminalProgress>(sink, false, false);
  });
}
void BM_WindowEveryCell(benchmark::State& bs) {
  RunCellLoops(bs, [] { return std::make_unique<TWindowProgress>(true); });
}
void BM_WindowPaced(benchmark::State& bs) {
  RunCellLoops(bs, [] { return std::make_unique<TWindowProgress>(false); });
}

BENCHMARK(BM_Terminal)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_WindowEveryCell)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_WindowPaced)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace
}  // namespace tessaro

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
