#include "persistence/base/DatabaseError.h"
#include "persistence/database/VantrelDatabase.h"
#include "persistence/stores/FTPServerStore.h"

#include "Kestrum/ftp/FTPSourceConfiguration.h"
#include "Kestrum/ftp/FTPSourceConfigurationError.h"

#include "PersistenceLogCapture.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

using namespace vantrel::persistence;
using kestrum::FTPSourceConfiguration;
using kestrum::FTPSourceConfigurationError;

namespace {

FTPServerRecord ftpStoreServer(const QString& name, qint64 sortOrder, const QString& protocol = QStringLiteral("FTPS"))
{
    FTPServerRecord record;
    record.id = QUuid::createUuid();
    record.name = name;
    record.protocolRaw = protocol;
    record.host = QStringLiteral("ftp.example.com");
    record.port = 2121;
    record.username = QStringLiteral("photographer");
    record.basePath = QStringLiteral("/photos");
    record.sortOrder = sortOrder;
    record.createdDate = QDateTime::fromMSecsSinceEpoch(1'700'000'000'123, Qt::UTC);
    record.modifiedDate = record.createdDate.addSecs(60);
    return record;
}

class FTPServerStoreFixture : public ::testing::Test {
protected:
    FTPServerStoreFixture()
        : opened_(VantrelDatabase::open(folder_.filePath(QStringLiteral("Vantrel.db")), false)),
          store_(opened_.database)
    {
        QObject::connect(&store_, &FTPServerStore::serversChanged, [this] { ++notifications_; });
        store_.load();
    }

    // Writes a row as an older version might have left it, unchecked.
    void insertRaw(const FTPServerRecord& record)
    {
        opened_.database->write([&](Database& database) { insertRecord(database, record); });
    }

    QStringList names() const
    {
        QStringList names;
        for (const FTPServerRecord& server : store_.servers())
            names << server.name;
        return names;
    }

    vantrel::test::TempFolder folder_;
    VantrelDatabase opened_;
    FTPServerStore store_;
    int notifications_ = 0;
};

} // namespace

TEST(FTPSourceConfigurationRootPath, NormalisesOrRefuses)
{
    struct Case {
        QString input;
        std::optional<QString> expected; // nothing: refused
    };
    const Case cases[] = {
        {QStringLiteral("photos/2024/"), QStringLiteral("/photos/2024")},
        {QStringLiteral("  photos/2024/ \u00a0"), QStringLiteral("/photos/2024")},
        {QStringLiteral("\tphotos"), std::nullopt},
        {QStringLiteral("/"), QStringLiteral("/")},
        {QString(), QStringLiteral("/")},
        {QStringLiteral("   "), QStringLiteral("/")},
        {QStringLiteral("////"), QStringLiteral("/")},
        {QStringLiteral("/a b/ c "), QStringLiteral("/a b/ c")},
        {QStringLiteral("/photos//2024"), std::nullopt},
        {QStringLiteral("/photos/./2024"), std::nullopt},
        {QStringLiteral("/photos/.."), std::nullopt},
        {QStringLiteral("/photos\\2024"), std::nullopt},
        {QStringLiteral("/photos\n"), std::nullopt},
        {QStringLiteral("/pho\u200btos"), std::nullopt},
        {QStringLiteral("/pho") + QChar(0) + QStringLiteral("tos"), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input.toStdString());
        if (c.expected) {
            EXPECT_EQ(FTPSourceConfiguration::normalizeRootPath(c.input), *c.expected);
        } else {
            try {
                FTPSourceConfiguration::normalizeRootPath(c.input);
                ADD_FAILURE() << "accepted";
            } catch (const FTPSourceConfigurationError& error) {
                EXPECT_EQ(error.kind, FTPSourceConfigurationError::Kind::invalidRootPath);
            }
        }
    }
}

TEST(FTPServerStoreValidation, ChecksProtocolFirstThenCacheBoundsThenPath)
{
    using Kind = FTPServerStoreError::Kind;
    struct Case {
        const char* name;
        QString protocol;
        std::optional<qint64> limit;
        std::optional<qint64> dimension;
        std::optional<Kind> error;
    };
    const Case cases[] = {
        {"zeros pass", QStringLiteral("FTPS"), 0, 0, std::nullopt},
        {"absent pass", QStringLiteral("FTP"), std::nullopt, std::nullopt, std::nullopt},
        {"256 passes", QStringLiteral("FTP"), 1, 256, std::nullopt},
        {"8192 passes", QStringLiteral("FTP"), 1, 8192, std::nullopt},
        {"255 fails", QStringLiteral("FTP"), 1, 255, Kind::invalidCacheConfiguration},
        {"8193 fails", QStringLiteral("FTP"), 1, 8193, Kind::invalidCacheConfiguration},
        {"negative limit fails", QStringLiteral("FTP"), -1, 0, Kind::invalidCacheConfiguration},
        {"lower-case protocol", QStringLiteral("ftps"), -1, 255, Kind::unsupportedProtocol},
        {"other protocol", QStringLiteral("SFTP"), 0, 0, Kind::unsupportedProtocol},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FTPServerRecord record = ftpStoreServer(QStringLiteral("s"), 0, c.protocol);
        record.cacheByteLimit = c.limit;
        record.cachedImageMaxDimension = c.dimension;
        try {
            FTPServerStore::validated(record);
            EXPECT_FALSE(c.error.has_value());
        } catch (const FTPServerStoreError& error) {
            EXPECT_EQ(std::optional<Kind>(error.kind), c.error);
        }
    }
    FTPServerRecord badPath = ftpStoreServer(QStringLiteral("s"), 0);
    badPath.basePath = QStringLiteral("a//b");
    EXPECT_THROW(FTPServerStore::validated(badPath), FTPSourceConfigurationError);
}

TEST_F(FTPServerStoreFixture, WritesTheNormalisedCopyAndRefusesBeforeTouchingTheDatabase)
{
    FTPServerRecord server = ftpStoreServer(QStringLiteral("studio"), 0);
    server.basePath = QStringLiteral(" photos/2024/ ");
    store_.add(server);
    ASSERT_EQ(store_.servers().size(), 1u);
    EXPECT_EQ(store_.servers()[0].basePath, QStringLiteral("/photos/2024"));
    const auto stored =
        opened_.database->read([&](Database& database) { return fetchRecord<FTPServerRecord>(database, server.id); });
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->basePath, QStringLiteral("/photos/2024"));
    EXPECT_EQ(server.basePath, QStringLiteral(" photos/2024/ ")) << "the caller's record is unchanged";

    const int before = notifications_;
    FTPServerRecord refused = server;
    refused.cachedImageMaxDimension = 100;
    EXPECT_THROW(store_.update(refused), FTPServerStoreError);
    refused = ftpStoreServer(QStringLiteral("new"), 1, QStringLiteral("ftp"));
    EXPECT_THROW(store_.add(refused), FTPServerStoreError);
    refused = ftpStoreServer(QStringLiteral("new"), 1);
    refused.basePath = QStringLiteral("/a/../b");
    EXPECT_THROW(store_.add(refused), FTPSourceConfigurationError);
    EXPECT_THROW(store_.add(server), DatabaseError);
    EXPECT_THROW(store_.update(ftpStoreServer(QStringLiteral("unknown"), 0)), RecordNotFoundError);
    EXPECT_EQ(notifications_, before);
    EXPECT_EQ(opened_.database->read([](Database& database) {
        return database.fetchInteger(QStringLiteral("SELECT COUNT(*) FROM remote_servers"));
    }),
              1);

    // Update keeps the columns the record doesn't map.
    opened_.database->write([&](Database& database) {
        database.execute(QStringLiteral("UPDATE remote_servers SET privateKeyPath = '/keys/id' WHERE id = ?"),
                         {server.id});
    });
    FTPServerRecord renamed = *stored;
    renamed.name = QStringLiteral("renamed");
    store_.update(renamed);
    EXPECT_EQ(store_.servers()[0].name, QStringLiteral("renamed"));
    EXPECT_EQ(opened_.database->read([&](Database& database) {
        return database.fetchText(QStringLiteral("SELECT privateKeyPath FROM remote_servers WHERE id = ?"),
                                  {server.id});
    }),
              QStringLiteral("/keys/id"));
}

TEST_F(FTPServerStoreFixture, ListsSupportedProtocolsInOrderAndSkipsOthersInReorder)
{
    FTPServerRecord legacy = ftpStoreServer(QStringLiteral("legacy"), 0);
    legacy.basePath = QStringLiteral("old//path");
    insertRaw(legacy);
    const FTPServerRecord sftp = ftpStoreServer(QStringLiteral("sftp"), 0, QStringLiteral("SFTP"));
    insertRaw(sftp);
    const FTPServerRecord lower = ftpStoreServer(QStringLiteral("lower"), 0, QStringLiteral("ftps"));
    insertRaw(lower);
    const FTPServerRecord beta = ftpStoreServer(QStringLiteral("beta"), 1, QStringLiteral("FTP"));
    const FTPServerRecord alpha = ftpStoreServer(QStringLiteral("alpha"), 1);
    FTPServerRecord trailing = ftpStoreServer(QStringLiteral("Zed"), 1);
    insertRaw(beta);
    insertRaw(alpha);
    trailing.basePath = QStringLiteral("/trailing/");
    insertRaw(trailing);

    store_.load();
    // Equal sortOrder orders by name byte by byte: upper case first.
    EXPECT_EQ(names(), (QStringList{QStringLiteral("legacy"), QStringLiteral("Zed"), QStringLiteral("alpha"),
                                    QStringLiteral("beta")}));
    EXPECT_EQ(store_.servers()[0].basePath, QStringLiteral("old//path")) << "refused paths are listed as stored";
    EXPECT_EQ(store_.servers()[1].basePath, QStringLiteral("/trailing"));

    // Loading the same rows again doesn't notify.
    const int before = notifications_;
    store_.load();
    EXPECT_EQ(notifications_, before);

    store_.reorder({sftp.id, beta.id, lower.id, legacy.id});
    EXPECT_EQ(names(), (QStringList{QStringLiteral("Zed"), QStringLiteral("alpha"), QStringLiteral("beta"),
                                    QStringLiteral("legacy")}));
    const auto orderOf = [&](const QUuid& id) {
        return opened_.database->read([&](Database& database) {
            return database.fetchInteger(QStringLiteral("SELECT sortOrder FROM remote_servers WHERE id = ?"), {id});
        });
    };
    EXPECT_EQ(orderOf(beta.id), 1);
    EXPECT_EQ(orderOf(legacy.id), 3);
    EXPECT_EQ(orderOf(sftp.id), 0) << "unsupported rows keep their order";
    EXPECT_EQ(orderOf(lower.id), 0);
    EXPECT_EQ(opened_.database->read([&](Database& database) {
        return database.fetchText(QStringLiteral("SELECT basePath FROM remote_servers WHERE id = ?"), {trailing.id});
    }),
              QStringLiteral("/trailing/"))
        << "loading never rewrites a row";

    store_.remove(sftp.id);
    EXPECT_EQ(orderOf(sftp.id), std::nullopt) << "remove deletes rows of any protocol";
}

TEST_F(FTPServerStoreFixture, FailedLoadEmptiesTheListOnce)
{
    store_.add(ftpStoreServer(QStringLiteral("a"), 0));
    const int before = notifications_;
    opened_.database->write([](Database& database) {
        database.execute(QStringLiteral("UPDATE remote_servers SET createdDate = 'not a date'"));
    });
    vantrel::test::PersistenceLogCapture log("com.brenvik.VantrelPersistence.FTPServerStore");
    store_.load();
    store_.load();
    ASSERT_EQ(log.lines().size(), 2);
    EXPECT_TRUE(log.texts()[0].startsWith(QStringLiteral("Failed to load FTP servers: ")))
        << log.texts()[0].toStdString();
    EXPECT_TRUE(store_.servers().empty());
    EXPECT_EQ(notifications_, before + 1) << "emptying an empty list doesn't notify again";
}

TEST(FTPServerRecordEquality, ComparesTextsCanonicallyAndEveryField)
{
    const FTPServerRecord base = ftpStoreServer(QStringLiteral("Caf\u00e9"), 0);
    FTPServerRecord decomposed = base;
    decomposed.name = QStringLiteral("Cafe\u0301");
    EXPECT_EQ(base, decomposed);
    FTPServerRecord otherZone = base;
    otherZone.createdDate = base.createdDate.toOffsetFromUtc(3600);
    EXPECT_EQ(base, otherZone) << "dates compare as points in time";

    FTPServerRecord modified = base;
    modified.modifiedDate = base.modifiedDate.addMSecs(1);
    EXPECT_NE(base, modified);
    FTPServerRecord noUser = base;
    noUser.username = std::nullopt;
    EXPECT_NE(base, noUser);
    FTPServerRecord emptyUser = base;
    emptyUser.username = QString();
    EXPECT_NE(noUser, emptyUser);
    FTPServerRecord limited = base;
    limited.cacheByteLimit = 0;
    EXPECT_NE(base, limited);
}
