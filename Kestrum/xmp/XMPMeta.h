#pragma once

#include "Kestrum/xmp/XMPArrayKind.h"
#include "Kestrum/xmp/XMPLocalizedTextItem.h"

#include <QAnyStringView>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace kestrum {

struct AltLang;       // Kestrum/metadata/AltLang.h
struct XMPBridgeMeta; // Kestrum/bridges/XMPBridge.h

// One XMP document held by the XMP toolkit: opened from a media file or a
// sidecar, parsed from packet text or created empty, read and changed
// property by property, serialized and written back.
//
// Properties are addressed by a namespace URI (Kestrum/xmp/XMPNamespaces.h)
// and a property name or toolkit path ("CreatorContactInfo/Iptc4xmpCore:CiAdrCity",
// "LocationShown[2]/Iptc4xmpExt:City"). Getters give nothing for a missing
// property or one that does not convert; setters, deletes and appends give
// false on failure. Only write() throws.
//
// HEIF-family files (heic, heif, hif) and JPEG, PNG and TIFF files (jpg,
// jpeg, png, tif, tiff) are read and written as whole packets through the
// image metadata layer, which keeps their EXIF, IPTC-IIM and ICC profile as
// they are; every other file goes through the toolkit's file handlers, and a
// path ending in ".xmp" is a sidecar.
//
// Not thread-safe: one document is used by one thread at a time; different
// documents may be used on different threads at once.
class XMPMeta {
public:
    // An empty document; null when the toolkit could not start.
    static std::shared_ptr<XMPMeta> init();
    // The XMP of a media file or a sidecar; null when the file holds none.
    static std::shared_ptr<XMPMeta> initWithFilePath(const QString& path);
    // A document parsed from packet text; null for empty or rejected text.
    static std::shared_ptr<XMPMeta> initWithData(const QString& packet);

    ~XMPMeta();
    XMPMeta(const XMPMeta&) = delete;
    XMPMeta& operator=(const XMPMeta&) = delete;

    // The bridge's handle of the document, for direct bridge calls. Owned by
    // this object.
    XMPBridgeMeta* raw() const { return raw_; }

    // --- Whole document -------------------------------------------------------

    // The packet text: wrapper, writeable, default padding.
    std::optional<QString> serialize() const;
    // Writes to a sidecar (".xmp") or into the file's embedded XMP. Throws
    // XMPMetaWriteError (the reason is in lastErrorMessage() on this thread),
    // or, for files written as whole packets, the metadata layer's error
    // (ImageIOEXIFWriterError); a failed write leaves the file unchanged.
    void write(const QUrl& destination) const;
    // The calling thread's last error of the XMP bridge.
    static std::int32_t lastErrorCode();
    static std::optional<QString> lastErrorMessage();

    // --- Getters --------------------------------------------------------------

    std::optional<QString> stringProperty(QAnyStringView ns, QAnyStringView name) const;
    std::optional<bool> boolProperty(QAnyStringView ns, QAnyStringView name) const;
    std::optional<std::int64_t> intProperty(QAnyStringView ns, QAnyStringView name) const;
    std::optional<double> doubleProperty(QAnyStringView ns, QAnyStringView name) const;
    // A point in time (UTC). Nothing for a date without a time; a value
    // without a zone is read in the machine's time zone.
    std::optional<QDateTime> dateProperty(QAnyStringView ns, QAnyStringView name) const;
    // The date re-written by the toolkit as ISO 8601 text.
    std::optional<QString> dateStringProperty(QAnyStringView ns, QAnyStringView name) const;

    // --- Setters --------------------------------------------------------------

    bool setStringProperty(const QString& value, QAnyStringView ns, QAnyStringView name);
    bool setBoolProperty(bool value, QAnyStringView ns, QAnyStringView name);
    bool setIntProperty(std::int64_t value, QAnyStringView ns, QAnyStringView name);
    bool setDoubleProperty(double value, QAnyStringView ns, QAnyStringView name);
    // Stored in UTC with milliseconds ("2024-05-01T08:00:00.000Z" before the
    // toolkit's rendering).
    bool setDateProperty(const QDateTime& value, QAnyStringView ns, QAnyStringView name);
    bool setDateStringProperty(const QString& isoText, QAnyStringView ns, QAnyStringView name);
    // Deletes the property with everything below it; a missing one succeeds.
    bool deleteProperty(QAnyStringView ns, QAnyStringView name);

    // --- Arrays ---------------------------------------------------------------

    // 0 when the array is missing or cannot be counted.
    int arrayCount(QAnyStringView ns, QAnyStringView name) const;
    // The item values in order; nothing when no item could be read.
    std::optional<QStringList> stringArray(QAnyStringView ns, QAnyStringView name) const;
    bool appendArrayItem(const QString& value, QAnyStringView ns, QAnyStringView name, XMPArrayKind kind);
    // Appends an empty structure, filled through "Name[n]/prefix:Field".
    bool appendStructArrayItem(QAnyStringView ns, QAnyStringView name, XMPArrayKind kind);
    // Replaces the whole array; an empty list only deletes it.
    bool setStringArray(const QStringList& values, QAnyStringView ns, QAnyStringView name, XMPArrayKind kind);

    // --- Language alternatives --------------------------------------------------

    // The items that have both a value and an xml:lang qualifier, in order.
    std::vector<XMPLocalizedTextItem> localizedTextItems(QAnyStringView ns, QAnyStringView name) const;
    // The alternative as an AltLang: the "x-default" item is the default text,
    // every other language a variant (the later of two equal languages wins);
    // nothing when the array has no usable item. Instantiated where AltLang
    // (Kestrum/metadata/AltLang.h) is complete.
    template <typename AltLangType = AltLang>
    std::optional<AltLangType> altLang(QAnyStringView ns, QAnyStringView name) const;
    // The text the toolkit's language selection picks.
    std::optional<QString> localizedText(QAnyStringView ns, QAnyStringView name, QAnyStringView genericLanguage,
                                         QAnyStringView specificLanguage) const;
    bool setLocalizedText(const QString& value, QAnyStringView ns, QAnyStringView name,
                          QAnyStringView genericLanguage, QAnyStringView specificLanguage);
    // Appends without reordering: a caller that wants "x-default" first
    // appends it first.
    bool appendLocalizedTextItem(const QString& value, QAnyStringView ns, QAnyStringView name,
                                 QAnyStringView language);

private:
    explicit XMPMeta(XMPBridgeMeta* raw) : raw_(raw) {}
    static std::shared_ptr<XMPMeta> adopt(XMPBridgeMeta* raw);

    XMPBridgeMeta* raw_;
};

template <typename AltLangType>
std::optional<AltLangType> XMPMeta::altLang(QAnyStringView ns, QAnyStringView name) const
{
    const std::vector<XMPLocalizedTextItem> items = localizedTextItems(ns, name);
    if (items.empty())
        return std::nullopt;
    AltLangType result{};
    for (const XMPLocalizedTextItem& item : items) {
        if (item.language == u"x-default") {
            result.defaultValue = item.value;
        } else {
            if (!result.languageVariants)
                result.languageVariants.emplace();
            (*result.languageVariants)[item.language] = item.value;
        }
    }
    return result;
}

} // namespace kestrum
