// The check before cells are drawn: the pictures the cells show must still be there.
// A picture moved or deleted since its signature was taken would be drawn as an empty
// cell and saved over a good page, so drawing asks first.
#pragma once

#include <string>
#include <vector>

#include "engine/layers.h"
#include "render/render_job.h"

namespace tessaro {

struct TAppState;
class IJobProgress;

// How many unreadable files the question names before "and n more".
inline constexpr int kNamedUnreadableFiles = 3;
inline constexpr const char* kUnreadablePicturesCaption = "Pictures missing";

// Probes every picture of the signature tables with ProbePicture (on the machine's
// cores), records the result in state.Library.Unreadable, and counts the pictures the
// assigned cells of the active layers show that cannot be read, with their cells and
// first files. Changes no cell.
TCellPictureCheck FindUnreadableCellPictures(TAppState& state);

// "51 of 216 cells show pictures that can no longer be read (moved, deleted or
// damaged), 12 pictures: /a/1.jpg, /a/2.jpg, /a/3.jpg and 9 more. Draw anyway, each of those cells with the best
// picture that can still be read? No leaves the pages as they are."
std::string UnreadablePicturesQuestion(const TCellPictureCheck& check, std::int64_t cells);

// "12 pictures could not be read; 51 cells got the best readable picture instead".
std::string ReplacedPicturesText(const TCellPictureCheck& check);

// "Pictures that cannot be decoded: 120 (left out: no cell shows them)".
std::string UndecodablePicturesText(std::int32_t count);

// Before a drawing step writes anything: FindUnreadableCellPictures; when cells show
// unreadable pictures, the question above (caption kUnreadablePicturesCaption). No
// raises TDrawingCancelled and nothing is changed; Yes gives each of those cells the
// best readable picture (ReplaceLeftOutPictures) and logs ReplacedPicturesText. When
// no picture at all can be read, TRenderError without asking.
TCellPictureCheck CheckCellPicturesBeforeDrawing(TAppState& state, IJobProgress& progress,
                                                 std::vector<TCellLocation>* replaced = nullptr);

}  // namespace tessaro
