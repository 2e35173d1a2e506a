// The user manual as a PDF, from its Markdown source and the pictures beside it, with Qt's
// own text layout and PDF writer. Needs no display.
//
//   voltrane-manual <manual.md> <output.pdf>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPageLayout>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextImageFormat>
#include <QUrl>

#include <cstdio>

namespace {

// Pictures no wider than the text: screen captures are wider than a page.
void fitPictures(QTextDocument& manual, qreal textWidth) {
    for (QTextBlock block = manual.begin(); block.isValid(); block = block.next())
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QTextFragment piece = fragment.fragment();
            if (!piece.charFormat().isImageFormat())
                continue;
            QTextImageFormat picture = piece.charFormat().toImageFormat();
            const QImage image = manual.resource(QTextDocument::ImageResource,
                                                 QUrl(picture.name())).value<QImage>();
            if (image.isNull() || image.width() <= textWidth)
                continue;
            picture.setWidth(textWidth);
            picture.setHeight(textWidth * image.height() / image.width());
            QTextCursor cursor(&manual);
            cursor.setPosition(piece.position());
            cursor.setPosition(piece.position() + piece.length(), QTextCursor::KeepAnchor);
            cursor.setCharFormat(picture);
        }
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: voltrane-manual <manual.md> <output.pdf>\n");
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    QFile source(QString::fromLocal8Bit(argv[1]));
    if (!source.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "voltrane-manual: cannot read %s\n", argv[1]);
        return 1;
    }
    QTextDocument manual;
    manual.setBaseUrl(QUrl::fromLocalFile(QFileInfo(source).absolutePath() + QLatin1Char('/')));
    QFont body(QStringLiteral("DejaVu Sans"));
    body.setPointSizeF(10);
    manual.setDefaultFont(body);
    manual.setMarkdown(QString::fromUtf8(source.readAll()));

    QPdfWriter pdf(QString::fromLocal8Bit(argv[2]));
    pdf.setTitle(QStringLiteral("KTR3300 Power Analyzer \u2014 User Manual"));
    pdf.setCreator(QStringLiteral("Voltrane"));
    pdf.setResolution(300);
    pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                  QMarginsF(20, 18, 20, 18), QPageLayout::Millimeter));
    // Laid out at 72 units per inch on the page's text width, so the fonts keep their sizes.
    const qreal textWidth = pdf.pageLayout().paintRect(QPageLayout::Point).width();
    manual.setPageSize(pdf.pageLayout().paintRect(QPageLayout::Point).size());
    fitPictures(manual, textWidth);
    manual.print(&pdf);
    return 0;
}
