#include "Kestrum/endpoint/Cullable.h"
#include "Kestrum/model/MediaAssetSelection.h"
#include "Kestrum/model/PathText.h"
#include "Kestrum/templates/CullableFingerprint.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QThread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace kestrum;
namespace F = CullableFingerprint;

namespace {

MediaAsset asset(const QString& name, MediaAssetKind kind, std::optional<qint64> size = std::nullopt,
                 const QString& rawValue = {})
{
    return MediaAsset(MediaAssetRef{MediaEndpointID{}, rawValue.isEmpty() ? name : rawValue}, kind, name, std::nullopt,
                      size);
}

Cullable cullableOf(std::vector<MediaAsset> assets)
{
    Cullable c;
    c.assets = std::move(assets);
    return c;
}

QString nameOf(const std::optional<MediaAsset>& a)
{
    return a ? *a->displayName : QStringLiteral("(none)");
}

QByteArray patternBytes(qsizetype n)
{
    QByteArray bytes(n, Qt::Uninitialized);
    for (qsizetype i = 0; i < n; ++i)
        bytes[i] = char((i * 7 + i / 251) & 0xFF);
    return bytes;
}

QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

// The digest of the file's first 65,536 bytes as coreutils compute it.
QString peerDigest(const QString& path)
{
    QProcess head;
    QProcess sha;
    head.setStandardOutputProcess(&sha);
    head.start("head", {"-c", "65536", path});
    sha.start("sha256sum", {});
    head.waitForFinished();
    sha.waitForFinished();
    return QString::fromLatin1(sha.readAllStandardOutput()).section(' ', 0, 0);
}

} // namespace

TEST(CullableFingerprint, PrimaryAssetChoice)
{
    const auto all = MediaAssetSelection::all();
    struct Case {
        const char* what;
        Cullable cullable;
        MediaAssetSelection selection;
        const char* expected;
    };
    const Case cases[] = {
        {"RAW beats a larger JPEG",
         cullableOf({asset("a.jpg", MediaAssetKind::processed, 900), asset("a.raf", MediaAssetKind::raw, 10),
                     asset("b.raf", MediaAssetKind::raw, 99)}),
         all, "a.raf"},
        {"largest processed",
         cullableOf({asset("s.jpg", MediaAssetKind::processed, 10), asset("l.jpg", MediaAssetKind::processed, 20)}),
         all, "l.jpg"},
        {"first of equal sizes",
         cullableOf({asset("1.jpg", MediaAssetKind::processed, 20), asset("2.jpg", MediaAssetKind::processed, 20)}),
         all, "1.jpg"},
        {"unknown size loses",
         cullableOf({asset("u.jpg", MediaAssetKind::processed), asset("k.jpg", MediaAssetKind::processed, 5)}), all,
         "k.jpg"},
        {"largest video",
         cullableOf({asset("v1.mov", MediaAssetKind::video, 5), asset("v2.mov", MediaAssetKind::video, 50),
                     asset("t.jpg", MediaAssetKind::thumbnail, 500)}),
         all, "v2.mov"},
        {"first other asset",
         cullableOf({asset("a.xmp", MediaAssetKind::xmp, 9), asset("t.jpg", MediaAssetKind::thumbnail, 1),
                     asset("x.bin", MediaAssetKind::unsupported, 9)}),
         all, "t.jpg"},
        {"sidecars only", cullableOf({asset("a.xmp", MediaAssetKind::xmp), asset("a.pp3", MediaAssetKind::companion)}),
         all, "(none)"},
        {"xmp selected", cullableOf({asset("a.xmp", MediaAssetKind::xmp), asset("a.raf", MediaAssetKind::raw)}),
         MediaAssetSelection::kind(MediaAssetKind::xmp), "(none)"},
        {"kinds", cullableOf({asset("a.raf", MediaAssetKind::raw), asset("a.jpg", MediaAssetKind::processed)}),
         MediaAssetSelection::kinds({MediaAssetKind::processed, MediaAssetKind::video}), "a.jpg"},
        {"extension set lowers the asset's extension",
         cullableOf({asset("A.RAF", MediaAssetKind::raw), asset("A.JPG", MediaAssetKind::processed)}),
         MediaAssetSelection::fileExtensions({"jpg"}), "A.JPG"},
        {"no assets", cullableOf({}), all, "(none)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(nameOf(F::primaryAsset(c.cullable, c.selection)), c.expected);
    }
}

TEST(CullableFingerprint, MatchesTheDigestOfTheFirst64KiBAndTheSize)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const qsizetype size : {qsizetype(10), qsizetype(65536), qsizetype(100000)}) {
        SCOPED_TRACE(size);
        const QString path = writeFile(dir, QStringLiteral("f%1.bin").arg(size), patternBytes(size));
        const auto print = F::fingerprintOfFile(QUrl::fromLocalFile(path));
        ASSERT_TRUE(print);
        EXPECT_EQ(*print, "sha256p:" + peerDigest(path) + ":" + QString::number(size));
    }
}

TEST(CullableFingerprint, OnlyTheSampleAndTheSizeCount)
{
    QTemporaryDir dir;
    QByteArray bytes = patternBytes(100000);
    const QString path = writeFile(dir, "big.bin", bytes);
    const auto original = F::fingerprintOfFile(QUrl::fromLocalFile(path));

    bytes[70000] = char(bytes[70000] ^ 0xFF);
    writeFile(dir, "big.bin", bytes);
    EXPECT_EQ(F::fingerprintOfFile(QUrl::fromLocalFile(path)), original);

    bytes.append('x');
    writeFile(dir, "big.bin", bytes);
    EXPECT_NE(F::fingerprintOfFile(QUrl::fromLocalFile(path)), original);
}

TEST(CullableFingerprint, NothingForUnreadableEmptyOrForeignReferences)
{
    QTemporaryDir dir;
    const QString empty = writeFile(dir, "empty.jpg", {});
    EXPECT_FALSE(F::fingerprintOfFile(QUrl::fromLocalFile(empty)));
    EXPECT_FALSE(F::fingerprintOfFile(QUrl::fromLocalFile(dir.filePath("missing.jpg"))));
    EXPECT_FALSE(F::fingerprintOfFile(QUrl::fromLocalFile(dir.path()))); // a folder
    EXPECT_FALSE(F::fingerprintOfFile(QUrl("https://example.com/a.jpg")));

    const auto camera = cullableOf({asset("DSC_0001.NEF", MediaAssetKind::raw, 10, "ptp://camera/0001/DSC_0001.NEF")});
    EXPECT_FALSE(F::fingerprint(camera, MediaAssetSelection::all()));
}

TEST(CullableFingerprint, NothingForANamedPipe)
{
    // A pipe among an item's files has no content to sample; opening it for
    // reading would wait for a writer that never comes.
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.filePath("pipe.jpg"));
    ASSERT_EQ(::mkfifo(path.constData(), 0600), 0);
    auto future = F::fingerprintOfFileAsync(QUrl::fromLocalFile(dir.filePath("pipe.jpg")));
    const QDeadlineTimer deadline(10'000);
    while (!future.isFinished() && !deadline.hasExpired())
        QThread::msleep(5);
    if (!future.isFinished()) {
        // Release the waiting reader so that the test ends.
        const int writer = ::open(path.constData(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0)
            ::close(writer);
        future.waitForFinished();
        FAIL() << "fingerprinting a named pipe waited for a writer";
    }
    EXPECT_FALSE(future.result());
}

TEST(CullableFingerprint, ItemFingerprintOnTheThreadPool)
{
    QTemporaryDir dir;
    const QString raw = writeFile(dir, "a.raf", patternBytes(300));
    const QString jpeg = writeFile(dir, "a.jpg", patternBytes(5000));
    const auto cullable = cullableOf({asset("a.jpg", MediaAssetKind::processed, 5000, fileURLText(jpeg)),
                                      asset("a.raf", MediaAssetKind::raw, 300, fileURLText(raw))});

    auto future = F::fingerprintAsync(cullable, MediaAssetSelection::all());
    future.waitForFinished();
    ASSERT_EQ(future.resultCount(), 1);
    EXPECT_EQ(future.result(), F::fingerprintOfFile(QUrl::fromLocalFile(raw)));
    EXPECT_TRUE(future.result()->endsWith(":300"));

    auto ofFile = F::fingerprintOfFileAsync(QUrl::fromLocalFile(jpeg));
    ofFile.waitForFinished();
    EXPECT_EQ(ofFile.result(), F::fingerprint(cullable, MediaAssetSelection::kind(MediaAssetKind::processed)));
}
