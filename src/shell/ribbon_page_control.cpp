/*
 * Installs a tab bar whose every tab has the ribbon's fixed height and is no narrower than its
 * minimum width.
 */
#include "shell/ribbon_page_control.h"

#include <QTabBar>

namespace {

class RibbonTabBar : public QTabBar {
public:
    using QTabBar::QTabBar;

protected:
    QSize tabSizeHint(int index) const override {
        const QSize natural = QTabBar::tabSizeHint(index);
        // A tab 60 wide grows to 80; one 120 wide keeps its width.
        return {std::max(natural.width(), RibbonPageControl::TabMinimumWidth),
                RibbonPageControl::TabHeight};
    }
};

} // namespace

RibbonPageControl::RibbonPageControl(QWidget* parent) : QTabWidget(parent) {
    setTabBar(new RibbonTabBar(this));
}
