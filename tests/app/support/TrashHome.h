#pragma once

#include "tests/support/TestSupport.h"

#include <QByteArray>
#include <QDir>
#include <QStringList>

namespace vantrel::test {

// Points XDG_DATA_HOME at a temporary folder while alive, so items moved to
// the Trash land in a Trash of the test's own.
class TrashHome {
public:
    TrashHome() : previous_(qgetenv("XDG_DATA_HOME")) { qputenv("XDG_DATA_HOME", folder_.path().toUtf8()); }
    ~TrashHome()
    {
        if (previous_.isEmpty())
            qunsetenv("XDG_DATA_HOME");
        else
            qputenv("XDG_DATA_HOME", previous_);
    }
    TrashHome(const TrashHome&) = delete;
    TrashHome& operator=(const TrashHome&) = delete;

    // The names of the files in the Trash, sorted.
    QStringList trashedFiles() const
    {
        return QDir(folder_.filePath(QStringLiteral("Trash/files"))).entryList(QDir::Files, QDir::Name);
    }

private:
    TempFolder folder_;
    QByteArray previous_;
};

} // namespace vantrel::test
