#pragma once

#include <QLabel>
#include <QPoint>
#include <QPushButton>
#include <QWidget>

#include <optional>

class PlatformQuery;
class ShellOpen;

// The medium's files the buttons open, relative to the launcher's own folder.
inline constexpr const char* ApplicationsPackage = "Applications/KTR3300 Power Analyzer.deb";
inline constexpr const char* DriverPackage64 = "Drivers/Norvane_amd64.deb";
inline constexpr const char* DriverPackage32 = "Drivers/Norvane_x86.deb";
inline constexpr const char* UserManual = "KTR3300_Manual.pdf";

// The launcher: a borderless picture window with four buttons. Pressing and dragging on the
// picture, or anywhere not covered by a button, moves the window. The targets resolve against
// `mediumFolder` (the folder the launcher lies in), not the current folder, which a file
// manager sets to anything.
class TForm1 final : public QWidget {
public:
    TForm1(QString mediumFolder, ShellOpen& shell, PlatformQuery& platform);

    QLabel* Image1;
    QLabel* Label1;
    QPushButton* SeSkinButton1; // install the console
    QPushButton* SeSkinButton3; // install the driver package
    QPushButton* SeSkinButton5; // the user manual
    QPushButton* SeSkinButton4; // close

    void SeSkinButton1Click();
    void SeSkinButton3Click();
    void SeSkinButton5Click();
    void SeSkinButton4Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPushButton* addButton(const QString& caption, const QIcon& glyph, const QRect& place);
    void openTarget(const char* relativePath);
    void centreOnScreen();

    QString mediumFolder_;
    ShellOpen& shell_;
    PlatformQuery& platform_;
    // Where the pointer grabbed the window, while it is moved by hand (where the window system
    // cannot move it itself).
    std::optional<QPoint> grabbedAt_;
};
