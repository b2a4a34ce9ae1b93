#pragma once

#include "persistence/records/IngestPresetRecord.h"
#include "persistence/stores/FeatureStore.h"

#include <QObject>
#include <QSet>
#include <QString>
#include <QUuid>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace vantrel::persistence {

// The ingest feature's rows: the saved ingest presets (rows of
// ingest_presets that are not the last-used one) as an observable list, the
// one last-used configuration, and the ingest history of ingest_records,
// which is only queried and extended, never held in memory. Lives on the
// GUI thread; every access is synchronous on the shared connection. Write
// operations throw the database's error unchanged, unlogged; a failed write
// is rolled back completely and reloads nothing. Presets and history stay
// on this device: there is no sync hook.
class IngestStore : public QObject {
    Q_OBJECT
    Q_PROPERTY(std::vector<vantrel::persistence::IngestPresetRecord> presets READ presets NOTIFY presetsChanged)

public:
    // (fingerprint, file name)
    using IngestedFile = std::pair<QString, QString>;

    // Builds the store with an empty list; the owner calls loadPresets.
    explicit IngestStore(std::shared_ptr<DatabaseConnection> database, QObject* parent = nullptr);

    // The saved presets, ascending by sortOrder.
    const std::vector<IngestPresetRecord>& presets() const { return presets_; }

    // Reads the saved presets; every successful read replaces the list and
    // notifies, even when nothing changed. A failed read is logged and
    // keeps the previous list.
    void loadPresets();

    // Insert (fails on an existing id), update (fails with
    // RecordNotFoundError on an unknown id) and delete (an unknown id is no
    // error) write exactly what the caller gives, then reload.
    void addPreset(const IngestPresetRecord& preset);
    void updatePreset(const IngestPresetRecord& preset);
    void deletePreset(const QUuid& id);
    // Gives each id its zero-based position in `ids` as sortOrder; unknown
    // ids change nothing (their positions stay gaps). Then reloads.
    void reorderPresets(const std::vector<QUuid>& ids);

    // The last-used configuration (the latest by modifiedDate when several
    // exist), or nothing.
    std::optional<IngestPresetRecord> loadLastUsedPreset();
    // Stores `preset` as the only last-used row, flagged isLastUsed. The
    // last-used row has an id of its own: when `preset.id` names a saved
    // preset, that preset is left alone and the current last-used row's id
    // (or a new one) is used instead. No reload.
    void saveLastUsedPreset(const IngestPresetRecord& preset);

    // The ingest history. Fingerprints are exact texts (case matters).
    bool hasIngested(const QString& fingerprint);
    // Adds or refreshes one entry dated now.
    void recordIngest(const QString& fingerprint, const QString& fileName);
    // Adds or refreshes one entry per pair in one transaction, all dated
    // with the same current time; a later pair of the same fingerprint
    // wins.
    void recordIngests(const std::vector<IngestedFile>& files);
    qint64 ingestRecordCount();
    // The given fingerprints that the history doesn't hold. Asks in chunks
    // of at most maximumFingerprintsPerStatement, all in one read.
    QSet<QString> fingerprintsNotIngested(const QSet<QString>& fingerprints);
    // Deletes the whole history.
    void clearIngestHistory();

    static constexpr qsizetype maximumFingerprintsPerStatement = 500;

signals:
    void presetsChanged();

private:
    FeatureStore store_;
    std::vector<IngestPresetRecord> presets_;
};

} // namespace vantrel::persistence
