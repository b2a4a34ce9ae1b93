#pragma once

#include <QString>

#include <optional>

class QClipboard;

namespace vantrel {

// A copied crop on the clipboard, JSON under its own format: the edges as
// fractions of the displayed image, the angle in degrees and, when known,
// the aspect ratio of the image it was copied from. The clipboard holds at
// most one.
struct CropClipboardPayload {
    static inline const QString pasteboardType = QStringLiteral("com.brenvik.vantrel.crop");

    double left = 0;
    double top = 0;
    double right = 1;
    double bottom = 1;
    double angle = 0;
    std::optional<double> sourceAspectRatio;

    // The payload on the clipboard; none without data of the format or when
    // it does not decode.
    static std::optional<CropClipboardPayload> read(const QClipboard& clipboard);
    // Replaces the clipboard's contents with the payload.
    void write(QClipboard& clipboard) const;

    friend bool operator==(const CropClipboardPayload&, const CropClipboardPayload&) = default;
};

} // namespace vantrel
