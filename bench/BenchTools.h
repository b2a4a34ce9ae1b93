#pragma once
// Running a peer program from a benchmark.
#include <QProcess>
#include <QString>
#include <QStringList>

// Runs `program` with `arguments`, draining its output until it exits;
// true when it ran and exited with status 0.
inline bool runTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForStarted())
        return false;
    while (process.state() != QProcess::NotRunning && !process.waitForFinished(100))
        process.readAll();
    process.readAll();
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}
