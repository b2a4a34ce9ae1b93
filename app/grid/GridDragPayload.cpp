#include "app/grid/GridDragPayload.h"

namespace vantrel {

void from_json(const kestrum::Json& json, GridDragPayload& payload)
{
    payload.sourceTabID = kestrum::requiredField<QUuid>(json, "sourceTabID");
    payload.cullableRefRawValue = kestrum::requiredField<QString>(json, "cullableRefRawValue");
    payload.sourceKind = kestrum::requiredField<kestrum::MediaEndpointKind>(json, "sourceKind");
    payload.allowsMove = kestrum::requiredField<bool>(json, "allowsMove");
    payload.selectedAssetRefs.reset();
    if (const auto refs = kestrum::optionalField<std::vector<QString>>(json, "selectedAssetRefs"))
        payload.selectedAssetRefs = QStringList(refs->begin(), refs->end());
}

QByteArray GridDragPayload::encoded() const
{
    kestrum::OrderedJson json = kestrum::OrderedJson::object();
    json["sourceTabID"] = sourceTabID.toString(QUuid::WithoutBraces).toUpper().toStdString();
    json["cullableRefRawValue"] = cullableRefRawValue.toStdString();
    json["sourceKind"] = std::string(kestrum::enumName(sourceKind));
    json["allowsMove"] = allowsMove;
    if (selectedAssetRefs) {
        auto refs = kestrum::OrderedJson::array();
        for (const QString& ref : *selectedAssetRefs)
            refs.push_back(ref.toStdString());
        json["selectedAssetRefs"] = std::move(refs);
    }
    const std::string text = json.dump();
    return QByteArray(text.data(), qsizetype(text.size()));
}

std::optional<GridDragPayload> GridDragPayload::decoded(const QByteArray& bytes)
{
    try {
        return kestrum::decodeJson<GridDragPayload>(bytes);
    } catch (const kestrum::Error&) {
        return std::nullopt;
    }
}

} // namespace vantrel
