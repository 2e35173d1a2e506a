#pragma once

#include <QStringList>

#include <QWidget>
#include <array>

#include "ui_frame_options.h"
#include "vcl/vcl_timer.h"

class ColorSelect;
class SettingsFile;
class TForm1;

// The software settings page: serial link, display colours and pen, theme, language,
// power curve and report header texts, kept in SysSet.ini; and the USB link watchdog.
class TFrame_Options : public QWidget {
    Q_OBJECT
public:
    TFrame_Options(TForm1& form, QWidget* parent);

    void Updata_Options();
    void sButton1Click();
    void sButton2Click();
    void sButton3Click();
    void sComboBox1Click();
    void sComboBox2Change();
    void sComboBox4Change();

    void fillThemeList(const QStringList& names);

    Ui::TFrame_Options ui;
    // The USB watchdog, which the link supervision owns and pauses.
    VclTimer& Timer1;

private:
    SettingsFile settings() const;
    std::array<ColorSelect*, 5> colorSelectors() const;
    void applySelectedPort(SettingsFile& file);
    void setAddressColor(bool valid);

    TForm1& form_;
};
