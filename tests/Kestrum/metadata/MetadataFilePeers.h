#pragma once

// Real peers for tests that write metadata into files: images made with
// QImage, metadata stamped and read back by ExifTool and exiv2.

#include "tests/Kestrum/bridges/MetadataPeers.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QStringList>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>

namespace vantrel::test {

// A small colourful image saved in `format` ("JPG", "PNG", "TIFF", "WEBP").
inline void makeImage(const QString& path, const char* format, int width = 64, int height = 48)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixelColor(x, y, QColor(x * 4 % 256, y * 5 % 256, (x + y) * 3 % 256));
    ASSERT_TRUE(image.save(path, format)) << path.toStdString();
}

inline bool heifEncoderInstalled()
{
    return !QStandardPaths::findExecutable(QStringLiteral("heif-enc")).isEmpty();
}

// A small HEIC file made by libheif's encoder from a PNG.
inline void makeHEIC(const QString& path, int width = 32, int height = 24)
{
    const QString png = path + QStringLiteral(".png");
    makeImage(png, "PNG", width, height);
    const PeerRun encoded = runPeer(QStringLiteral("heif-enc"), {QStringLiteral("-o"), path, png});
    QFile::remove(png);
    ASSERT_EQ(encoded.exitCode, 0) << encoded.errors.toStdString();
}

inline QByteArray readBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// Writes tags with ExifTool ("-Make=Canon", …) into the file itself.
inline void stampWithExifTool(const QString& path, QStringList tagArguments)
{
    tagArguments << QStringLiteral("-overwrite_original") << path;
    const PeerRun run = runPeer(QStringLiteral("exiftool"), tagArguments);
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
}

// The file's tags as ExifTool reads them with numbers unformatted ("-n"),
// keyed "<group>:<tag>" ("EXIF:Make", "XMP:Title").
inline QJsonObject exifToolTags(const QString& path)
{
    const PeerRun run =
        runPeer(QStringLiteral("exiftool"), {QStringLiteral("-j"), QStringLiteral("-n"), QStringLiteral("-G"), path});
    const QJsonArray files = QJsonDocument::fromJson(run.output).array();
    return files.isEmpty() ? QJsonObject() : files.first().toObject();
}

// The raw value exiv2 prints for one key ("2800000/1000000"), or nothing.
inline std::optional<QString> exiv2RawValue(const QString& path, const QString& key)
{
    const PeerRun run = runPeer(QStringLiteral("exiv2"), {QStringLiteral("-pv"), QStringLiteral("-K"), key, path});
    const QStringList lines = QString::fromUtf8(run.output).split(u'\n', Qt::SkipEmptyParts);
    if (lines.isEmpty())
        return std::nullopt;
    // "0x829d Photo        FNumber     Rational    1  2800000/1000000"
    const QStringList fields = lines.first().simplified().split(u' ');
    if (fields.size() < 6)
        return std::nullopt;
    return fields.mid(5).join(u' ');
}

// The names in `folder` that start with ".vantrel-".
inline QStringList temporaryLeftovers(const QString& folder)
{
    return QDir(folder).entryList({QStringLiteral(".vantrel-*")}, QDir::Files | QDir::Hidden | QDir::System);
}

// Sets the process's time zone for the life of the object.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* zone) : previous_(qgetenv("TZ")), hadPrevious_(qEnvironmentVariableIsSet("TZ"))
    {
        qputenv("TZ", zone);
        ::tzset();
    }
    ~ScopedTimeZone()
    {
        if (hadPrevious_)
            qputenv("TZ", previous_);
        else
            qunsetenv("TZ");
        ::tzset();
    }
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

private:
    QByteArray previous_;
    bool hadPrevious_;
};

} // namespace vantrel::test
