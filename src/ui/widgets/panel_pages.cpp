/*
 * Builds a creation panel's page strip: a vertical layout on the panel holds one tab widget with
 * the pages in the given order.
 */
#include "ui/widgets/panel_pages.h"

#include <QTabWidget>
#include <QVBoxLayout>

#include "ui/widgets/controls.h"

namespace tessaro::ui {

QTabWidget* AddPanelPages(QWidget* panel, const std::vector<std::pair<QWidget*, QString>>& pages,
                          std::function<void()> onLastPage) {
  auto* column = new QVBoxLayout(panel);
  auto* tabs = Named(new QTabWidget(panel), "PageControl1");
  for (const auto& [page, caption] : pages) tabs->addTab(page, caption);
  column->addWidget(tabs);
  // count() is read at each change, so any page added later becomes the last one; using panel as
  // the context ends the connection with the panel.
  QObject::connect(tabs, &QTabWidget::currentChanged, panel,
                   [tabs, onLastPage = std::move(onLastPage)](int page) {
                     if (page == tabs->count() - 1) onLastPage();
                   });
  return tabs;
}

}  // namespace tessaro::ui
