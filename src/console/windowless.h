#pragma once

#include <QString>

#include <array>
#include <vector>

#include "base/language.h"
#include "link/instrument_sink.h"
#include "link/port_search.h"
#include "vcl/console_window.h"

// What the parts of a console without a window tell it, kept where a program can read it:
// the texts of the language in use, the newest status text of each panel, the progress, the
// buttons a window would enable, and the ports found. Nothing is drawn; whoever wants to see
// a measurement or a packet listens to the console's signals.
class Windowless final : public ConsoleWindow, public PortSearchView, public InstrumentSink {
public:
    static constexpr int StatusPanels = 5;

    explicit Windowless(const LanguageTexts& texts);

    // ConsoleWindow
    const QString& message(std::size_t entry) const override;
    const QString& hint(std::size_t entry) const override;
    void showStatus(StatusScope scope, int panel, StatusText text) override;
    void setProgress(int value) override { progress_ = value; }
    void setProgressMaximum(int maximum) override { progressMaximum_ = maximum; }
    void setButtonEnabled(ConsoleButton button, bool enabled) override;
    void setExporting(bool) override {}
    void redrawMeasurement() override {}
    void showMeasurementStale(bool) override {}
    void showOpenedRecord() override {}
    void showDocumentFile(Document, const std::string&) override {}

    // PortSearchView
    void showPortList(const std::vector<PortListEntry>& entries, int selected) override;
    void showLinkSettings(int, const QString&) override {}
    void showRecordingRates(bool) override {}

    // InstrumentSink: the console publishes the settings read; the rest needs the
    // instrument page, which a console without a window has not.
    void takeSettings(const SettingsAnswer&) override {}
    void takeOneRegister(const OneRegisterAnswer&) override {}
    void takeAcknowledgement(std::uint16_t) override {}
    void takeStoredAngle(const TwoRegisterAnswer&) override {}

    // The newest text of status panel `panel`, of whatever scope, in the language in use.
    QString status(int panel) const;
    int progress() const { return progress_; }
    int progressMaximum() const { return progressMaximum_; }
    bool buttonEnabled(ConsoleButton button) const;
    const std::vector<PortListEntry>& ports() const { return ports_; }
    int selectedPort() const { return selectedPort_; }

private:
    static constexpr std::size_t ConsoleButtons = std::size_t(ConsoleButton::StopRecording) + 1;

    std::array<QString, LanguageTableSize> messages_;
    std::array<QString, LanguageTableSize> hints_;
    std::array<QString, StatusPanels> status_;
    std::array<bool, ConsoleButtons> buttons_{};
    int progress_ = 0;
    int progressMaximum_ = 0;
    std::vector<PortListEntry> ports_;
    int selectedPort_ = -1;
};
