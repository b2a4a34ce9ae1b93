#include "persistence/base/DatabaseConnection.h"

#include "persistence/base/DatabaseError.h"

#include <sqlite3.h>

namespace vantrel::persistence {

namespace {

sqlite3* openSQLiteHandle(const QString& path, int flags)
{
    sqlite3* handle = nullptr;
    const int opened = sqlite3_open_v2(path.toUtf8().constData(), &handle, flags, nullptr);
    if (opened != SQLITE_OK) {
        const QString text =
            handle ? QString::fromUtf8(sqlite3_errmsg(handle)) : QString::fromUtf8(sqlite3_errstr(opened));
        const int code = handle ? sqlite3_extended_errcode(handle) : opened;
        sqlite3_close_v2(handle);
        throw DatabaseError(code, text);
    }
    sqlite3_extended_result_codes(handle, 1);
    return handle;
}

void enableForeignKeys(sqlite3* handle)
{
    Database database(handle);
    try {
        database.execute(QStringLiteral("PRAGMA foreign_keys = ON"));
    } catch (...) {
        sqlite3_close_v2(handle);
        throw;
    }
}

} // namespace

std::shared_ptr<DatabaseConnection> DatabaseConnection::open(const QString& path, Mode mode)
{
    const int flags = mode == Mode::readOnly ? SQLITE_OPEN_READONLY : (SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    sqlite3* handle = openSQLiteHandle(path, flags | SQLITE_OPEN_NOMUTEX);
    enableForeignKeys(handle);
    return std::shared_ptr<DatabaseConnection>(new DatabaseConnection(handle, path));
}

std::shared_ptr<DatabaseConnection> DatabaseConnection::openInMemory()
{
    sqlite3* handle =
        openSQLiteHandle(QStringLiteral(":memory:"), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX);
    enableForeignKeys(handle);
    return std::shared_ptr<DatabaseConnection>(new DatabaseConnection(handle, QString()));
}

DatabaseConnection::DatabaseConnection(sqlite3* handle, QString path) : handle_(handle), path_(std::move(path))
{
}

DatabaseConnection::~DatabaseConnection()
{
    sqlite3_close_v2(handle_);
}

DatabaseConnection::AccessGuard::AccessGuard(DatabaseConnection& connection) : connection_(connection)
{
    // Only this thread can have set owner_ to its own id, so the check needs
    // no lock: waiting here would wait for ourselves.
    if (connection.owner_.load() == std::this_thread::get_id())
        throw DatabaseError(SQLITE_MISUSE, QStringLiteral("a database access was started from inside another access"));
    std::unique_lock lock(connection.queueMutex_);
    const std::uint64_t ticket = connection.nextTicket_++;
    connection.turnChanged_.wait(lock, [&] { return connection.servingTicket_ == ticket; });
    connection.owner_.store(std::this_thread::get_id());
}

DatabaseConnection::AccessGuard::~AccessGuard()
{
    {
        const std::lock_guard lock(connection_.queueMutex_);
        connection_.owner_.store(std::thread::id());
        ++connection_.servingTicket_;
    }
    connection_.turnChanged_.notify_all();
}

std::size_t DatabaseConnection::waitingAccessCount() const
{
    const std::lock_guard lock(queueMutex_);
    const std::uint64_t running = owner_.load() == std::thread::id() ? 0 : 1;
    return static_cast<std::size_t>(nextTicket_ - servingTicket_ - running);
}

bool DatabaseConnection::isReadOnly()
{
    AccessGuard guard(*this);
    return sqlite3_db_readonly(handle_, "main") == 1;
}

void DatabaseConnection::commit(Database& database)
{
    database.execute(QStringLiteral("COMMIT"));
}

void DatabaseConnection::rollback(Database& database)
{
    // A failed statement may already have ended the transaction.
    if (!sqlite3_get_autocommit(database.handle()))
        sqlite3_exec(database.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
}

void DatabaseConnection::backUp(const QString& destinationPath)
{
    AccessGuard guard(*this);
    sqlite3* destination =
        openSQLiteHandle(destinationPath, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX);
    sqlite3_backup* backup = sqlite3_backup_init(destination, "main", handle_, "main");
    if (!backup) {
        DatabaseError error(sqlite3_extended_errcode(destination), QString::fromUtf8(sqlite3_errmsg(destination)));
        sqlite3_close_v2(destination);
        throw error;
    }
    const int stepped = sqlite3_backup_step(backup, -1);
    const int finished = sqlite3_backup_finish(backup);
    const int result = stepped == SQLITE_DONE ? finished : stepped;
    if (result != SQLITE_OK && result != SQLITE_DONE) {
        DatabaseError error(result, QString::fromUtf8(sqlite3_errstr(result)));
        sqlite3_close_v2(destination);
        throw error;
    }
    sqlite3_close_v2(destination);
}

} // namespace vantrel::persistence
