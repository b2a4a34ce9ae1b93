#pragma once

#include "tests/support/TestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QStringList>
#include <QThread>

namespace vantrel::test {

// A desktop entry in a temporary folder whose program writes the paths it
// is started with, one a line, to a file beside it.
struct RecordingDesktopEntry {
    explicit RecordingDesktopEntry(const QString& name = QStringLiteral("Recorder"),
                                   const QString& fileName = QStringLiteral("recorder.desktop"))
    {
        outputPath = folder.filePath(QStringLiteral("arguments.txt"));
        const QString script =
            folder.write(QStringLiteral("record.sh"), QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > \"%1.part\"\n"
                                                                     "mv \"%1.part\" \"%1\"\n")
                                                          .arg(outputPath)
                                                          .toUtf8());
        QFile::setPermissions(script, QFile::permissions(script) | QFile::ExeOwner);
        desktopFilePath = folder.write(fileName, QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\n"
                                                                "Exec=%2 %F\nIcon=image-x-generic\n")
                                                     .arg(name, script)
                                                     .toUtf8());
    }

    // The recorded arguments once the program has run; empty after
    // `timeoutMs` without it.
    QStringList waitForArguments(int timeoutMs = 5000) const
    {
        QElapsedTimer timer;
        timer.start();
        while (!QFile::exists(outputPath) && timer.elapsed() < timeoutMs) {
            QCoreApplication::processEvents();
            QThread::msleep(20);
        }
        QFile file(outputPath);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    TempFolder folder;
    QString outputPath;
    QString desktopFilePath;
};

} // namespace vantrel::test
