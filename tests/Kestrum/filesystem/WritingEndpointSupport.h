#pragma once

// Endpoints for the tests of the writing side, and peers that read back
// what was written.

#include "Kestrum/endpoint/CreateCullableRequest.h"
#include "Kestrum/endpoint/CreateCullableResult.h"
#include "Kestrum/endpoint/MediaEndpointChangeSignal.h"
#include "Kestrum/endpoint/MediaEndpointOperation.h"
#include "Kestrum/endpoint/MediaEndpointOperationResult.h"
#include "Kestrum/filesystem/FilesystemEndpoint.h"
#include "Kestrum/metadata/EXIFUpdate.h"
#include "Kestrum/model/PathText.h"

#include "FilesystemTestSupport.h"

#include <QFileInfo>
#include <QImage>
#include <QProcess>

namespace kestrum::test {

// The endpoint with a shorthand for naming items.
class WritingFilesystemEndpoint : public FilesystemEndpoint {
public:
    using FilesystemEndpoint::FilesystemEndpoint;

    // The item whose stem is `stemPath` (a folder and a base name).
    CullableRef item(const QString& stemPath) const { return {id(), fileURLText(stemPath)}; }
};

// One tag as ExifTool reads it ("-XMP:Rating"), or "" when it is absent.
inline QString exiftoolTag(const QString& path, const QString& tag)
{
    QProcess process;
    process.start("exiftool", {"-s3", "-" + tag, path});
    process.waitForFinished(10000);
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// The error lines the endpoint logs while a LogLines is alive.
inline QStringList* collectedErrorLines = nullptr;

inline void collectErrorLine(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (collectedErrorLines && type == QtCriticalMsg && QByteArray(context.category).endsWith(".MediaEndpoint"))
        collectedErrorLines->append(message);
}

struct LogLines {
    QStringList lines;
    QtMessageHandler previous;
    LogLines() : previous((collectedErrorLines = &lines, qInstallMessageHandler(collectErrorLine))) {}
    ~LogLines()
    {
        qInstallMessageHandler(previous);
        collectedErrorLines = nullptr;
    }
    LogLines(const LogLines&) = delete;
    LogLines& operator=(const LogLines&) = delete;
};

} // namespace kestrum::test
