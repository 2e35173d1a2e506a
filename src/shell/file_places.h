#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <string>

#include "vcl/dialogs.h"

// The kinds of file whose places the console remembers.
enum class FileKind { Measurement, Record, Log, Csv, Pdf, Image };

// The places of the console's files, kept in the settings file: [Places] holds the folder
// last used for each kind of file (the home folder before any), [Recent] the last eight
// measurement, record and log files opened or saved, newest first. A settings file that
// cannot take them costs the user a click, never the file itself.
class SettingsFilePlaces final : public FilePlaces {
public:
    explicit SettingsFilePlaces(std::string settingsFile);

    QString folderFor(const QString& filter) const override;
    void chosen(const QString& filter, const QString& path) override;

    // A file opened other than through a file dialog: named at start, dropped, chosen from
    // the recent files.
    void opened(FileKind kind, const QString& path);
    QStringList recentFiles(FileKind kind) const;

    // Told when a recent-files list changed.
    std::function<void(FileKind)> recentChanged;

private:
    void remember(FileKind kind, const QString& path);

    std::string settingsFile_;
};

// The kind of file a dialog's filter chooses; none for a filter of no kind remembered.
std::optional<FileKind> fileKindOf(const QString& filter);
