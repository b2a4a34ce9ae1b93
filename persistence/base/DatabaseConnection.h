#pragma once

#include "persistence/base/Database.h"

#include <QString>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <type_traits>
#include <utility>

struct sqlite3;

namespace vantrel::persistence {

// The one serialized connection over a SQLite file or an in-memory
// database: every access runs alone, one after the other, in the order the
// callers submitted them (each takes a ticket and waits for its turn, from
// any thread). Opened read-write (the file is created when missing) with
// foreign keys enforced and SQLite's default journal mode. An access started
// from inside another on the same thread is refused with a DatabaseError
// instead of waiting for itself.
class DatabaseConnection {
public:
    enum class Mode { readWrite, readOnly };

    // Throws DatabaseError when the file can't be opened or created.
    static std::shared_ptr<DatabaseConnection> open(const QString& path, Mode mode = Mode::readWrite);
    static std::shared_ptr<DatabaseConnection> openInMemory();

    ~DatabaseConnection();
    DatabaseConnection(const DatabaseConnection&) = delete;
    DatabaseConnection& operator=(const DatabaseConnection&) = delete;

    // A read: runs `body(Database&)` alone on the connection inside one
    // read transaction (a consistent view) and returns what it returns.
    template <typename Body> auto read(Body&& body)
    {
        return inTransaction(QStringLiteral("BEGIN DEFERRED"), std::forward<Body>(body));
    }

    // A write: runs `body(Database&)` inside one transaction (BEGIN
    // IMMEDIATE … COMMIT); an exception rolls it back and is passed on.
    template <typename Body> auto write(Body&& body)
    {
        return inTransaction(QStringLiteral("BEGIN IMMEDIATE"), std::forward<Body>(body));
    }

    // Runs `body(Database&)` alone on the connection without a transaction
    // (the body manages its own, as the migrator does).
    template <typename Body> auto access(Body&& body)
    {
        AccessGuard guard(*this);
        Database database(handle_);
        return body(database);
    }

    // Copies the whole database into the file at `destinationPath` with
    // SQLite's online backup, all pages in one step. Throws DatabaseError.
    void backUp(const QString& destinationPath);

    QString path() const { return path_; }

    // Whether SQLite opened the database read-only: asked for, or the file
    // or its folder could not be written when it was opened. Every change
    // fails on such a connection.
    bool isReadOnly();

    // Accesses submitted but not yet started (waiting for their turn).
    std::size_t waitingAccessCount() const;

private:
    DatabaseConnection(sqlite3* handle, QString path);

    class AccessGuard {
    public:
        explicit AccessGuard(DatabaseConnection& connection);
        ~AccessGuard();
        AccessGuard(const AccessGuard&) = delete;
        AccessGuard& operator=(const AccessGuard&) = delete;

    private:
        DatabaseConnection& connection_;
    };

    // Runs `body` between `beginStatement` and COMMIT, rolling back and
    // passing on what it throws.
    template <typename Body> auto inTransaction(const QString& beginStatement, Body&& body)
    {
        return access([&](Database& database) {
            database.execute(beginStatement);
            try {
                if constexpr (std::is_void_v<std::invoke_result_t<Body&, Database&>>) {
                    body(database);
                    commit(database);
                } else {
                    auto result = body(database);
                    commit(database);
                    return result;
                }
            } catch (...) {
                rollback(database);
                throw;
            }
        });
    }

    static void commit(Database& database);
    static void rollback(Database& database);

    sqlite3* handle_;
    const QString path_;
    // The ticket queue: an access takes `nextTicket_` and runs once
    // `servingTicket_` reaches it.
    mutable std::mutex queueMutex_;
    std::condition_variable turnChanged_;
    std::uint64_t nextTicket_ = 0;
    std::uint64_t servingTicket_ = 0;
    std::atomic<std::thread::id> owner_{};
};

} // namespace vantrel::persistence
