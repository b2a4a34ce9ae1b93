#include "persistence/legacy/LegacyDestinationSnapshot.h"

#include "Kestrum/core/Json.h"

namespace vantrel::persistence::LegacyWorkflowMigration {

bool LegacyDestinationSnapshot::hasNoLegacyValues() const
{
    return !nasLocationString && !remoteProtocolRaw && !remoteHost && !remotePort && !remoteUsername &&
           !remoteRootPath && !remotePrivateKeyBookmarkData && !remotePrivateKeyPath && !remoteServerID;
}

std::optional<LegacyDestinationSnapshot> LegacyDestinationSnapshot::decode(const QByteArray& data)
{
    try {
        return kestrum::decodeJson<LegacyDestinationSnapshot>(data);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

void to_json(kestrum::Json& j, const LegacyDestinationSnapshot& value)
{
    using kestrum::putOptional;
    j = kestrum::Json{{"destinationRaw", value.destinationRaw}};
    putOptional(j, "nasLocationString", value.nasLocationString);
    putOptional(j, "remoteProtocolRaw", value.remoteProtocolRaw);
    putOptional(j, "remoteHost", value.remoteHost);
    putOptional(j, "remotePort", value.remotePort);
    putOptional(j, "remoteUsername", value.remoteUsername);
    putOptional(j, "remoteRootPath", value.remoteRootPath);
    putOptional(j, "remotePrivateKeyBookmarkData", value.remotePrivateKeyBookmarkData);
    putOptional(j, "remotePrivateKeyPath", value.remotePrivateKeyPath);
    putOptional(j, "remoteServerID", value.remoteServerID);
}

void from_json(const kestrum::Json& j, LegacyDestinationSnapshot& value)
{
    using kestrum::optionalField;
    LegacyDestinationSnapshot out;
    out.destinationRaw = kestrum::requiredField<QString>(j, "destinationRaw");
    out.nasLocationString = optionalField<QString>(j, "nasLocationString");
    out.remoteProtocolRaw = optionalField<QString>(j, "remoteProtocolRaw");
    out.remoteHost = optionalField<QString>(j, "remoteHost");
    out.remotePort = optionalField<std::int64_t>(j, "remotePort");
    out.remoteUsername = optionalField<QString>(j, "remoteUsername");
    out.remoteRootPath = optionalField<QString>(j, "remoteRootPath");
    out.remotePrivateKeyBookmarkData = optionalField<QByteArray>(j, "remotePrivateKeyBookmarkData");
    out.remotePrivateKeyPath = optionalField<QString>(j, "remotePrivateKeyPath");
    out.remoteServerID = optionalField<QString>(j, "remoteServerID");
    value = std::move(out);
}

} // namespace vantrel::persistence::LegacyWorkflowMigration
