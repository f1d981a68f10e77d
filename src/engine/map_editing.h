// The priority and division map editors without their windows: the painting over a
// reduced main image, the level buttons, brush sizes and tools, one step of undo and
// redo, saving and loading the painting, and "Apply" into the engine's map. A window
// forwards its buttons and the mouse (in painting pixels) here and shows Composite.
//
// Errors. Nothing here throws for what the user did: Save and Load return an error
// text ("" on success) and leave the painting as it was; a tool used outside the
// painting, or before there is one, does nothing.
#pragma once

#include <array>
#include <filesystem>
#include <string>

#include "image/bitmap32.h"

namespace tessaro {

class TRandom;

enum class TMapKind { Priority, Division };

enum TMapTool : int { mtPen = 10, mtSpray = 20, mtFill = 30, mtPicker = 40 };

inline constexpr int kMapPreviewSize = 512;         // MapBackground fits 512 x 512
inline constexpr int kMapDisplayIntervalMs = 200;   // the live display's timer
inline constexpr int kMapPaintingAlphaOverImage = 150;
inline constexpr std::array<int, 5> kMapBrushSizes = {2, 4, 8, 16, 32};
inline constexpr int kMapStartBrushSize = 32;
inline constexpr const char* kMapFileFilter = "Bitmaps (*.bmp)|*.bmp";
inline constexpr const char* kMapFileExtension = ".bmp";

// A level button: its number, its captions in the two editors, and whether the
// division editor shows it (levels 1 to 4 and "Clear " are hidden there).
struct TMapLevelButton {
  int Level;
  const char* PriorityCaption;
  const char* DivisionCaption;
  bool DivisionVisible;
};
inline constexpr std::array<TMapLevelButton, 10> kMapLevelButtons = {{
    {1, "1st Layer", "1st Layer", false},
    {2, "2nd Layer", "2nd Layer", false},
    {3, "3rd Layer", "3rd Layer", false},
    {4, "4th Layer", "1/32 Edge", false},
    {5, "5th Layer", "1/16 Edge", true},
    {6, "6th Layer", "1/8 Edge", true},
    {7, "7th Layer", "1/4 Edge", true},
    {8, "8th Layer", "1/2 Edge", true},
    {9, "9th Layer", "Full size", true},
    {10, "Clear ", "Clear ", false},
}};

// "2 px" ... "32 px".
std::string BrushSizeCaption(int size);

// The editor's texts: window caption, the undo and redo button captions.
const char* MapEditorCaption(TMapKind kind);  // "Priority Map Editor" / "Division Map Editor"
const char* MapUndoCaption(TMapKind kind);    // "undo" / "Undo"
const char* MapRedoCaption(TMapKind kind);    // "redo" / "Redo"
const char* MapLevelCaption(TMapKind kind, int level);  // "" outside 1..10
// The level pressed at start: 1 ("1st Layer") for priority, 9 ("Full size") for division.
int MapStartLevel(TMapKind kind);

class TMapEditor {
 public:
  explicit TMapEditor(TMapKind kind);

  TMapKind Kind() const { return kind_; }

  // The Advanced panel's command: a blank painting over mainImage unless one was made
  // since the last main image (MapInitialised); then the live display runs.
  void Open(const TBitmap32& mainImage);
  // A new main image in the Advanced panel: the next Open starts afresh, and the map
  // is no longer in use until the next Apply.
  void MainImageChanged();

  // "Clear": background := mainImage fitted into 512 x 512; painting all white (level
  // 9), undo and redo copies of it and both disabled. An empty main image gives an
  // empty painting, on which the tools do nothing.
  void Clear(const TBitmap32& mainImage);

  // The buttons. A level outside 1..10 or a size not in kMapBrushSizes changes nothing
  // and returns false.
  bool SelectLevel(int level);
  bool SelectBrushSize(int size);
  void SelectTool(TMapTool tool) { tool_ = tool; }

  // Mouse on the picture, in painting pixels. Down starts a stroke (and takes the undo
  // step); Move with the left button held continues it.
  void MouseDown(TPoint p, TRandom& rng);
  void MouseMove(TPoint p, TRandom& rng);

  void UndoStep();  // "undo" / "Undo"; does nothing while disabled
  void RedoStep();  // "redo" / "Redo"; does nothing while disabled

  // What the window shows: white, the background when ShowMainImage, and the painting
  // over it with alpha 150 (or opaque without the background).
  const TBitmap32& Display();

  // "Save ": the painting as a 32-bit BMP. Returns "" or the error.
  std::string Save(const std::filesystem::path& file) const;
  // "Load": the painting := the BMP file's picture at its own size (undo can take it
  // back). A missing, non-BMP or damaged file returns the error and changes nothing.
  std::string Load(const std::filesystem::path& file);

  // "Apply": engineMap := the painting with level colours turned into their codes; the
  // map is in use, the live display stops. Returns the pixels of no level colour.
  std::int64_t Apply(TBitmap32& engineMap);
  // The close box: the live display stops; the painting stays for the next Open.
  void Close() { liveDisplay_ = false; }

  const TBitmap32& Background() const { return background_; }
  const TBitmap32& Painting() const { return painting_; }
  int Level() const { return level_; }
  TCanvasColor Colour() const;
  int BrushSize() const { return brushSize_; }
  TMapTool Tool() const { return tool_; }
  bool UndoEnabled() const { return undoEnabled_; }
  bool RedoEnabled() const { return redoEnabled_; }
  bool LiveDisplay() const { return liveDisplay_; }
  bool Initialised() const { return initialised_; }
  bool MapInUse() const { return mapInUse_; }

  bool ShowMainImage = true;  // "Show MainImage", ticked at start

 private:
  bool Inside(TPoint p) const;
  void TakeUndoStep();

  TMapKind kind_;
  TBitmap32 background_, painting_, undo_, redo_, composite_;
  int level_;
  int brushSize_ = kMapStartBrushSize;
  TMapTool tool_ = mtPen;
  TPoint penPos_{0, 0};
  bool undoEnabled_ = false, redoEnabled_ = false;
  bool liveDisplay_ = false, initialised_ = false, mapInUse_ = false;
};

}  // namespace tessaro
