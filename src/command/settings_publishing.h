#pragma once

#include <QObject>
#include <QString>

#include <memory>
#include <string>

class Console;
class Publication;

// Publishing from the window, as the settings file's [Publish] section says: started with
// the window, and stopped and started again whenever the settings are saved. What it does is
// told as a state the settings page words in the user's language.
class SettingsPublishing : public QObject {
    Q_OBJECT
public:
    enum class State { Off, Starting, Publishing, Failed };

    SettingsPublishing(Console& console, std::string settingsFile);
    ~SettingsPublishing() override;

    // Reads the settings and publishes as they say; the running publication, if any, ends
    // first, saying offline.
    void apply();

    State state() const { return state_; }
    // Where it publishes ("broker.lab:1883, metrics 127.0.0.1:9100") and as which instrument.
    QString where() const { return where_; }
    QString name() const { return name_; }
    // Why it failed.
    QString reason() const { return reason_; }

signals:
    void stateChanged();

private:
    void become(State state, const QString& reason = {});

    Console& console_;
    std::string settingsFile_;
    std::unique_ptr<Publication> publication_;
    State state_ = State::Off;
    QString where_;
    QString name_;
    QString reason_;
};
