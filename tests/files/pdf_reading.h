#pragma once

// A printed PDF as a reader sees it, through poppler-utils: its text, its words with their
// boxes, and its page as an image.
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <string>
#include <vector>

inline QString runTool(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The text in its layout, as `pdftotext -layout` gives it.
inline std::string pdfText(const std::string& path) {
    return runTool(QStringLiteral("pdftotext"),
                   {QStringLiteral("-layout"), QString::fromStdString(path), QStringLiteral("-")})
        .toStdString();
}

struct PdfWord {
    std::string text;
    double xMin, yMin, xMax, yMax; // in points from the page's top left

    double height() const { return yMax - yMin; }
};

inline std::vector<PdfWord> pdfWords(const std::string& path) {
    const QString html =
        runTool(QStringLiteral("pdftotext"),
                {QStringLiteral("-bbox"), QString::fromStdString(path), QStringLiteral("-")});
    static const QRegularExpression word(
        QStringLiteral("<word xMin=\"([^\"]+)\" yMin=\"([^\"]+)\" xMax=\"([^\"]+)\" "
                       "yMax=\"([^\"]+)\">([^<]*)</word>"));
    std::vector<PdfWord> words;
    for (auto match = word.globalMatch(html); match.hasNext();) {
        const auto m = match.next();
        words.push_back({m.captured(5).toStdString(), m.captured(1).toDouble(),
                         m.captured(2).toDouble(), m.captured(3).toDouble(),
                         m.captured(4).toDouble()});
    }
    return words;
}

// The first page at `dpi` dots per inch.
inline QImage pdfPage(const std::string& path, int dpi) {
    QTemporaryDir folder;
    const QString prefix = folder.filePath(QStringLiteral("page"));
    runTool(QStringLiteral("pdftoppm"),
            {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"),
             QStringLiteral("-singlefile"), QString::fromStdString(path), prefix});
    return QImage(prefix + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
}
