/*
 * Keeps in the settings file the last folder used for each file kind and, for measurement, record
 * and log files, a list of up to eight recent files, most recent first. File-dialog filters map to
 * kinds through fileKindOf. chosen and opened both end in remember, which rewrites the folder and
 * the list and then calls recentChanged. The settings file is opened anew for each read and each
 * write.
 */
#include "shell/file_places.h"

#include <QDir>
#include <QFileInfo>

#include <array>
#include <string_view>

#include "base/csv_text.h"
#include "base/file_image.h"
#include "base/ini_store.h"
#include "base/settings.h"
#include "display/frame_trend.h"
#include "display/view_export.h"
#include "files/measurement_file.h"
#include "record/record_file.h"

namespace {

using Setting::PlacesSection;
using Setting::RecentSection;
// Limits both how many list keys are read and how many are written.
constexpr qsizetype RecentCount = 8;

struct KindOfFilter {
    std::string_view filter;
    FileKind kind;
};

// PNG and SVG both map to Image, so they share one remembered folder.
constexpr std::array<KindOfFilter, 7> KindsOfFilters{{
    {MeasurementFileFilter, FileKind::Measurement},
    {RecordFileFilter, FileKind::Record},
    {LogFileFilter, FileKind::Log},
    {CsvFileFilter, FileKind::Csv},
    {PdfFileFilter, FileKind::Pdf},
    {PngFileFilter, FileKind::Image},
    {SvgFileFilter, FileKind::Image},
}};

// The key of a kind in both sections: "Measurement", "Measurement1" ... "Measurement8".
constexpr std::array<std::string_view, 6> KindKeys{"Measurement", "Record", "Log",
                                                   "Csv",         "Pdf",    "Image"};

std::string keyOf(FileKind kind) {
    return std::string(KindKeys[std::size_t(kind)]);
}

bool keepsRecentFiles(FileKind kind) {
    return kind == FileKind::Measurement || kind == FileKind::Record || kind == FileKind::Log;
}

std::string recentKey(FileKind kind, qsizetype position) {
    // Positions are counted from zero and keys from one: position 0 of Record gives "Record1".
    return keyOf(kind) + std::to_string(position + 1);
}

} // namespace

std::optional<FileKind> fileKindOf(const QString& filter) {
    // A filter has to match a known one exactly, character for character.
    for (const KindOfFilter& known : KindsOfFilters)
        if (filter == QString::fromUtf8(known.filter.data(), qsizetype(known.filter.size())))
            return known.kind;
    return std::nullopt;
}

SettingsFilePlaces::SettingsFilePlaces(std::string settingsFile)
    : settingsFile_(std::move(settingsFile)) {}

QString SettingsFilePlaces::folderFor(const QString& filter) const {
    const std::optional<FileKind> kind = fileKindOf(filter);
    if (!kind)
        return {};
    const QString folder = QString::fromStdString(
        IniFile(settingsFile_).readString(PlacesSection, keyOf(*kind), std::string_view()));
    // Falls back to the home folder when no folder is stored or the stored one is no longer a
    // directory.
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QDir::homePath();
}

void SettingsFilePlaces::chosen(const QString& filter, const QString& path) {
    if (const std::optional<FileKind> kind = fileKindOf(filter))
        remember(*kind, path);
}

void SettingsFilePlaces::opened(FileKind kind, const QString& path) {
    remember(kind, path);
}

QStringList SettingsFilePlaces::recentFiles(FileKind kind) const {
    const IniFile file(settingsFile_);
    QStringList files;
    for (qsizetype position = 0; position < RecentCount; ++position) {
        const std::string path =
            file.readString(RecentSection, recentKey(kind, position), std::string_view());
        // Empty or missing keys are skipped, so the list has no gaps and may be shorter than
        // eight.
        if (!path.empty())
            files += QString::fromStdString(path);
    }
    return files;
}

void SettingsFilePlaces::remember(FileKind kind, const QString& path) {
    const QFileInfo chosen(path);
    QStringList files;
    if (keepsRecentFiles(kind)) {
        files = recentFiles(kind);
        // The file is moved to the front with no duplicate: with [A,B,C], choosing B gives
        // [B,A,C]. The comparison uses absolute paths.
        files.removeAll(chosen.absoluteFilePath());
        files.prepend(chosen.absoluteFilePath());
    }
    try {
        IniFile file(settingsFile_);
        // The folder is stored for every kind; for kinds without a recent list, files stays empty
        // and the loop below writes nothing.
        file.writeString(PlacesSection, keyOf(kind), chosen.absolutePath().toStdString());
        // Only the first eight entries are written, so a ninth, oldest file falls off the end.
        for (qsizetype position = 0; position < std::min(files.size(), RecentCount); ++position)
            file.writeString(RecentSection, recentKey(kind, position),
                             files[position].toStdString());
    } catch (const FileError&) {
        // The places are a convenience: the file itself is opened or written all the same.
        return;
    }
    // A failed write returns earlier, so listeners hear only of lists that were actually written.
    if (keepsRecentFiles(kind) && recentChanged)
        recentChanged(kind);
}
