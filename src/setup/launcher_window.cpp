/*
 * Builds the launcher as a fixed-size frameless window: a background picture, a notice label and
 * four buttons at fixed coordinates, each button either opening a file of the installation medium
 * or closing the window. Files are opened through the injected ShellOpen, and the driver button
 * asks the injected PlatformQuery whether the system is 64-bit, so both can be replaced by
 * stand-alone implementations. The picture, the label and the window itself send their mouse
 * events to eventFilter, which moves the window on a left-button drag.
 */
#include "setup/launcher_window.h"

#include <QDesktopServices>
#include <QDir>
#include <QFont>
#include <QMouseEvent>
#include <QScreen>
#include <QStyle>
#include <QUrl>
#include <QWindow>

#include "setup/platform_query.h"
#include "setup/shell_open.h"

namespace {

// Both the window size and the picture's geometry use this, so the picture covers the whole client
// area.
constexpr QSize ClientArea{546, 319};
const QString Notice = QStringLiteral("\u00a9 2026 Voltrane. All rights reserved.");

} // namespace

void DesktopShellOpen::open(const QString& path) {
    // A file URL makes the desktop pick the default handler for the file's type.
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

TForm1::TForm1(QString mediumFolder, ShellOpen& shell, PlatformQuery& platform)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint),
      mediumFolder_(std::move(mediumFolder)), shell_(shell), platform_(platform) {
    // Registers the compiled "setup" resource so the ":/setup/..." paths resolve; it must come
    // before the icon and pixmap below are loaded.
    Q_INIT_RESOURCE(setup);
    setWindowTitle(QStringLiteral("Setup"));
    setWindowIcon(QIcon(QStringLiteral(":/setup/setup-icon.png")));
    QFont font = this->font();
    font.setPixelSize(11);
    setFont(font);
    setFixedSize(ClientArea);

    Image1 = new QLabel(this);
    Image1->setGeometry(QRect(QPoint(0, 0), ClientArea));
    Image1->setPixmap(QPixmap(QStringLiteral(":/setup/background.png")));
    Label1 = new QLabel(Notice, this);
    Label1->setGeometry(112, 280, 211, 13);
    // The label lies on top of the picture, so its background is made transparent and the picture
    // shows through around the text.
    Label1->setAttribute(Qt::WA_TranslucentBackground);
    Label1->setStyleSheet(QStringLiteral("color: palette(button-text); background: transparent;"));

    const QStyle& look = *style();
    SeSkinButton1 = addButton(QStringLiteral("安装主程序 / Install Applications"),
                              look.standardIcon(QStyle::SP_ArrowDown), {328, 120, 193, 25});
    SeSkinButton3 = addButton(QStringLiteral("安装USB驱动 / Install USB Driver"),
                              look.standardIcon(QStyle::SP_DriveHDIcon), {328, 168, 193, 25});
    SeSkinButton5 =
        addButton(QStringLiteral("用户手册 / User Manual"),
                  look.standardIcon(QStyle::SP_FileDialogDetailedView), {328, 216, 193, 25});
    SeSkinButton4 = addButton(QStringLiteral("关闭 / Close"),
                              look.standardIcon(QStyle::SP_DialogCloseButton), {440, 256, 81, 25});
    // Keyboard focus moves install, close, manual, driver, which is not the top-to-bottom order of
    // the buttons.
    setTabOrder(SeSkinButton1, SeSkinButton4);
    setTabOrder(SeSkinButton4, SeSkinButton5);
    setTabOrder(SeSkinButton5, SeSkinButton3);
    connect(SeSkinButton1, &QPushButton::clicked, this, &TForm1::SeSkinButton1Click);
    connect(SeSkinButton3, &QPushButton::clicked, this, &TForm1::SeSkinButton3Click);
    connect(SeSkinButton5, &QPushButton::clicked, this, &TForm1::SeSkinButton5Click);
    connect(SeSkinButton4, &QPushButton::clicked, this, &TForm1::SeSkinButton4Click);

    // The buttons get no filter, so their clicks stay untouched, while presses anywhere else drag
    // the window.
    Image1->installEventFilter(this);
    Label1->installEventFilter(this);
    installEventFilter(this);
    centreOnScreen();
}

QPushButton* TForm1::addButton(const QString& caption, const QIcon& glyph, const QRect& place) {
    auto* button = new QPushButton(glyph, caption, this);
    button->setGeometry(place);
    // Standard style icons are scaled down to fit the 25-pixel-high buttons.
    button->setIconSize({14, 14});
    return button;
}

void TForm1::SeSkinButton1Click() {
    openTarget(ApplicationsPackage);
}

void TForm1::SeSkinButton3Click() {
    // The driver package is picked on every click, so nothing about the platform is cached.
    openTarget(is64BitSystem(platform_) ? DriverPackage64 : DriverPackage32);
}

void TForm1::SeSkinButton5Click() {
    openTarget(UserManual);
}

void TForm1::SeSkinButton4Click() {
    close();
}

void TForm1::openTarget(const char* relativePath) {
    // Relative paths are joined to the medium folder, e.g. "Drivers/x.deb" becomes mediumFolder_ +
    // "/Drivers/x.deb", whatever the current folder is.
    shell_.open(QDir(mediumFolder_).filePath(QString::fromUtf8(relativePath)));
}

void TForm1::centreOnScreen() {
    // screen() can be null; the window then stays where it is. Otherwise its centre goes to the
    // centre of the available area, which leaves out panels.
    if (const QScreen* shown = screen())
        move(shown->availableGeometry().center() - rect().center());
}

// A press on the picture or the bare window starts the window system's own move; where
// the window system cannot (no window manager), the window follows the pointer by hand.
bool TForm1::eventFilter(QObject*, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto* press = static_cast<QMouseEvent*>(event);
        // Other buttons are passed on to the watched widget.
        if (press->button() != Qt::LeftButton)
            return false;
        // Where startSystemMove succeeds, the window system does the whole drag and grabbedAt_
        // stays empty.
        if (windowHandle() && windowHandle()->startSystemMove())
            return true;
        // Example: pointer at (500,300) and window at (400,200) give the offset (100,100); the
        // pointer at (520,310) then moves the window to (420,210).
        grabbedAt_ = press->globalPosition().toPoint() - pos();
        return true;
    }
    case QEvent::MouseMove:
        // Moves with no manual grab in progress are passed on.
        if (!grabbedAt_)
            return false;
        move(static_cast<QMouseEvent*>(event)->globalPosition().toPoint() - *grabbedAt_);
        return true;
    case QEvent::MouseButtonRelease:
        // The release ends the grab but is passed on, so the watched widget still sees it.
        grabbedAt_.reset();
        return false;
    default:
        return false;
    }
}
