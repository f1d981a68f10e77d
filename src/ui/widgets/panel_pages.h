// The tab pages of a creation panel (the three mode panels and the tile panel).
#pragma once

#include <QString>

#include <functional>
#include <utility>
#include <vector>

class QTabWidget;
class QWidget;

namespace tessaro::ui {

// Fills panel with one tab widget ("PageControl1") holding pages in order. The last
// page is the summary: onLastPage runs each time it is chosen.
QTabWidget* AddPanelPages(QWidget* panel, const std::vector<std::pair<QWidget*, QString>>& pages,
                          std::function<void()> onLastPage);

}  // namespace tessaro::ui
