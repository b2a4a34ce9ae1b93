#include "Kestrum/core/Logging.h"

#include <QCryptographicHash>

namespace kestrum::log {

QString privateValue(QStringView text)
{
    const QByteArray digest = QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256);
    return QStringLiteral("<private:%1>").arg(QString::fromLatin1(digest.left(4).toHex()));
}

} // namespace kestrum::log
