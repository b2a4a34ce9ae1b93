#include "app/state/BinPresetConfiguration.h"

#include "Kestrum/core/Json.h"
#include "Kestrum/templates/SessionVariableSupport.h"

namespace vantrel {

const BinPresetConfiguration& BinPresetConfiguration::empty()
{
    static const BinPresetConfiguration configuration;
    return configuration;
}

std::vector<kestrum::SessionVariableDescriptor> BinPresetConfiguration::referencedSessionVariables() const
{
    QList<QString> templates;
    for (const auto& bin : bins)
        templates.append(bin.templateTexts());
    return kestrum::SessionVariableSupport::variablesUsed(templates);
}

void to_json(nlohmann::json& json, const BinPresetConfiguration& configuration)
{
    nlohmann::json variables = nlohmann::json::object();
    for (auto it = configuration.sessionVariables.cbegin(); it != configuration.sessionVariables.cend(); ++it)
        variables[it.key().toStdString()] = it.value();
    nlohmann::json bins = nlohmann::json::array();
    for (const auto& bin : configuration.bins)
        bins.push_back(bin);
    json = nlohmann::json::object();
    json["transferTiming"] = configuration.transferTiming;
    json["sessionVariables"] = std::move(variables);
    json["bins"] = std::move(bins);
}

void from_json(const nlohmann::json& json, BinPresetConfiguration& configuration)
{
    using kestrum::requiredField;
    BinPresetConfiguration decoded;
    decoded.transferTiming = requiredField<BinTransferTiming>(json, "transferTiming");

    const auto variables = requiredField<nlohmann::json>(json, "sessionVariables");
    if (!variables.is_object())
        kestrum::throwTypeMismatch("object", variables.type_name());
    for (const auto& [key, value] : variables.items())
        decoded.sessionVariables.insert(QString::fromStdString(key), kestrum::decodeValue<QString>(value));

    const auto bins = requiredField<nlohmann::json>(json, "bins");
    if (!bins.is_array())
        kestrum::throwTypeMismatch("array", bins.type_name());
    decoded.bins.reserve(bins.size());
    for (const auto& bin : bins)
        decoded.bins.push_back(kestrum::decodeValue<BinDefinition>(bin));

    configuration = std::move(decoded);
}

} // namespace vantrel
