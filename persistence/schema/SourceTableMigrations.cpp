#include "persistence/schema/SourceTableMigrations.h"

namespace vantrel::persistence::SourceTableMigrations {

void createBookmarksAndNetworkLocations(Database& database)
{
    using Type = ColumnType;
    TableDefinition bookmarks(QStringLiteral("bookmarks"));
    bookmarks.column(QStringLiteral("id"), Type::text).primaryKey();
    bookmarks.column(QStringLiteral("name"), Type::text).notNull();
    bookmarks.column(QStringLiteral("urlPath"), Type::text).notNull();
    bookmarks.column(QStringLiteral("bookmarkData"), Type::blob).notNull();
    bookmarks.column(QStringLiteral("isRecursive"), Type::boolean).notNull().defaults(false);
    bookmarks.column(QStringLiteral("sortOrder"), Type::integer).notNull().defaults(0);
    bookmarks.column(QStringLiteral("dateAdded"), Type::datetime).notNull();
    database.createTable(bookmarks);

    TableDefinition networkLocations(QStringLiteral("network_locations"));
    networkLocations.column(QStringLiteral("id"), Type::text).primaryKey();
    networkLocations.column(QStringLiteral("location"), Type::text).notNull();
    networkLocations.column(QStringLiteral("sortOrder"), Type::integer).notNull().defaults(0);
    database.createTable(networkLocations);
}

void createCustomOrders(Database& database)
{
    using Type = ColumnType;
    TableDefinition customOrders(QStringLiteral("custom_orders"));
    customOrders.column(QStringLiteral("id"), Type::integer).primaryKey(true);
    customOrders.column(QStringLiteral("folderIdentifier"), Type::text).notNull();
    customOrders.column(QStringLiteral("itemIdentifier"), Type::text).notNull();
    customOrders.column(QStringLiteral("position"), Type::integer).notNull();
    customOrders.uniqueKey({QStringLiteral("folderIdentifier"), QStringLiteral("itemIdentifier")});
    database.createTable(customOrders);
    database.createIndex(QStringLiteral("custom_orders_folder"), QStringLiteral("custom_orders"),
                         {QStringLiteral("folderIdentifier")});
}

void createRecentFolders(Database& database)
{
    using Type = ColumnType;
    TableDefinition recentFolders(QStringLiteral("recent_folders"));
    recentFolders.column(QStringLiteral("id"), Type::text).primaryKey();
    recentFolders.column(QStringLiteral("name"), Type::text).notNull();
    recentFolders.column(QStringLiteral("path"), Type::text).notNull();
    recentFolders.column(QStringLiteral("bookmarkData"), Type::blob).notNull();
    recentFolders.column(QStringLiteral("isRecursive"), Type::boolean).notNull().defaults(false);
    recentFolders.column(QStringLiteral("dateAccessed"), Type::datetime).notNull();
    database.createTable(recentFolders);
}

void addBookmarkRootKind(Database& database)
{
    database.addColumn(QStringLiteral("bookmarks"), ColumnDefinition(QStringLiteral("rootKindRaw"), ColumnType::text));
}

void createRemoteServersWhenMissing(Database& database)
{
    using Type = ColumnType;
    if (database.tableExists(QStringLiteral("remote_servers")))
        return;
    TableDefinition servers(QStringLiteral("remote_servers"));
    servers.column(QStringLiteral("id"), Type::text).primaryKey();
    servers.column(QStringLiteral("name"), Type::text).notNull().defaults("");
    servers.column(QStringLiteral("protocolRaw"), Type::text).notNull().defaults("FTP");
    servers.column(QStringLiteral("host"), Type::text).notNull().defaults("");
    servers.column(QStringLiteral("port"), Type::integer).notNull().defaults(21);
    servers.column(QStringLiteral("username"), Type::text);
    servers.column(QStringLiteral("basePath"), Type::text).notNull().defaults("/");
    servers.column(QStringLiteral("privateKeyBookmarkData"), Type::blob);
    servers.column(QStringLiteral("privateKeyPath"), Type::text);
    servers.column(QStringLiteral("sortOrder"), Type::integer).notNull().defaults(0);
    servers.column(QStringLiteral("createdDate"), Type::datetime).notNull();
    servers.column(QStringLiteral("modifiedDate"), Type::datetime).notNull();
    database.createTable(servers);
}

void addRemoteServerCacheSettings(Database& database)
{
    const QString servers = QStringLiteral("remote_servers");
    database.addColumn(servers, ColumnDefinition(QStringLiteral("cacheByteLimit"), ColumnType::integer));
    database.addColumn(servers, ColumnDefinition(QStringLiteral("cachedImageMaxDimension"), ColumnType::integer));
}

} // namespace vantrel::persistence::SourceTableMigrations
