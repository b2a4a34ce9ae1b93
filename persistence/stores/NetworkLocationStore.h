#pragma once

#include "persistence/records/NetworkLocationRecord.h"
#include "persistence/stores/FeatureStore.h"

#include <QObject>

#include <memory>
#include <vector>

namespace vantrel::persistence {

// The user's saved SMB network locations, in ascending sortOrder. Lives on
// the GUI thread; every load signals locationsChanged. A failed load empties
// the list. The location text is stored as given: the same text may be
// saved twice. Network locations are not synchronised.
class NetworkLocationStore : public QObject {
    Q_OBJECT
    Q_PROPERTY(
        std::vector<vantrel::persistence::NetworkLocationRecord> locations READ locations NOTIFY locationsChanged)

public:
    explicit NetworkLocationStore(std::shared_ptr<DatabaseConnection> database, QObject* parent = nullptr);

    const std::vector<NetworkLocationRecord>& locations() const { return locations_; }

    void load();

    // Each write is one transaction followed by a load; each throws the
    // database error (RecordNotFoundError for an update of an unknown id).
    void add(const NetworkLocationRecord& record);
    void update(const NetworkLocationRecord& record);
    void reorder(const std::vector<QUuid>& ids);
    // An unknown id is no error.
    void remove(const QUuid& id);

signals:
    void locationsChanged();

private:
    FeatureStore store_;
    std::vector<NetworkLocationRecord> locations_;
};

} // namespace vantrel::persistence
