#include "Kestrum/metadata/ICCProfileDescription.h"

#include <QtEndian>

namespace kestrum {

namespace {

constexpr qsizetype headerSize = 128;
constexpr qsizetype tagEntrySize = 12;

// Big-endian unsigned 32-bit number at `offset`, when the bytes are there.
std::optional<quint32> readUInt32(QByteArrayView bytes, qsizetype offset)
{
    if (offset < 0 || offset > bytes.size() - 4)
        return std::nullopt;
    return qFromBigEndian<quint32>(bytes.data() + offset);
}

std::optional<quint16> readUInt16(QByteArrayView bytes, qsizetype offset)
{
    if (offset < 0 || offset > bytes.size() - 2)
        return std::nullopt;
    return qFromBigEndian<quint16>(bytes.data() + offset);
}

// The bytes of the tag with `signature`, or nothing.
std::optional<QByteArrayView> findTag(QByteArrayView profile, QByteArrayView signature)
{
    const auto count = readUInt32(profile, headerSize);
    if (!count)
        return std::nullopt;
    for (quint32 i = 0; i < *count; ++i) {
        const qsizetype entry = headerSize + 4 + qsizetype(i) * tagEntrySize;
        if (entry + tagEntrySize > profile.size())
            return std::nullopt;
        if (profile.sliced(entry, 4) != signature)
            continue;
        const auto offset = readUInt32(profile, entry + 4);
        const auto size = readUInt32(profile, entry + 8);
        if (!offset || !size || qint64(*offset) + qint64(*size) > qint64(profile.size()))
            return std::nullopt;
        return profile.sliced(qsizetype(*offset), qsizetype(*size));
    }
    return std::nullopt;
}

// textDescriptionType: an ASCII count (with its terminating NUL), then the text.
std::optional<QString> textDescription(QByteArrayView tag)
{
    const auto count = readUInt32(tag, 8);
    if (!count || *count == 0 || qint64(*count) > qint64(tag.size()) - 12)
        return std::nullopt;
    QByteArrayView text = tag.sliced(12, qsizetype(*count));
    const qsizetype nul = text.indexOf('\0');
    if (nul >= 0)
        text = text.first(nul);
    return QString::fromUtf8(text);
}

// multiLocalizedUnicodeType: records of language, country, byte length and
// offset (from the tag's start) of UTF-16BE texts.
std::optional<QString> localizedDescription(QByteArrayView tag)
{
    const auto records = readUInt32(tag, 8);
    const auto recordSize = readUInt32(tag, 12);
    if (!records || !recordSize || *records == 0 || *recordSize < 12)
        return std::nullopt;
    std::optional<QString> first;
    for (quint32 i = 0; i < *records; ++i) {
        const qint64 record = 16 + qint64(i) * qint64(*recordSize);
        if (record + 12 > qint64(tag.size()))
            break;
        const auto language = readUInt16(tag, qsizetype(record));
        const auto country = readUInt16(tag, qsizetype(record) + 2);
        const auto length = readUInt32(tag, qsizetype(record) + 4);
        const auto offset = readUInt32(tag, qsizetype(record) + 8);
        if (!language || !country || !length || !offset || qint64(*offset) + qint64(*length) > qint64(tag.size()))
            continue;
        const QByteArrayView utf16 = tag.sliced(qsizetype(*offset), qsizetype(*length) & ~qsizetype(1));
        QString text(utf16.size() / 2, Qt::Uninitialized);
        for (qsizetype c = 0; c < text.size(); ++c)
            text[c] = QChar(qFromBigEndian<quint16>(utf16.data() + 2 * c));
        const qsizetype nul = text.indexOf(QChar(0));
        if (nul >= 0)
            text.truncate(nul);
        if (*language == quint16('e' << 8 | 'n') && *country == quint16('U' << 8 | 'S'))
            return text;
        if (!first)
            first = text;
    }
    return first;
}

} // namespace

std::optional<QString> iccProfileDescription(QByteArrayView profile)
{
    const auto tag = findTag(profile, "desc");
    if (!tag || tag->size() < 12)
        return std::nullopt;
    const QByteArrayView type = tag->first(4);
    if (type == "desc")
        return textDescription(*tag);
    if (type == "mluc")
        return localizedDescription(*tag);
    return std::nullopt;
}

} // namespace kestrum
