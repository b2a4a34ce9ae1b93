#pragma once

#include "app/shell/WindowOpener.h"

#include <QStringList>

namespace vantrel::test {

// Records every window it is asked to open.
class RecordingWindowOpener final : public WindowOpener {
public:
    void openWindow(const QString& windowID) override { opened.append(windowID); }
    QStringList opened;
};

} // namespace vantrel::test
