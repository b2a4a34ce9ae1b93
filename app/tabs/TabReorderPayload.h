#pragma once

#include <QByteArray>
#include <QString>
#include <QUuid>

#include <optional>

class QMimeData;

namespace vantrel {

// A tab dragged within the tab strip: {"tabID":"<UUID>"} under the
// strip's own drag type.
struct TabReorderPayload {
    static inline const QString mimeType = QStringLiteral("com.brenvik.vantrel.tab-reorder");

    QUuid tabID;

    QByteArray encoded() const;
    // Nothing for data that is not such a payload.
    static std::optional<TabReorderPayload> decoded(const QByteArray& data);
    // The payload carried by the drag, if any.
    static std::optional<TabReorderPayload> fromMimeData(const QMimeData* mimeData);
    QMimeData* makeMimeData() const;

    friend bool operator==(const TabReorderPayload&, const TabReorderPayload&) = default;
};

} // namespace vantrel
