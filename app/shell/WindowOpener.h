#pragma once

#include <QString>

namespace vantrel {

// The open-window action: shows the window with this id ("main",
// "ingest", …), creating it on first use and raising it afterwards.
class WindowOpener {
public:
    virtual ~WindowOpener() = default;
    virtual void openWindow(const QString& windowID) = 0;
};

} // namespace vantrel
