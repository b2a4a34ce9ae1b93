#include "app/state/FTPServerPassword.h"
#include "app/state/FTPSourceAssembly.h"
#include "app/state/FTPSourceAssemblyError.h"
#include "persistence/records/FTPServerRecord.h"
#include "platform/InMemorySecretStore.h"

#include "Kestrum/core/Preferences.h"

#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

using vantrel::FTPSourceAssemblyError;
using vantrel::persistence::FTPServerRecord;

namespace {

FTPServerRecord ftpAssemblyRecord()
{
    FTPServerRecord record;
    record.id = QUuid("{6F9619FF-8B86-D011-B42D-00C04FC964FF}");
    record.name = "Studio NAS";
    record.protocolRaw = "FTPS";
    record.host = "nas.local";
    record.port = 2121;
    record.username = "photographer";
    record.basePath = "/shoots";
    return record;
}

// Points the user's cache folder and the preferences at folders of the test.
struct FTPAssemblyEnvironment {
    FTPAssemblyEnvironment() : previousCache(qgetenv("XDG_CACHE_HOME")), preferences(config.filePath("prefs.json"))
    {
        qputenv("XDG_CACHE_HOME", caches.path().toUtf8());
    }
    ~FTPAssemblyEnvironment() { qputenv("XDG_CACHE_HOME", previousCache); }

    QString cacheRoot() const { return caches.filePath("Vantrel/FTP"); }

    QByteArray previousCache;
    vantrel::test::TempFolder caches;
    vantrel::test::TempFolder config;
    kestrum::Preferences preferences;
};

std::optional<FTPSourceAssemblyError::Kind> ftpAssemblyFailure(const FTPServerRecord& record,
                                                               const kestrum::Preferences& preferences)
{
    try {
        vantrel::makeFTPSourceConfiguration(record, "secret", preferences);
    } catch (const FTPSourceAssemblyError& error) {
        return error.kind;
    }
    return std::nullopt;
}

} // namespace

TEST(FTPSourceAssembly, AssemblesTheServersSettingsUnderTheCacheRoot)
{
    FTPAssemblyEnvironment env;
    const auto settings = vantrel::makeFTPSourceConfiguration(ftpAssemblyRecord(), "pa ss", env.preferences);

    EXPECT_EQ(settings.sourceIdentifier, "6f9619ff-8b86-d011-b42d-00c04fc964ff");
    EXPECT_EQ(settings.displayName, "Studio NAS");
    EXPECT_EQ(settings.host, "nas.local");
    EXPECT_EQ(settings.port, 2121);
    EXPECT_EQ(settings.username, "photographer");
    EXPECT_EQ(settings.password, "pa ss");
    EXPECT_TRUE(settings.explicitFTPS);
    EXPECT_EQ(settings.rootPath, "/shoots");
    EXPECT_EQ(settings.connectionTimeout, std::chrono::seconds(10));
    EXPECT_EQ(settings.cacheRootURL, QUrl::fromLocalFile(env.cacheRoot()));
    EXPECT_TRUE(QFileInfo(env.cacheRoot()).isDir());
    EXPECT_EQ(settings.cacheByteLimit, 26'843'545'600);
    EXPECT_EQ(settings.cachedImageMaxDimension, 2048);
    EXPECT_EQ(vantrel::ftpCacheRootURL(), settings.cacheRootURL);
}

TEST(FTPSourceAssembly, ProtocolAndUsernameAreCheckedBeforeAnyFolderIsMade)
{
    FTPAssemblyEnvironment env;
    using Kind = FTPSourceAssemblyError::Kind;
    struct Case {
        QString protocol;
        std::optional<QString> username;
        std::optional<Kind> expected;
        bool explicitFTPS = false;
    };
    const Case cases[] = {
        {"ftp", QString("me"), Kind::unsupportedProtocol},  {"ftps", QString("me"), Kind::unsupportedProtocol},
        {"SFTP", QString("me"), Kind::unsupportedProtocol}, {"", std::nullopt, Kind::unsupportedProtocol},
        {"FTP", std::nullopt, Kind::missingUsername},       {"FTPS", QString(""), Kind::missingUsername},
        {"FTP", QString("   "), std::nullopt, false},       {"FTPS", QString("me"), std::nullopt, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.protocol + "/" + c.username.value_or("<none>")).toStdString());
        FTPServerRecord record = ftpAssemblyRecord();
        record.protocolRaw = c.protocol;
        record.username = c.username;
        EXPECT_EQ(ftpAssemblyFailure(record, env.preferences), c.expected);
        if (c.expected) {
            EXPECT_FALSE(QFileInfo::exists(env.caches.filePath("Vantrel")));
        } else {
            EXPECT_EQ(vantrel::makeFTPSourceConfiguration(record, "", env.preferences).explicitFTPS, c.explicitFTPS);
            QDir(env.caches.filePath("Vantrel")).removeRecursively();
        }
    }
}

TEST(FTPSourceAssembly, CacheLimitsComeFromTheRecordThenThePreferencesThenTheDefaults)
{
    struct Case {
        const char* label;
        std::optional<qint64> recordBytes;
        std::optional<qint64> recordDimension;
        std::optional<QVariant> byteLimitPreference;
        std::optional<QVariant> dimensionPreference;
        qint64 expectedBytes;
        qint64 expectedDimension;
    };
    const Case cases[] = {
        {"defaults", {}, {}, {}, {}, 26'843'545'600, 2048},
        {"preferences", {}, {}, QVariant(qlonglong(1'000'000)), QVariant(qlonglong(512)), 1'000'000, 512},
        {"record wins", qint64(5), qint64(300), QVariant(qlonglong(1'000'000)), QVariant(qlonglong(512)), 5, 300},
        {"text counts as absent", {}, {}, QVariant(QString("1000")), QVariant(QString("512")), 26'843'545'600, 2048},
        {"a real is read as an integer", {}, {}, QVariant(2.0e9), QVariant(1024.7), 2'000'000'000, 1024},
        {"a flag is no number", {}, {}, QVariant(true), QVariant(false), 26'843'545'600, 2048},
        // Nothing is clamped here: the source's validation refuses these.
        {"unclamped", qint64(-1), qint64(100'000), {}, {}, -1, 100'000},
        {"unclamped preferences", {}, {}, QVariant(qlonglong(-5)), QVariant(qlonglong(9)), -5, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        FTPAssemblyEnvironment env;
        if (c.byteLimitPreference) {
            ASSERT_TRUE(env.preferences.setValue("performance.ftpCacheByteLimit", *c.byteLimitPreference));
        }
        if (c.dimensionPreference) {
            ASSERT_TRUE(env.preferences.setValue("performance.ftpCachedPreviewMaxDimension", *c.dimensionPreference));
        }
        FTPServerRecord record = ftpAssemblyRecord();
        record.cacheByteLimit = c.recordBytes;
        record.cachedImageMaxDimension = c.recordDimension;
        const auto settings = vantrel::makeFTPSourceConfiguration(record, "", env.preferences);
        EXPECT_EQ(settings.cacheByteLimit, c.expectedBytes);
        EXPECT_EQ(settings.cachedImageMaxDimension, c.expectedDimension);
        if (!c.recordBytes) {
            EXPECT_EQ(vantrel::ftpCacheByteLimitPreference(env.preferences), c.expectedBytes);
            EXPECT_EQ(vantrel::ftpCachedPreviewMaxDimensionPreference(env.preferences), c.expectedDimension);
        }
    }
}

TEST(FTPSourceAssembly, ACacheRootThatCannotBeMadeFailsTheAssembly)
{
    FTPAssemblyEnvironment env;
    // The cache folder's place is taken by a file.
    env.caches.write("Vantrel", "not a folder");
    EXPECT_THROW(vantrel::ftpCacheRootURL(), std::system_error);
    EXPECT_THROW(vantrel::makeFTPSourceConfiguration(ftpAssemblyRecord(), "", env.preferences), std::system_error);
}

TEST(FTPSourceAssembly, AServerThatNeverHadAPasswordOpensWithAnEmptyOne)
{
    FTPAssemblyEnvironment env;
    vantrel::InMemorySecretStore store;
    const FTPServerRecord record = ftpAssemblyRecord();
    const QString password = vantrel::readFTPServerPassword(store, record.id).value_or(QString());
    EXPECT_EQ(vantrel::makeFTPSourceConfiguration(record, password, env.preferences).password, "");
}
