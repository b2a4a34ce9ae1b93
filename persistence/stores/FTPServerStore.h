#pragma once

#include "persistence/records/FTPServerRecord.h"
#include "persistence/stores/FTPServerStoreError.h"
#include "persistence/stores/FeatureStore.h"

#include <QObject>

#include <memory>
#include <vector>

namespace vantrel::persistence {

// The saved FTP and FTPS server profiles, in ascending sortOrder and then
// name. Lives on the GUI thread. Only rows whose protocol is "FTP" or
// "FTPS" are listed, each with its base path normalised for the list (the
// row keeps what it holds; a path that can't be normalised is listed as
// stored). An equal list is assigned without a signal. A failed load
// empties the list. Server profiles are not synchronised.
class FTPServerStore : public QObject {
    Q_OBJECT
    Q_PROPERTY(std::vector<vantrel::persistence::FTPServerRecord> servers READ servers NOTIFY serversChanged)

public:
    explicit FTPServerStore(std::shared_ptr<DatabaseConnection> database, QObject* parent = nullptr);

    const std::vector<FTPServerRecord>& servers() const { return servers_; }

    void load();

    // add and update write the validated copy of the record; validation
    // throws FTPServerStoreError, or the root path's
    // kestrum::FTPSourceConfigurationError, before the database is touched.
    void add(const FTPServerRecord& record);
    void update(const FTPServerRecord& record);
    // Rows with an unsupported protocol are passed over.
    void reorder(const std::vector<QUuid>& ids);
    // Deletes any row with the id, whatever its protocol; an unknown id is
    // no error.
    void remove(const QUuid& id);

    // The record as it would be written: the protocol must be "FTP" or
    // "FTPS" exactly, a present cache byte limit 0 or more, a present cached
    // image dimension 0 or within 256…8192; the base path is normalised.
    static FTPServerRecord validated(const FTPServerRecord& record);

signals:
    void serversChanged();

private:
    FeatureStore store_;
    std::vector<FTPServerRecord> servers_;
};

} // namespace vantrel::persistence
