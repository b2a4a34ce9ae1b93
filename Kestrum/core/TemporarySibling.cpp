#include "Kestrum/core/TemporarySibling.h"

#include <QUuid>

namespace kestrum {

namespace {

constexpr QStringView marker = u".vantrel-";
// The labels earlier releases put between the marker and the UUID.
constexpr QStringView earlierLabels[] = {u"transfer-", u"staging-"};
constexpr qsizetype uuidLength = 36;

bool isHexDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// Whether `text` starts with a UUID in its 8-4-4-4-12 text form.
bool startsWithUUID(QStringView text)
{
    if (text.size() < uuidLength)
        return false;
    for (qsizetype i = 0; i < uuidLength; ++i) {
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? text[i] != u'-' : !isHexDigit(text[i]))
            return false;
    }
    return true;
}

} // namespace

QString temporarySiblingName()
{
    return marker.toString() + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

QString temporarySiblingName(QStringView extension)
{
    QString name = temporarySiblingName();
    name += u'.';
    name += extension;
    return name;
}

bool isTemporarySiblingName(QStringView name)
{
    if (!name.startsWith(marker))
        return false;
    QStringView rest = name.mid(marker.size());
    for (const QStringView label : earlierLabels) {
        if (rest.startsWith(label)) {
            const QStringView afterLabel = rest.mid(label.size());
            return afterLabel.size() == uuidLength && startsWithUUID(afterLabel);
        }
    }
    if (!startsWithUUID(rest))
        return false;
    rest = rest.mid(uuidLength);
    return rest.isEmpty() || rest.startsWith(u'.');
}

} // namespace kestrum
