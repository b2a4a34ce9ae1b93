#include "persistence/stores/FTPServerStore.h"

#include "persistence/base/PersistenceLoggers.h"

#include "Kestrum/ftp/FTPSourceConfiguration.h"
#include "Kestrum/ftp/FTPSourceConfigurationError.h"

namespace vantrel::persistence {

namespace {

bool ftpServerProtocolIsSupported(const FTPServerRecord& record)
{
    return record.serverProtocol().has_value();
}

} // namespace

FTPServerStore::FTPServerStore(std::shared_ptr<DatabaseConnection> database, QObject* parent)
    : QObject(parent), store_(std::move(database), lcFTPServerStore, "FTP servers")
{
}

void FTPServerStore::load()
{
    store_.load(
        servers_, LoadFailure::emptyList, ListNotification::onlyWhenChanged,
        [](Database& database) {
            std::vector<FTPServerRecord> servers = fetchOrderedRecords<FTPServerRecord>(
                database,
                quotedIdentifier(FTPServerRecord::Columns::sortOrder) + QStringLiteral(", ") +
                    quotedIdentifier(FTPServerRecord::Columns::name),
                quotedIdentifier(FTPServerRecord::Columns::protocolRaw) + QStringLiteral(" IN (?, ?)"),
                {kestrum::toString(FTPServerProtocol::ftp), kestrum::toString(FTPServerProtocol::ftps)});
            for (FTPServerRecord& server : servers) {
                try {
                    server.basePath = kestrum::FTPSourceConfiguration::normalizeRootPath(server.basePath);
                } catch (const kestrum::FTPSourceConfigurationError&) {
                    // Listed with the base path it was stored with.
                }
            }
            return servers;
        },
        [this] { emit serversChanged(); });
}

FTPServerRecord FTPServerStore::validated(const FTPServerRecord& record)
{
    if (!ftpServerProtocolIsSupported(record))
        throw FTPServerStoreError(FTPServerStoreError::Kind::unsupportedProtocol);
    if (record.cacheByteLimit && *record.cacheByteLimit < 0)
        throw FTPServerStoreError(FTPServerStoreError::Kind::invalidCacheConfiguration);
    if (const auto dimension = record.cachedImageMaxDimension;
        dimension && *dimension != 0 && (*dimension < 256 || *dimension > 8192))
        throw FTPServerStoreError(FTPServerStoreError::Kind::invalidCacheConfiguration);
    FTPServerRecord copy = record;
    copy.basePath = kestrum::FTPSourceConfiguration::normalizeRootPath(record.basePath);
    return copy;
}

void FTPServerStore::add(const FTPServerRecord& record)
{
    const FTPServerRecord checked = validated(record);
    store_.write([&](Database& database) { addRecord(database, checked); }, [this] { load(); });
}

void FTPServerStore::update(const FTPServerRecord& record)
{
    const FTPServerRecord checked = validated(record);
    store_.write([&](Database& database) { updateExistingColumns(database, checked); }, [this] { load(); });
}

void FTPServerStore::reorder(const std::vector<QUuid>& ids)
{
    store_.write(
        [&](Database& database) { reorderRecords<FTPServerRecord>(database, ids, ftpServerProtocolIsSupported); },
        [this] { load(); });
}

void FTPServerStore::remove(const QUuid& id)
{
    store_.write([&](Database& database) { deleteRecord<FTPServerRecord>(database, id); }, [this] { load(); });
}

} // namespace vantrel::persistence
