#pragma once

// The vantrel program built beside the tests, run with folders of its own
// (configuration, data, cache, runtime) in a temporary home and the
// offscreen platform.

#include "tests/support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>

namespace vantrel::test {

class ProgramUnderTest {
public:
    ProgramUnderTest()
    {
        QDir().mkpath(runtimePath());
        QFile::setPermissions(runtimePath(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        environment_ = QProcessEnvironment::systemEnvironment();
        environment_.insert("QT_QPA_PLATFORM", "offscreen");
        environment_.insert("XDG_RUNTIME_DIR", runtimePath());
        environment_.insert("XDG_DATA_HOME", home_.filePath("data"));
        environment_.insert("XDG_CONFIG_HOME", home_.filePath("config"));
        environment_.insert("XDG_CACHE_HOME", home_.filePath("cache"));
        environment_.insert("QT_LOGGING_RULES", "com.brenvik.Vantrel.ApplicationDelegate.info=true");
    }

    // Empty when the program is not built.
    static QString programPath()
    {
        const QString program = QDir(QCoreApplication::applicationDirPath()).filePath("../../app/vantrel");
        return QFileInfo::exists(program) ? program : QString();
    }

    QString homePath(const QString& name) const { return home_.filePath(name); }
    QString runtimePath() const { return home_.filePath("runtime"); }
    QString socketPath() const { return runtimePath() + "/vantrel.instance"; }
    QString preferencesPath() const { return home_.filePath("config/Vantrel/preferences.json"); }
    const QProcessEnvironment& environment() const { return environment_; }

private:
    TempFolder home_;
    QProcessEnvironment environment_;
};

} // namespace vantrel::test
