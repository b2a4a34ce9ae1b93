#include "Kestrum/manifest/MetadataSnapshotCodec.h"

#include "Kestrum/core/Json.h"
#include "Kestrum/core/TextCompare.h"
#include "Kestrum/metadata/IPTCCore.h"

#include <algorithm>

namespace kestrum::MetadataSnapshotCodec {

namespace {

Json encodeManifestPayload(const XMPPayload& payload)
{
    Json json = payload;
    json["iptcCore"] = encodeIPTCCore(payload.iptcCore, DateCoding::iso8601);
    return json;
}

XMPPayload decodeManifestPayload(const Json& json)
{
    // The IPTC Core part carries its date in the manifest's ISO form; the
    // other parts decode as usual.
    const IPTCCore core = decodeIPTCCore(requiredField<Json>(json, "iptcCore"), DateCoding::iso8601);
    Json rest = json;
    rest["iptcCore"] = Json::object();
    XMPPayload payload = rest.get<XMPPayload>();
    payload.iptcCore = core;
    return payload;
}

// Code point order of two composed texts.
int compareManifestCodePoints(const QString& a, const QString& b)
{
    const QList<uint> left = toNFC(a).toUcs4();
    const QList<uint> right = toNFC(b).toUcs4();
    const auto [l, r] = std::mismatch(left.begin(), left.end(), right.begin(), right.end());
    if (l == left.end())
        return r == right.end() ? 0 : -1;
    if (r == right.end())
        return 1;
    return *l < *r ? -1 : 1;
}

} // namespace

QString sortKey(const QString& baseName)
{
    const QString trimmed = baseName.trimmed();
    if (trimmed.isEmpty())
        return {};
    const QString decomposed = trimmed.normalized(QString::NormalizationForm_D);
    QString folded;
    folded.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        const auto category = c.category();
        if (category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining ||
            category == QChar::Mark_Enclosing)
            continue;
        folded.append(c);
    }
    return toNFC(folded.toCaseFolded().toLower());
}

QByteArray encode(const CloudMetadataSnapshot& snapshot)
{
    if (snapshot.schemaVersion != CloudMetadataSnapshot::currentSchemaVersion)
        throw MetadataSnapshotCodecError(snapshot.schemaVersion);

    struct SortedEntry {
        QString key;
        const MetadataSnapshotEntry* entry;
    };
    std::vector<SortedEntry> sorted;
    sorted.reserve(snapshot.entries.size());
    for (const MetadataSnapshotEntry& entry : snapshot.entries)
        sorted.push_back({sortKey(entry.baseName), &entry});
    std::stable_sort(sorted.begin(), sorted.end(), [](const SortedEntry& a, const SortedEntry& b) {
        const int byKey = compareManifestCodePoints(a.key, b.key);
        if (byKey != 0)
            return byKey < 0;
        return compareManifestCodePoints(a.entry->baseName, b.entry->baseName) < 0;
    });

    Json entries = Json::array();
    for (const SortedEntry& item : sorted) {
        Json entry = Json::object();
        entry["baseName"] = item.entry->baseName;
        if (item.entry->payload) {
            XMPPayload payload = *item.entry->payload;
            payload.workflow.creatorTool.reset();
            payload.workflow.softwareAgent.reset();
            payload.workflow.createDate.reset();
            payload.workflow.modifyDate.reset();
            payload.workflow.metadataDate.reset();
            entry["payload"] = encodeManifestPayload(payload);
        }
        entries.push_back(std::move(entry));
    }

    // nlohmann::json keeps object keys in ascending byte order at every
    // depth and writes "/" and non-ASCII text as they are.
    Json document = Json::object();
    document["createdAt"] = encodeDate(snapshot.createdAt, DateCoding::iso8601);
    document["entries"] = std::move(entries);
    document["id"] = snapshot.id;
    document["membershipMode"] = snapshot.membershipMode;
    document["name"] = snapshot.name;
    document["producerDeviceID"] = snapshot.producerDeviceID;
    document["producerDeviceName"] = snapshot.producerDeviceName;
    document["schemaVersion"] = snapshot.schemaVersion;
    document["sourceDisplayName"] = snapshot.sourceDisplayName;
    document["sourceKind"] = snapshot.sourceKind;
    document["updatedAt"] = encodeDate(snapshot.updatedAt, DateCoding::iso8601);
    const std::string text = document.dump(2);
    return QByteArray(text.data(), qsizetype(text.size()));
}

CloudMetadataSnapshot decode(const QByteArray& data)
{
    const Json document = detail::parseJsonText(data);
    try {
        const auto version = requiredField<std::int64_t>(document, "schemaVersion");
        if (version != CloudMetadataSnapshot::currentSchemaVersion)
            throw MetadataSnapshotCodecError(version);

        CloudMetadataSnapshot snapshot;
        snapshot.schemaVersion = version;
        snapshot.id = requiredField<QUuid>(document, "id");
        snapshot.name = requiredField<QString>(document, "name");
        snapshot.sourceDisplayName = requiredField<QString>(document, "sourceDisplayName");
        snapshot.sourceKind = requiredField<MetadataSnapshotSourceKind>(document, "sourceKind");
        snapshot.producerDeviceID = requiredField<QString>(document, "producerDeviceID");
        snapshot.producerDeviceName = requiredField<QString>(document, "producerDeviceName");
        snapshot.membershipMode = requiredField<MetadataSnapshotMembershipMode>(document, "membershipMode");
        snapshot.createdAt = decodeDate(requiredField<Json>(document, "createdAt"), DateCoding::iso8601);
        snapshot.updatedAt = decodeDate(requiredField<Json>(document, "updatedAt"), DateCoding::iso8601);
        const Json entries = requiredField<Json>(document, "entries");
        if (!entries.is_array())
            throwTypeMismatch("array", entries.type_name());
        for (const Json& element : entries) {
            MetadataSnapshotEntry entry;
            entry.baseName = requiredField<QString>(element, "baseName");
            const auto payload = element.find("payload");
            if (payload != element.end() && !payload->is_null())
                entry.payload = decodeManifestPayload(*payload);
            snapshot.entries.push_back(std::move(entry));
        }
        return snapshot;
    } catch (const Error&) {
        throw;
    } catch (...) {
        detail::rethrowAsDecodingError();
    }
}

} // namespace kestrum::MetadataSnapshotCodec
