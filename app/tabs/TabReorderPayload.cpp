#include "app/tabs/TabReorderPayload.h"

#include "Kestrum/core/Json.h"

#include <QMimeData>

namespace vantrel {

QByteArray TabReorderPayload::encoded() const
{
    kestrum::Json j = kestrum::Json::object();
    j["tabID"] = tabID;
    return QByteArray::fromStdString(j.dump());
}

std::optional<TabReorderPayload> TabReorderPayload::decoded(const QByteArray& data)
{
    try {
        const kestrum::Json j = kestrum::Json::parse(data.constData(), data.constData() + data.size());
        const QUuid tabID = kestrum::requiredField<QUuid>(j, "tabID");
        if (tabID.isNull())
            return std::nullopt;
        return TabReorderPayload{tabID};
    } catch (...) {
        return std::nullopt;
    }
}

std::optional<TabReorderPayload> TabReorderPayload::fromMimeData(const QMimeData* mimeData)
{
    if (!mimeData || !mimeData->hasFormat(mimeType))
        return std::nullopt;
    return decoded(mimeData->data(mimeType));
}

QMimeData* TabReorderPayload::makeMimeData() const
{
    auto* mimeData = new QMimeData;
    mimeData->setData(mimeType, encoded());
    return mimeData;
}

} // namespace vantrel
