#pragma once

// Temporary folders of media files and endpoints over them.

#include "Kestrum/endpoint/CreateCullableRequest.h"
#include "Kestrum/endpoint/CreateCullableResult.h"
#include "Kestrum/endpoint/MediaEndpointChangeSignal.h"
#include "Kestrum/endpoint/MediaEndpointOperation.h"
#include "Kestrum/endpoint/MediaEndpointOperationResult.h"
#include "Kestrum/filesystem/FilesystemEndpoint.h"
#include "Kestrum/metadata/EXIFUpdate.h"
#include "Kestrum/model/ScopedResourceAccess.h"
#include "Kestrum/model/ScopedURL.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <atomic>

namespace kestrum::test {

// The state of a source whose root folder cannot be reached.
inline const MediaEndpointConnectionState rootUnavailable =
    MediaEndpointConnectionState::disconnected(MediaEndpointDisconnectionReason::rootUnavailable());

// Tests of the reading side use the endpoint as it is.
using ReadingFilesystemEndpoint = FilesystemEndpoint;

// Counts starts and stops; refuses every start when `refuses` is set.
class CountingAccess : public ScopedResourceAccess {
public:
    explicit CountingAccess(bool refuses = false) : refuses_(refuses) {}
    bool startAccessing(const QUrl&) const override
    {
        if (refuses_)
            return false;
        ++starts;
        return true;
    }
    void stopAccessing(const QUrl&) const noexcept override { ++stops; }
    mutable std::atomic<int> starts{0};
    mutable std::atomic<int> stops{0};

private:
    bool refuses_;
};

inline std::shared_ptr<const ScopedURL> directRoot(const QString& path)
{
    return std::make_shared<const ScopedURL>(QUrl::fromLocalFile(path), std::nullopt, false, std::nullopt,
                                             ScopedURL::AccessMode::direct);
}

inline std::shared_ptr<const ScopedURL> scopedRoot(const QString& path,
                                                   std::shared_ptr<const ScopedResourceAccess> access)
{
    return std::make_shared<const ScopedURL>(QUrl::fromLocalFile(path), std::nullopt, false, std::nullopt,
                                             ScopedURL::AccessMode::securityScoped, std::move(access));
}

// Writes a small file (making its folders); the bytes default to its name.
inline QString touch(const QString& path, const QByteArray& bytes = {})
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes.isEmpty() ? QFileInfo(path).fileName().toUtf8() : bytes);
    return path;
}

// A file's bytes, or "<missing>" when it cannot be read.
inline QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

inline QStringList fileNames(const QStringList& paths)
{
    QStringList names;
    for (const QString& path : paths)
        names.append(QFileInfo(path).fileName());
    return names;
}

} // namespace kestrum::test

#include <QImage>
#include <QProcess>

namespace kestrum::test {

// A small JPEG of a flat colour.
inline QString writeJPEG(const QString& path, QSize size = QSize(64, 48))
{
    QDir().mkpath(QFileInfo(path).path());
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(200, 120, 40));
    EXPECT_TRUE(image.save(path, "JPEG")) << path.toStdString();
    return path;
}

// Runs exiftool on `path` with `arguments` (tag assignments), in place.
inline void stampWithExifTool(const QString& path, const QStringList& arguments)
{
    QProcess process;
    process.start("exiftool", QStringList{"-q", "-overwrite_original"} + arguments + QStringList{path});
    ASSERT_TRUE(process.waitForFinished(10000));
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
}

// An XMP sidecar holding `properties` (RDF attributes or elements inside
// one rdf:Description with the common namespaces declared).
inline QString writeSidecar(const QString& path, const QString& body)
{
    return touch(path, QStringLiteral(R"(<x:xmpmeta xmlns:x="adobe:ns:meta/">
<rdf:RDF xmlns:rdf="http://www.w3.org/1999/02/22-rdf-syntax-ns#">
<rdf:Description rdf:about="" xmlns:xmp="http://ns.adobe.com/xap/1.0/" xmlns:dc="http://purl.org/dc/elements/1.1/"
 xmlns:exif="http://ns.adobe.com/exif/1.0/">
%1
</rdf:Description>
</rdf:RDF>
</x:xmpmeta>
)")
                           .arg(body)
                           .toUtf8());
}

} // namespace kestrum::test
