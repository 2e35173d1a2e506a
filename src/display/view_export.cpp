/*
 * Renders a view's drawing routine as PNG, SVG or PDF bytes, and gives a view a context menu that
 * copies or saves those pictures. Each format draws through a QtCanvas on its own paint device.
 * PNG and the clipboard use a QImage, while SVG and PDF use a QSvgGenerator or QPdfWriter that
 * writes into an in-memory QBuffer. ViewExportMenu becomes a child of the view and builds the menu
 * afresh on each request from the FormatFiles table. Each save goes through save(), which asks for
 * a path and hands the bytes to writePicture; writePicture treats empty bytes as a failed drawing
 * and throws FileError, which save() shows as a message.
 */
#include "display/view_export.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QPageSize>
#include <QPdfWriter>
#include <QSvgGenerator>
#include <QWidget>

#include <array>
#include <span>

#include "base/file_image.h"
#include "base/language_entries.h"
#include "display/qt_canvas.h"
#include "vcl/console_window.h"
#include "vcl/dialogs.h"

namespace {

// Vector pictures are laid out as on a screen of 96 pixels per inch.
constexpr int VectorPixelsPerInch = 96;
// PDF page sizes are given in points, and at 96 pixels per inch one pixel is 72/96 = 0.75 point,
// so an 800x600 box becomes a 600x450-point page.
constexpr double PointsPerInch = 72.0;

// One row per format, holding its extension, the save dialog's filter and the language entry of
// its menu item.
struct FormatFile {
    PictureFormat format;
    std::string_view extension;
    std::string_view filter;
    std::size_t menuEntry;
};

// The rows must stay in the order of the PictureFormat enumerators, because fileOf indexes this
// array by the enumerator's value.
constexpr std::array<FormatFile, 3> FormatFiles{{
    {PictureFormat::Png, ".png", PngFileFilter, HintEntry::SaveImagePng},
    {PictureFormat::Svg, ".svg", SvgFileFilter, HintEntry::SaveImageSvg},
    {PictureFormat::Pdf, ".pdf", PdfFileFilter, HintEntry::SaveImagePdf},
}};

const FormatFile& fileOf(PictureFormat format) {
    return FormatFiles[static_cast<std::size_t>(format)];
}

// The image has size times ratio device pixels, but through the device pixel ratio the canvas
// draws in the box's logical coordinates. For example, a 400x300 box at ratio 2 gives an 800x600
// image drawn as if it were 400x300.
QImage rasterPicture(const ViewPicture& picture, BoxSize size, double ratio) {
    QImage image(QSize(size.width, size.height) * ratio, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    QtCanvas canvas(image);
    picture(canvas, size);
    return image;
}

QByteArray svgPicture(const ViewPicture& picture, BoxSize size) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    // Size, view box and resolution together make one SVG unit one view pixel at 96 per inch.
    generator.setSize(QSize(size.width, size.height));
    generator.setViewBox(QRect(0, 0, size.width, size.height));
    generator.setResolution(VectorPixelsPerInch);
    {
        // The canvas is scoped so that it is destroyed, and its drawing finished, before the bytes
        // are returned.
        QtCanvas canvas(generator);
        picture(canvas, size);
    }
    return bytes;
}

QByteArray pdfPicture(const ViewPicture& picture, BoxSize size) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        // The writer and canvas are scoped so that both are destroyed, ending the document, before
        // the bytes are returned.
        QPdfWriter writer(&buffer);
        writer.setResolution(VectorPixelsPerInch);
        const double pointsPerPixel = PointsPerInch / VectorPixelsPerInch;
        writer.setPageSize(
            QPageSize(QSizeF(size.width, size.height) * pointsPerPixel, QPageSize::Point));
        // With zero margins the page is exactly the box, so the drawing fills it edge to edge.
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QtCanvas canvas(writer);
        picture(canvas, size);
    }
    return bytes;
}

} // namespace

// A path has a format when withExtension, asked to give it that format's extension, returns it
// unchanged. The first matching row wins, and a path that matches no row gives nothing.
std::optional<PictureFormat> pictureFormatOf(std::string_view path) {
    for (const FormatFile& file : FormatFiles)
        if (withExtension(std::string(path), file.extension) == path)
            return file.format;
    return std::nullopt;
}

QByteArray pictureBytes(const ViewPicture& picture, BoxSize size, PictureFormat format,
                        double ratio) {
    switch (format) {
    case PictureFormat::Png: {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        // The raster image is encoded as PNG into the bytes through a buffer over them.
        rasterPicture(picture, size, ratio).save(&buffer, "PNG");
        return bytes;
    }
    case PictureFormat::Svg:
        return svgPicture(picture, size);
    case PictureFormat::Pdf:
        return pdfPicture(picture, size);
    }
    // This line is reached only for a value outside the three enumerators; the empty result makes
    // writePicture refuse to write.
    return {};
}

void writePicture(const std::string& path, const ViewPicture& picture, BoxSize size,
                  PictureFormat format, double ratio) {
    const QByteArray bytes = pictureBytes(picture, size, format, ratio);
    // Empty bytes mean the drawing produced no picture, so nothing is written.
    if (bytes.isEmpty())
        throw FileError("\"" + path + "\" cannot be written: the picture could not be drawn");
    // The bytes are passed as a byte span over the QByteArray's own storage.
    writeFileAtomically(path,
                        std::as_bytes(std::span(bytes.constData(), std::size_t(bytes.size()))));
}

// Because the view is its parent, this object is deleted with the view. The custom policy makes
// the view emit customContextMenuRequested instead of showing a default menu.
ViewExportMenu::ViewExportMenu(QWidget& view, ConsoleWindow& window, ViewPicture picture,
                               QString name)
    : QObject(&view), view_(view), window_(window), picture_(std::move(picture)),
      name_(std::move(name)) {
    view.setContextMenuPolicy(Qt::CustomContextMenu);
    connect(&view, &QWidget::customContextMenuRequested, this, &ViewExportMenu::popUp);
}

BoxSize ViewExportMenu::viewSize() const {
    return {view_.width(), view_.height()};
}

void ViewExportMenu::popUp(const QPoint& at) {
    // The menu lives on the stack, and exec blocks until the user picks an item or dismisses it.
    // The PNG row is followed by an extra item that saves at a size the user asks for.
    QMenu menu(&view_);
    connect(menu.addAction(window_.hint(HintEntry::CopyImage).trimmed()), &QAction::triggered, this,
            &ViewExportMenu::copyImage);
    menu.addSeparator();
    for (const FormatFile& file : FormatFiles) {
        connect(
            menu.addAction(window_.hint(file.menuEntry).trimmed()), &QAction::triggered, this,
            [this, format = file.format] { save(format, viewSize(), view_.devicePixelRatioF()); });
        if (file.format == PictureFormat::Png)
            connect(menu.addAction(window_.hint(HintEntry::SaveImageAtSize).trimmed()),
                    &QAction::triggered, this, &ViewExportMenu::saveAtSize);
    }
    menu.exec(view_.mapToGlobal(at));
}

void ViewExportMenu::copyImage() {
    // The clipboard image is drawn like a PNG save: the view's size at the screen's pixel ratio.
    QGuiApplication::clipboard()->setImage(
        rasterPicture(picture_, viewSize(), view_.devicePixelRatioF()));
}

// The question offers the view's current size, such as 800x600. An empty answer cancels, and a
// text that boxSizeOf rejects brings a warning naming it. A valid size is saved as PNG at ratio 1,
// so the picture's pixels are exactly the size asked for.
void ViewExportMenu::saveAtSize() {
    const BoxSize shown = viewSize();
    const QString text = askText(window_.hint(HintEntry::PictureSizeQuestion).trimmed(),
                                 QStringLiteral("%1x%2").arg(shown.width).arg(shown.height));
    if (text.isEmpty())
        return;
    const std::optional<BoxSize> size = boxSizeOf(text.trimmed().toStdString());
    if (!size) {
        showWarning(window_.hint(HintEntry::NotAPictureSize).trimmed().arg(text));
        return;
    }
    save(PictureFormat::Png, *size, 1.0);
}

// A cancelled dialog gives an empty path and saves nothing. A FileError from writing is shown as a
// critical message and goes no further.
void ViewExportMenu::save(PictureFormat format, BoxSize size, double ratio) {
    const FormatFile& file = fileOf(format);
    const QString path =
        window_.chooseFileToWrite(file.filter, name_.toStdString(), file.extension);
    if (path.isEmpty())
        return;
    try {
        writePicture(path.toStdString(), picture_, size, format, ratio);
    } catch (const FileError& error) {
        showCritical(QString::fromStdString(error.what()));
    }
}
