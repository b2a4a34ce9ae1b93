#pragma once

// ExifTool as the independent writer for the XMP reader tests: it stamps
// metadata given as its JSON import form into a new sidecar or into a file.

#include "tests/Kestrum/bridges/MetadataPeers.h"
#include "tests/support/TestSupport.h"

#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>

namespace vantrel::test {

// Writes `tags` (ExifTool's JSON object form, "XMP-<group>:<Tag>" keys) into
// `path`: a new sidecar when it ends in ".xmp" and does not exist yet,
// otherwise into the existing file in place.
inline void exifToolWrite(const TempFolder& folder, const QString& path, const QByteArray& tags)
{
    const QString json = folder.write(QStringLiteral("exiftool-import.json"), "[{\"SourceFile\":\"*\"," + tags + "}]");
    QStringList arguments{QStringLiteral("-q"), QStringLiteral("-json=") + json};
    if (path.endsWith(QStringLiteral(".xmp")) && !QFile::exists(path))
        arguments << QStringLiteral("-o") << path;
    else
        arguments << QStringLiteral("-overwrite_original") << path;
    const PeerRun run = runPeer(QStringLiteral("exiftool"), arguments);
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    ASSERT_TRUE(run.errors.isEmpty()) << run.errors.toStdString();
}

} // namespace vantrel::test
