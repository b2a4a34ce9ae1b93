#pragma once

// What the tests of the source materializers share: a temporary root for the
// download folders, and short ways to read what was asked for and what was
// left on disk.

#include "Kestrum/model/MediaAsset.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QStringList>
#include <QUrl>

#include <gtest/gtest.h>

#include <vector>

namespace kestrum::test {

// The display names of `assets`, in order; "<no name>" for an asset without one.
inline QStringList assetNames(const std::vector<MediaAsset>& assets)
{
    QStringList result;
    for (const MediaAsset& each : assets)
        result << each.displayName.value_or(QStringLiteral("<no name>"));
    return result;
}

// Everything in `folder`, hidden entries included, by name.
inline QStringList folderEntries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

// A materializer whose root is a folder "root" (not yet made) in a fresh
// temporary folder.
template <typename Materializer> class MaterializerRootTest : public ::testing::Test {
protected:
    QString rootPath() const { return temp.filePath(QStringLiteral("root")); }
    Materializer materializer() const { return Materializer(QUrl::fromLocalFile(rootPath() + QStringLiteral("/"))); }

    vantrel::test::TempFolder temp;
};

} // namespace kestrum::test
