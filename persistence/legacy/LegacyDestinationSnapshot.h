#pragma once

#include <QByteArray>
#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>

namespace vantrel::persistence::LegacyWorkflowMigration {

// A copy of a legacy workflow's destination columns, kept with its
// migration record so that later migrations can still see them.
struct LegacyDestinationSnapshot {
    QString destinationRaw;
    std::optional<QString> nasLocationString;
    std::optional<QString> remoteProtocolRaw;
    std::optional<QString> remoteHost;
    std::optional<std::int64_t> remotePort;
    std::optional<QString> remoteUsername;
    std::optional<QString> remoteRootPath;
    std::optional<QByteArray> remotePrivateKeyBookmarkData;
    std::optional<QString> remotePrivateKeyPath;
    std::optional<QString> remoteServerID;

    // True when none of the nine optional fields is present.
    bool hasNoLegacyValues() const;

    // The snapshot of stored JSON bytes, or nothing when they do not decode.
    static std::optional<LegacyDestinationSnapshot> decode(const QByteArray& data);

    friend bool operator==(const LegacyDestinationSnapshot&, const LegacyDestinationSnapshot&) = default;
};

// The field names as keys; absent fields left out, bytes as Base64. Reading
// requires "destinationRaw" and ignores unknown keys.
void to_json(nlohmann::json& j, const LegacyDestinationSnapshot& value);
void from_json(const nlohmann::json& j, LegacyDestinationSnapshot& value);

} // namespace vantrel::persistence::LegacyWorkflowMigration
