#pragma once

#include "Kestrum/metadata/AltLang.h"

#include <QAnyStringView>
#include <QDateTime>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>
#include <vector>

namespace kestrum {

class XMPMeta;

// Reads the values of one XMP document in the forms the metadata parts are
// stored in. Every reader gives nothing for a missing property, one of
// another form, or a value that does not convert; none reports an error.
//
// Properties are addressed by a namespace URI and a path whose first step is
// the bare property name and whose later steps carry their prefix
// ("LocationShown[2]/exif:GPSLatitude").
class XMPValueReader {
public:
    explicit XMPValueReader(const XMPMeta& meta) : meta_(meta) {}

    const XMPMeta& meta() const { return meta_; }

    // The stored text, untrimmed; an empty value stays empty, and an array or
    // structure reads as the empty text.
    std::optional<QString> text(QAnyStringView ns, QAnyStringView path) const;
    // The toolkit's conversions.
    std::optional<bool> boolean(QAnyStringView ns, QAnyStringView path) const;
    std::optional<std::int64_t> integer(QAnyStringView ns, QAnyStringView path) const;
    std::optional<double> real(QAnyStringView ns, QAnyStringView path) const;
    // Present only for a value with a date and a time of day.
    std::optional<QDateTime> date(QAnyStringView ns, QAnyStringView path) const;
    // The items of an array of any form, in order; never an empty list.
    std::optional<std::vector<QString>> textList(QAnyStringView ns, QAnyStringView path) const;
    // The items that carry an xml:lang qualifier; nothing when there are none.
    std::optional<AltLang> altLang(QAnyStringView ns, QAnyStringView path) const;
    // A real, else the text read by realFromText.
    std::optional<double> realWithFallback(QAnyStringView ns, QAnyStringView path) const;
    // The number of items of an array of any form; 0 when missing or not an array.
    int itemCount(QAnyStringView ns, QAnyStringView path) const;

    // A list of structures: one item per index 1…n of the array at `path`,
    // read by `readItem(itemPath)`, none skipped; nothing when the array has
    // no items.
    template <typename ReadItem>
    auto structureList(QAnyStringView ns, const QString& path, ReadItem readItem) const
        -> std::optional<std::vector<decltype(readItem(path))>>
    {
        const int count = itemCount(ns, path);
        if (count <= 0)
            return std::nullopt;
        std::vector<decltype(readItem(path))> items;
        items.reserve(std::size_t(count));
        for (int index = 1; index <= count; ++index)
            items.push_back(readItem(itemPath(path, index)));
        return items;
    }

    // "Array[index]" (1-based).
    static QString itemPath(const QString& arrayPath, int index);
    // "path/prefix:name".
    static QString fieldPath(const QString& path, QStringView prefix, QStringView name);

    // The whole text as a decimal number in the C locale: an optional sign,
    // digits with an optional fraction and exponent (also "inf" and "nan");
    // no surrounding spaces.
    static std::optional<double> decimalNumber(QStringView text);
    // A decimal number, else "n/d" (empty pieces around "/" dropped) with two
    // decimal numbers and a non-zero d, giving n / d.
    static std::optional<double> realFromText(QStringView text);
    // An optional sign and decimal digits only, within the signed 64-bit range.
    static std::optional<std::int64_t> wholeNumber(QStringView text);

private:
    const XMPMeta& meta_;
};

} // namespace kestrum
