#pragma once

// Independent readers and writers of metadata for tests: ExifTool and exiv2,
// run as child processes with argument lists.

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace vantrel::test {

struct PeerRun {
    int exitCode = -1;
    QByteArray output;
    QByteArray errors;
};

inline bool peerInstalled(const QString& program) { return !QStandardPaths::findExecutable(program).isEmpty(); }

inline PeerRun runPeer(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    PeerRun run;
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.output = process.readAllStandardOutput();
    run.errors = process.readAllStandardError();
    return run;
}

// ExifTool's reading of a file's XMP, keyed "XMP-<prefix>:<Tag>" (language
// variants as "<Tag>-<lang>"), with raw values (-n).
inline QJsonObject exifToolXMP(const QString& path)
{
    const PeerRun run = runPeer(QStringLiteral("exiftool"),
                                {QStringLiteral("-json"), QStringLiteral("-G1"), QStringLiteral("-n"),
                                 QStringLiteral("-struct"), QStringLiteral("-XMP:all"), path});
    EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
    const QJsonArray files = QJsonDocument::fromJson(run.output).array();
    return files.isEmpty() ? QJsonObject() : files.first().toObject();
}

// exiv2's raw XMP values: "Xmp.<prefix>.<Name>" → the value text as stored.
inline QMap<QString, QString> exiv2RawXMP(const QString& path)
{
    const PeerRun run = runPeer(QStringLiteral("exiv2"), {QStringLiteral("-px"), path});
    static const QRegularExpression line(QStringLiteral("^(\\S+)\\s+(\\S+)\\s+(\\d+)(?:\\s+(.*))?$"));
    QMap<QString, QString> values;
    for (const QByteArray& bytes : run.output.split('\n')) {
        const QRegularExpressionMatch match = line.match(QString::fromUtf8(bytes));
        if (match.hasMatch())
            values.insert(match.captured(1), match.captured(4));
    }
    return values;
}

// A small JPEG without any metadata.
inline void makeJPEG(const QString& path)
{
    QImage image(24, 16, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    ASSERT_TRUE(image.save(path, "JPEG"));
}

inline QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace vantrel::test
