#include "app/fullview/CropClipboardPayload.h"

#include <QClipboard>
#include <QMimeData>

#include <nlohmann/json.hpp>

namespace vantrel {

std::optional<CropClipboardPayload> CropClipboardPayload::read(const QClipboard& clipboard)
{
    const QMimeData* data = clipboard.mimeData();
    if (!data || !data->hasFormat(pasteboardType))
        return std::nullopt;
    try {
        const nlohmann::json json = nlohmann::json::parse(data->data(pasteboardType).toStdString());
        CropClipboardPayload payload;
        payload.left = json.at("left").get<double>();
        payload.top = json.at("top").get<double>();
        payload.right = json.at("right").get<double>();
        payload.bottom = json.at("bottom").get<double>();
        payload.angle = json.at("angle").get<double>();
        if (const auto found = json.find("sourceAspectRatio"); found != json.end() && !found->is_null())
            payload.sourceAspectRatio = found->get<double>();
        return payload;
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    }
}

void CropClipboardPayload::write(QClipboard& clipboard) const
{
    nlohmann::json json{{"left", left}, {"top", top}, {"right", right}, {"bottom", bottom}, {"angle", angle}};
    if (sourceAspectRatio)
        json["sourceAspectRatio"] = *sourceAspectRatio;
    auto* data = new QMimeData;
    data->setData(pasteboardType, QByteArray::fromStdString(json.dump()));
    clipboard.clear();
    clipboard.setMimeData(data);
}

} // namespace vantrel
