#pragma once

#include <QString>

// Opens a file with the desktop's default handler for it, as a double-click in the file
// manager would; what the handler makes of it is its own business.
class ShellOpen {
public:
    virtual ~ShellOpen() = default;
    virtual void open(const QString& path) = 0;
};

class DesktopShellOpen final : public ShellOpen {
public:
    void open(const QString& path) override;
};
