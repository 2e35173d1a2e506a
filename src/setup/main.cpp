// The installation medium's launcher: installs the console or the driver package, shows
// the user manual. It shares nothing with the console.
#include <QApplication>

#include "setup/launcher_window.h"
#include "setup/platform_query.h"
#include "setup/shell_open.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("voltrane-setup"));
    QApplication::setApplicationDisplayName(QStringLiteral("NORVANE"));
    DesktopShellOpen shell;
    SystemQuery platform;
    TForm1 Form1(QApplication::applicationDirPath(), shell, platform);
    Form1.show();
    return application.exec();
}
