// What a panel hands to the engine from the pages every panel has: the creation input
// of "Create Photo Mosaic" / "Create Mosaic" and the brief's lines about the main image,
// the cell pattern and the pictures.
#pragma once

#include <ctime>

#include "panels/panel_project.h"
#include "ui/pages/cell_size_page.h"
#include "ui/pages/main_image_page.h"
#include "ui/pages/output_page.h"
#include "ui/pages/pictures_page.h"

namespace tessaro::ui {

// Every field but Mode and the panel's own create controls.
TPanelProjectInput PanelProjectInput(const TMainImageValues& main, const TPicturesValues& pictures,
                                     const TOutputValues& output);
// The main image name, shape, pattern, cell count (of the collected project) and the
// picture lines of the brief.
void FillPagesSummary(TSummaryInput& in, const TtsProject07& collected,
                      const TMainImageValues& main, const TCellSizeValues& cells,
                      const TPicturesValues& pictures);
// The time a new project's folder is named after.
std::tm LocalTimeNow();

}  // namespace tessaro::ui
