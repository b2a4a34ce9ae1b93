#include "persistence/stores/MetadataOverlayStore.h"

#include "persistence/base/PersistenceLoggers.h"

#include "Kestrum/core/Json.h"
#include "Kestrum/core/Logging.h"

#include <QSet>

#include <algorithm>

namespace vantrel::persistence {

namespace {

using kestrum::PersistentCullableKey;
using kestrum::PersistentMediaSourceID;
using kestrum::XMPPayload;

constexpr qsizetype overlayLookupChunkSize = 500;

const QString overlayReadStatement = QStringLiteral("SELECT xmpPayload FROM media_metadata_overlays\n"
                                                    "WHERE sourceKind = ? AND sourceID = ? AND cullableRawID = ?");
const QString overlayDeleteStatement = QStringLiteral("DELETE FROM media_metadata_overlays\n"
                                                      "WHERE sourceKind = ? AND sourceID = ? AND cullableRawID = ?");
const QString overlayUpsertStatement =
    QStringLiteral("INSERT INTO media_metadata_overlays\n"
                   "    (sourceKind, sourceID, cullableRawID, xmpPayload, createdDate, modifiedDate)\n"
                   "VALUES (?, ?, ?, ?, ?, ?)\n"
                   "ON CONFLICT (sourceKind, sourceID, cullableRawID)\n"
                   "DO UPDATE SET\n"
                   "    xmpPayload = excluded.xmpPayload,\n"
                   "    modifiedDate = excluded.modifiedDate");
const QString overlaySeedStatement =
    overlayUpsertStatement + QStringLiteral("\nWHERE media_metadata_overlays.xmpPayload IS NULL\n"
                                            "   OR json_valid(media_metadata_overlays.xmpPayload) = 0");

DatabaseArguments overlayKeyArguments(const PersistentCullableKey& key)
{
    return {kestrum::toString(key.sourceID.kind), key.sourceID.rawValue, key.cullableRawID};
}

DatabaseArguments overlayWriteArguments(const PersistentCullableKey& key, const QString& payloadText,
                                        const QDateTime& now)
{
    DatabaseArguments arguments = overlayKeyArguments(key);
    arguments.insert(arguments.end(), {payloadText, now, now});
    return arguments;
}

XMPPayload decodeOverlayPayload(const QString& text)
{
    return kestrum::decodeJson<XMPPayload>(text.toUtf8());
}

} // namespace

MetadataOverlayStore::MetadataOverlayStore(std::shared_ptr<DatabaseConnection> database,
                                           std::function<void()> onSyncChange)
    : database_(std::move(database)), onSyncChange_(std::move(onSyncChange))
{
}

QString MetadataOverlayStore::encodePayload(const XMPPayload& payload)
{
    return QString::fromUtf8(kestrum::encodeJson(payload));
}

void MetadataOverlayStore::notifySyncChange() const
{
    if (onSyncChange_)
        onSyncChange_();
}

std::optional<XMPPayload> MetadataOverlayStore::overlay(const PersistentCullableKey& key)
{
    const std::optional<QString> text = database_->read(
        [&](Database& database) { return database.fetchText(overlayReadStatement, overlayKeyArguments(key)); });
    if (!text)
        return std::nullopt;
    return decodeOverlayPayload(*text);
}

std::unordered_map<PersistentCullableKey, XMPPayload>
MetadataOverlayStore::overlays(const std::vector<PersistentCullableKey>& keys)
{
    if (keys.empty())
        return {};

    // The keys grouped by source, each group's items asked for once.
    struct SourceGroup {
        PersistentMediaSourceID sourceID;
        QStringList cullableRawIDs;
        QSet<QString> seen;
    };
    std::vector<SourceGroup> groups;
    for (const PersistentCullableKey& key : keys) {
        auto group = std::find_if(groups.begin(), groups.end(),
                                  [&](const SourceGroup& candidate) { return candidate.sourceID == key.sourceID; });
        if (group == groups.end())
            group = groups.insert(groups.end(), SourceGroup{key.sourceID, {}, {}});
        if (!group->seen.contains(key.cullableRawID)) {
            group->seen.insert(key.cullableRawID);
            group->cullableRawIDs << key.cullableRawID;
        }
    }

    const auto storedTexts = database_->read([&](Database& database) {
        std::vector<std::pair<PersistentCullableKey, QString>> texts;
        for (const SourceGroup& group : groups) {
            const QString kind = kestrum::toString(group.sourceID.kind);
            for (qsizetype start = 0; start < group.cullableRawIDs.size(); start += overlayLookupChunkSize) {
                const QStringList chunk = group.cullableRawIDs.mid(start, overlayLookupChunkSize);
                QStringList placeholders;
                DatabaseArguments arguments{kind, group.sourceID.rawValue};
                for (const QString& cullableRawID : chunk) {
                    placeholders << QStringLiteral("?");
                    arguments.push_back(cullableRawID);
                }
                const QString sql = QStringLiteral("SELECT cullableRawID, xmpPayload FROM media_metadata_overlays\n"
                                                   "WHERE sourceKind = ? AND sourceID = ? AND cullableRawID IN (") +
                                    placeholders.join(QStringLiteral(", ")) + u')';
                for (const DatabaseRow& row : database.fetchAll(sql, arguments)) {
                    const QString cullableRawID = row.text(QStringLiteral("cullableRawID"));
                    const std::optional<QString> payload = row.optionalText(QStringLiteral("xmpPayload"));
                    if (!payload) {
                        qCCritical(lcMetadataOverlayStore,
                                   "Ignoring metadata overlay with missing payload: source=%s cullable=%s",
                                   qUtf8Printable(group.sourceID.rawValue),
                                   qUtf8Printable(kestrum::log::privateValue(cullableRawID)));
                        continue;
                    }
                    texts.emplace_back(PersistentCullableKey{group.sourceID, cullableRawID}, *payload);
                }
            }
        }
        return texts;
    });

    std::unordered_map<PersistentCullableKey, XMPPayload> result;
    for (const auto& [key, text] : storedTexts) {
        try {
            result.emplace(key, decodeOverlayPayload(text));
        } catch (const kestrum::Error& error) {
            qCCritical(lcMetadataOverlayStore,
                       "Ignoring metadata overlay with invalid payload: source=%s cullable=%s error=%s",
                       qUtf8Printable(key.sourceID.rawValue),
                       qUtf8Printable(kestrum::log::privateValue(key.cullableRawID)), qUtf8Printable(error.message()));
        }
    }
    return result;
}

void MetadataOverlayStore::setOverlay(const std::optional<XMPPayload>& payload, const PersistentCullableKey& key)
{
    if (!payload) {
        database_->write(
            [&](Database& database) { database.execute(overlayDeleteStatement, overlayKeyArguments(key)); });
    } else {
        const QDateTime now = QDateTime::currentDateTimeUtc();
        const QString text = encodePayload(*payload);
        database_->write([&](Database& database) {
            database.execute(overlayUpsertStatement, overlayWriteArguments(key, text, now));
        });
    }
    notifySyncChange();
}

void MetadataOverlayStore::seedOverlays(const std::unordered_map<PersistentCullableKey, XMPPayload>& payloads)
{
    if (payloads.empty())
        return;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    std::vector<std::pair<PersistentCullableKey, QString>> encoded;
    encoded.reserve(payloads.size());
    for (const auto& [key, payload] : payloads)
        encoded.emplace_back(key, encodePayload(payload));
    database_->write([&](Database& database) {
        for (const auto& [key, text] : encoded)
            database.execute(overlaySeedStatement, overlayWriteArguments(key, text, now));
    });
    notifySyncChange();
}

kestrum::MetadataOverlayUpdateOutcome MetadataOverlayStore::updateOverlay(
    const PersistentCullableKey& key,
    const std::function<std::optional<XMPPayload>(const std::optional<XMPPayload>&)>& change)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    kestrum::MetadataOverlayUpdateOutcome outcome;
    database_->write([&](Database& database) {
        std::optional<XMPPayload> current;
        if (const std::optional<QString> text = database.fetchText(overlayReadStatement, overlayKeyArguments(key))) {
            try {
                current = decodeOverlayPayload(*text);
            } catch (const kestrum::DecodingError&) {
                // Text that is not a payload would leave the item uneditable
                // for good: the change starts from nothing and replaces it.
                outcome.replacedUnreadableOverlay = true;
            }
        }
        outcome.stored = change(current);
        if (outcome.stored)
            database.execute(overlayUpsertStatement, overlayWriteArguments(key, encodePayload(*outcome.stored), now));
        else
            database.execute(overlayDeleteStatement, overlayKeyArguments(key));
    });
    notifySyncChange();
    return outcome;
}

} // namespace vantrel::persistence
