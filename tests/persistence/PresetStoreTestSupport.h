#pragma once

// Shared pieces of the preset store tests: a hook that counts its calls, a
// counter of a store's change signal, and a way to make a table's loads
// fail.

#include "persistence/base/Database.h"
#include "persistence/base/DatabaseConnection.h"

#include <QObject>

#include <functional>
#include <memory>

namespace vantrel::test {

struct PresetStoreHookCounter {
    std::shared_ptr<int> calls = std::make_shared<int>(0);
    std::function<void()> hook() const
    {
        return [calls = calls] { ++*calls; };
    }
    int count() const { return *calls; }
};

// Counts emissions of a store's change signal.
template <typename Store, typename Signal> std::shared_ptr<int> countPresetStoreSignal(Store& store, Signal signal)
{
    auto count = std::make_shared<int>(0);
    QObject::connect(&store, signal, &store, [count] { ++*count; });
    return count;
}

// Renames the table away so loads fail ("no such table"), and back.
inline void hidePresetTable(persistence::DatabaseConnection& connection, const QString& table)
{
    connection.write([&](persistence::Database& database) {
        database.execute(QStringLiteral("ALTER TABLE %1 RENAME TO %1_hidden").arg(table));
    });
}
inline void restorePresetTable(persistence::DatabaseConnection& connection, const QString& table)
{
    connection.write([&](persistence::Database& database) {
        database.execute(QStringLiteral("ALTER TABLE %1_hidden RENAME TO %1").arg(table));
    });
}

} // namespace vantrel::test
