#pragma once

#include <QStringList>

#include <QWidget>
#include <array>

#include "command/settings_publishing.h"
#include "console/console.h"
#include "display/display_control.h"
#include "display/view_options.h"
#include "ui_frame_options.h"
#include "vcl/vcl_timer.h"

class ColorSelect;
class SettingsFile;

// What the software settings page asks of the window it sits in.
class OptionsHost {
public:
    // The views drawn again, with the settings just read.
    virtual void redrawViews() = 0;
    // The captions and texts of the language the settings now name.
    virtual void LoadLanguage() = 0;
    // A message and a hint text of the language in use, by their entries.
    virtual const QString& message(std::size_t entry) const = 0;
    virtual const QString& hint(std::size_t entry) const = 0;

protected:
    ~OptionsHost() = default;
};

// The software settings page: serial link, publishing to the lab's network, display colours
// and pen, theme, language, power curve, the views' options and report header texts, kept in
// SysSet.ini; and the USB link watchdog.
class TFrame_Options : public QWidget {
    Q_OBJECT
public:
    TFrame_Options(Console& console, ConsoleFiles files, DisplayControlType& display,
                   ViewOptions& viewOptions, OptionsHost& host, QWidget* parent);

    void Updata_Options();
    void sButton1Click();
    void sButton2Click();
    void sButton3Click();
    void sComboBox1Click();
    void sComboBox2Change();
    void sComboBox4Change();

    void fillThemeList(const QStringList& names);
    // Publishing as the settings say, from the window's start.
    void startPublishing();
    // What publishing does, in the language in use.
    void showPublishing();

    Ui::TFrame_Options ui;
    // The USB watchdog, which the link supervision owns and pauses.
    VclTimer& Timer1;

private:
    SettingsFile settings() const;
    std::array<ColorSelect*, 5> colorSelectors() const;
    void applySelectedPort(SettingsFile& file);
    void setAddressColor(bool valid);
    void showPublishSettings(const SettingsFile& file);
    void savePublishSettings(SettingsFile& file);

    Console& console_;
    ConsoleFiles files_;
    DisplayControlType& display_;
    ViewOptions& viewOptions_;
    OptionsHost& host_;
    SettingsPublishing publishing_;
};
