// The map editors' painting, tools, undo step, files and "Apply".
#include "engine/map_editing.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "engine/map_painting.h"
#include "image/blend.h"
#include "image/bmp_codec.h"
#include "image/canvas.h"
#include "image/image_functions.h"
#include "image/random.h"

namespace tessaro {

namespace {

// Written into saved map files, converted to pixels per metre.
constexpr int kMapFileDpi = 72;
constexpr int kLevelCount = 10;
// Used when the picked pixel has no painted level.
constexpr int kPickerFallbackLevel = 9;  // white, and every colour outside the table

bool ValidLevel(int level) { return level >= 1 && level <= kLevelCount; }

}  // namespace

std::string BrushSizeCaption(int size) { return std::to_string(size) + " px"; }

const char* MapEditorCaption(TMapKind kind) {
  return kind == TMapKind::Priority ? "Priority Map Editor" : "Division Map Editor";
}
// The two kinds differ only in capitalisation.
const char* MapUndoCaption(TMapKind kind) { return kind == TMapKind::Priority ? "undo" : "Undo"; }
const char* MapRedoCaption(TMapKind kind) { return kind == TMapKind::Priority ? "redo" : "Redo"; }

// A level outside 1..10 gives an empty caption; otherwise the button at level - 1 is used.
const char* MapLevelCaption(TMapKind kind, int level) {
  if (!ValidLevel(level)) return "";
  const TMapLevelButton& b = kMapLevelButtons[std::size_t(level - 1)];
  return kind == TMapKind::Priority ? b.PriorityCaption : b.DivisionCaption;
}

// A priority map starts at level 1, a division map at level 9.
int MapStartLevel(TMapKind kind) { return kind == TMapKind::Priority ? 1 : 9; }

TMapEditor::TMapEditor(TMapKind kind) : kind_(kind), level_(MapStartLevel(kind)) {}

// The colour table is indexed by the level itself, unlike the buttons, which use level - 1.
TCanvasColor TMapEditor::Colour() const { return kMapLevelColours[std::size_t(level_)]; }

// Clears only on the first open or after MainImageChanged, so reopening keeps the painting.
void TMapEditor::Open(const TBitmap32& mainImage) {
  if (!initialised_) {
    Clear(mainImage);
    initialised_ = true;
  }
  liveDisplay_ = true;
}

void TMapEditor::MainImageChanged() {
  initialised_ = false;
  mapInUse_ = false;
}

// The background is the main image fitted into a kMapPreviewSize square, and the painting takes
// its size, filled with the colour at index 9. With an empty main image both are empty, so every
// mouse action returns at once. Undo and redo start as copies of the painting, both disabled.
void TMapEditor::Clear(const TBitmap32& mainImage) {
  background_ = TBitmap32();
  if (!mainImage.Empty()) FitPreview(mainImage, background_, MakeRect(0, 0, kMapPreviewSize, kMapPreviewSize));
  painting_.SetSize(background_.Width(), background_.Height());
  painting_.Clear(CanvasToColor32(kMapLevelColours[9]));
  undo_ = painting_;
  redo_ = painting_;
  undoEnabled_ = redoEnabled_ = false;
  composite_.SetSize(painting_.Width(), painting_.Height());
  liveDisplay_ = true;
}

bool TMapEditor::SelectLevel(int level) {
  if (!ValidLevel(level)) return false;
  level_ = level;
  return true;
}

// Only sizes listed in kMapBrushSizes are accepted.
bool TMapEditor::SelectBrushSize(int size) {
  if (std::find(kMapBrushSizes.begin(), kMapBrushSizes.end(), size) == kMapBrushSizes.end())
    return false;
  brushSize_ = size;
  return true;
}

bool TMapEditor::Inside(TPoint p) const {
  return p.X >= 0 && p.Y >= 0 && p.X < painting_.Width() && p.Y < painting_.Height();
}

// Keeps a single snapshot: a new step overwrites the previous undo and drops any redo.
void TMapEditor::TakeUndoStep() {
  undo_ = painting_;
  undoEnabled_ = true;
  redoEnabled_ = false;
}

// The pen takes its undo step at the press, so a whole stroke undoes at once. Fill recolours the
// connected area of the clicked pixel's colour. Fill and picker ignore presses outside the
// painting.
void TMapEditor::MouseDown(TPoint p, TRandom& rng) {
  if (painting_.Empty()) return;
  penPos_ = p;
  switch (tool_) {
    case mtPen:
      TakeUndoStep();
      break;
    case mtSpray:
      TakeUndoStep();
      SprayDots(painting_, p, brushSize_, Colour(), rng);
      break;
    case mtFill: {
      if (!Inside(p)) return;
      TakeUndoStep();
      TCanvas canvas(painting_);
      canvas.Pen.Color = Colour();
      canvas.Brush.Color = Colour();
      canvas.Brush.Style = bsSolid;
      canvas.FloodFill(p.X, p.Y, canvas.PixelColor(p.X, p.Y), fsSurface);
      break;
    }
    case mtPicker: {
      if (!Inside(p)) return;
      TakeUndoStep();
      const int level = PaintedLevel(painting_.Pixel(p.X, p.Y));
      level_ = level > 0 ? level : kPickerFallbackLevel;
      break;
    }
  }
}

// The pen draws from the last position with the brush width. Fill and picker do nothing while the
// mouse moves.
void TMapEditor::MouseMove(TPoint p, TRandom& rng) {
  if (painting_.Empty()) return;
  if (tool_ == mtPen) {
    TCanvas canvas(painting_);
    canvas.Pen.Color = Colour();
    canvas.Pen.Width = brushSize_;
    canvas.MoveTo(penPos_.X, penPos_.Y);
    canvas.LineTo(p.X, p.Y);
    penPos_ = p;
  } else if (tool_ == mtSpray) {
    SprayDots(painting_, p, brushSize_, Colour(), rng);
  }
}

// Swaps the undo snapshot with the painting. With one snapshot each way, a second undo does
// nothing until a redo or a new step.
void TMapEditor::UndoStep() {
  if (!undoEnabled_) return;
  redo_ = painting_;
  painting_ = undo_;
  undoEnabled_ = false;
  redoEnabled_ = true;
}

void TMapEditor::RedoStep() {
  if (!redoEnabled_) return;
  undo_ = painting_;
  painting_ = redo_;
  redoEnabled_ = false;
  undoEnabled_ = true;
}

// Pixels beyond the background's size are blended over white. When the main image is shown, the
// painting is drawn at kMapPaintingAlphaOverImage over the background made opaque; otherwise it is
// drawn at 255.
const TBitmap32& TMapEditor::Display() {
  const int w = painting_.Width(), h = painting_.Height();
  composite_.SetSize(w, h);
  composite_.Clear(clWhite32);
  const bool withImage = ShowMainImage && !background_.Empty();
  const std::uint32_t alpha = withImage ? kMapPaintingAlphaOverImage : 255;
  // A loaded painting may be larger or smaller than the background: the background
  // covers what it covers, from the top-left corner, as an opaque draw would.
  const int bw = withImage ? std::min(w, background_.Width()) : 0;
  const int bh = withImage ? std::min(h, background_.Height()) : 0;
  for (int y = 0; y < h; ++y) {
    TColor32* out = composite_.ScanLine(y);
    const TColor32* paint = painting_.ScanLine(y);
    const TColor32* back = y < bh ? background_.ScanLine(y) : nullptr;
    for (int x = 0; x < w; ++x) {
      const TColor32 under = back && x < bw ? (back[x] | 0xFF000000u) : out[x];
      out[x] = blend::BlendOver(paint[x], under, alpha);
    }
  }
  return composite_;
}

// Returns the error text, or an empty string on success; exceptions from the writer become their
// message.
std::string TMapEditor::Save(const std::filesystem::path& file) const {
  if (painting_.Empty()) return "There is no painting to save yet.";
  try {
    SaveBmp32(painting_, file, DpiToPixelsPerMetre(kMapFileDpi));
  } catch (const std::exception& e) {
    return e.what();
  }
  return {};
}

// After a failed read the painting and undo state stay unchanged. A successful load takes an undo
// step first, so it can be undone.
std::string TMapEditor::Load(const std::filesystem::path& file) {
  TBitmap32 read;
  std::string error = ReadMapPainting(file, read);
  if (!error.empty()) return error;
  TakeUndoStep();
  painting_ = std::move(read);
  Display();
  return {};
}

// Returns what ApplyMapPainting returns, marks the map as in use and ends live display.
std::int64_t TMapEditor::Apply(TBitmap32& engineMap) {
  const std::int64_t others = ApplyMapPainting(painting_, engineMap);
  mapInUse_ = true;
  liveDisplay_ = false;
  return others;
}

}  // namespace tessaro
