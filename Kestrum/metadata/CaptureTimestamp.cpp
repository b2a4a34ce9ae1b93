#include "Kestrum/metadata/CaptureTimestamp.h"

#include "Kestrum/core/Json.h"
#include "Kestrum/core/CanonicalText.h"

namespace kestrum {

namespace {

// A base-10 integer: an optional sign, then at least one ASCII digit.
std::optional<int> parseInteger(QStringView text)
{
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    if (i == text.size())
        return std::nullopt;
    int value = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c - u'0');
    }
    return negative ? -value : value;
}

} // namespace

std::optional<FixedOffsetTimeZone> CaptureTimestamp::timeZone() const
{
    if (!utcOffset)
        return std::nullopt;
    // The form is six user-perceived characters. Every accepted character is
    // ASCII (a sign, digits, a colon), so a text can only pass when its six
    // characters are six single UTF-16 code units: counting code units gives
    // the same outcome without a grapheme segmentation.
    const QStringView text(*utcOffset);
    if (text.size() != 6)
        return std::nullopt;
    const QChar sign = text[0];
    if (sign != u'+' && sign != u'-')
        return std::nullopt;
    const auto hours = parseInteger(text.mid(1, 2));
    if (!hours)
        return std::nullopt;
    if (text[3] != u':')
        return std::nullopt;
    const auto minutes = parseInteger(text.mid(4, 2));
    if (!minutes || *minutes > 59)
        return std::nullopt;
    const qint64 seconds = qint64(*hours) * 3600 + qint64(*minutes) * 60;
    return FixedOffsetTimeZone::fromSecondsFromGMT(sign == u'-' ? -seconds : seconds);
}

bool operator==(const CaptureTimestamp& a, const CaptureTimestamp& b)
{
    return a.date == b.date && canonicallyEqual(a.utcOffset, b.utcOffset);
}

void to_json(Json& j, const CaptureTimestamp& value)
{
    j = Json::object();
    j["date"] = value.date;
    putOptional(j, "utcOffset", value.utcOffset);
}

void from_json(const Json& j, CaptureTimestamp& value)
{
    value.date = requiredField<QDateTime>(j, "date");
    value.utcOffset = optionalField<QString>(j, "utcOffset");
}

} // namespace kestrum
