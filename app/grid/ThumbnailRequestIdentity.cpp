#include "app/grid/ThumbnailRequestIdentity.h"

#include <QStringList>

namespace vantrel {

QString orientationCaseName(kestrum::EXIFOrientation orientation)
{
    using O = kestrum::EXIFOrientation;
    switch (orientation) {
    case O::normal:
        return QStringLiteral("normal");
    case O::rotate90CW:
        return QStringLiteral("rotate90CW");
    case O::rotate180:
        return QStringLiteral("rotate180");
    case O::rotate90CCW:
        return QStringLiteral("rotate90CCW");
    case O::unknown:
        return QStringLiteral("unknown");
    case O::mirrored:
        return QStringLiteral("mirrored");
    case O::mirroredRotate90CW:
        return QStringLiteral("mirroredRotate90CW");
    case O::mirroredRotate180:
        return QStringLiteral("mirroredRotate180");
    case O::mirroredRotate90CCW:
        return QStringLiteral("mirroredRotate90CCW");
    }
    return QStringLiteral("unknown");
}

QString thumbnailRequestIdentityWithoutSize(const QString& requestIdentity)
{
    QStringList pieces = requestIdentity.split(QLatin1Char('|'), Qt::SkipEmptyParts);
    if (pieces.size() < 2)
        return requestIdentity;
    const QString& last = pieces.last();
    // An optional sign and digits only: toLongLong alone would also take
    // white space around the number.
    qsizetype digitsStart = (last.startsWith(QLatin1Char('+')) || last.startsWith(QLatin1Char('-'))) ? 1 : 0;
    if (digitsStart >= last.size())
        return requestIdentity;
    for (qsizetype index = digitsStart; index < last.size(); ++index) {
        if (last[index] < QLatin1Char('0') || last[index] > QLatin1Char('9'))
            return requestIdentity;
    }
    bool isNumber = false;
    QStringView digits(last);
    if (last.startsWith(QLatin1Char('+')))
        digits = digits.mid(1);
    (void)digits.toLongLong(&isNumber);
    if (!isNumber)
        return requestIdentity;
    pieces.removeLast();
    return pieces.join(QLatin1Char('|'));
}

QString makeThumbnailRequestIdentity(const QString& presentationID, const kestrum::MediaSession* session,
                                     const QString& requestIdentity, kestrum::EXIFOrientation decodedOrientation)
{
    const QString sessionPart = QStringLiteral("0x") + QString::number(quintptr(session), 16);
    return sessionPart + QLatin1Char('|') + presentationID + QLatin1Char('|') +
           thumbnailRequestIdentityWithoutSize(requestIdentity) + QLatin1Char('|') +
           orientationCaseName(decodedOrientation);
}

} // namespace vantrel
