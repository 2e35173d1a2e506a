#pragma once

#include <QTabWidget>

// The ribbon's page control: tabs of a fixed height and a least width, sized by the tab
// bar itself so that the ribbon takes the palette of every theme like any other control.
class RibbonPageControl : public QTabWidget {
    Q_OBJECT
public:
    static constexpr int TabHeight = 24;
    static constexpr int TabMinimumWidth = 80;

    explicit RibbonPageControl(QWidget* parent = nullptr);
};
