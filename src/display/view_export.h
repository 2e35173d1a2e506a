#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "display/view_geometry.h"

class Canvas;
class ConsoleWindow;
class QPoint;
class QWidget;

// Draws a view filling a box of the given size: the one drawing the screen uses.
using ViewPicture = std::function<void(Canvas&, BoxSize)>;

enum class PictureFormat { Png, Svg, Pdf };

// The filters of the pictures' save dialogs (PDF: PdfFileFilter).
inline constexpr std::string_view PngFileFilter = "PNG Image(.png)|*.png";
inline constexpr std::string_view SvgFileFilter = "SVG Image(.svg)|*.svg";

// The format an output file's extension names (".png", ".svg", ".pdf", in any case).
std::optional<PictureFormat> pictureFormatOf(std::string_view path);

// The picture in a format: a PNG of exactly `size` x `ratio` pixels, drawn as the screen
// draws at that pixel ratio; an SVG or a one-page PDF of `size` pixels at 96 per inch, drawn
// as vectors and text through the same canvas.
QByteArray pictureBytes(const ViewPicture& picture, BoxSize size, PictureFormat format,
                        double ratio = 1.0);

// The picture written to `path`, whole or not at all; throws FileError.
void writePicture(const std::string& path, const ViewPicture& picture, BoxSize size,
                  PictureFormat format, double ratio = 1.0);

// The context menu of a view on screen: "Copy image" puts the view on the clipboard, the
// others save it as PNG (the view's size at the screen's pixel ratio, or a size asked for),
// SVG or PDF, each drawn afresh by `picture`. `name` is the file name the save dialogs
// suggest.
class ViewExportMenu : public QObject {
public:
    ViewExportMenu(QWidget& view, ConsoleWindow& window, ViewPicture picture, QString name);

private:
    void popUp(const QPoint& at);
    void copyImage();
    void saveAtSize();
    void save(PictureFormat format, BoxSize size, double ratio);
    BoxSize viewSize() const;

    QWidget& view_;
    ConsoleWindow& window_;
    ViewPicture picture_;
    QString name_;
};
