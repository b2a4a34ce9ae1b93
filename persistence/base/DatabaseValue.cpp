#include "persistence/base/DatabaseValue.h"

#include <QTimeZone>

namespace vantrel::persistence {

DatabaseValue::DatabaseValue(const QUuid& uuid) : storage_(uuidText(uuid))
{
}

DatabaseValue::DatabaseValue(const QDateTime& date) : storage_(dateText(date))
{
}

QString DatabaseValue::uuidText(const QUuid& uuid)
{
    return uuid.toString(QUuid::WithoutBraces).toLower();
}

QString DatabaseValue::dateText(const QDateTime& date)
{
    return date.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

QDateTime DatabaseValue::parseDateText(const QString& text)
{
    QString normalized = text.trimmed();
    if (normalized.size() > 10 && normalized.at(10) == u'T')
        normalized[10] = u' ';
    for (const QString& format : {QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"), QStringLiteral("yyyy-MM-dd HH:mm:ss"),
                                  QStringLiteral("yyyy-MM-dd HH:mm")}) {
        QDateTime date = QDateTime::fromString(normalized, format);
        if (date.isValid()) {
            date.setTimeSpec(Qt::UTC);
            return date;
        }
    }
    return {};
}

} // namespace vantrel::persistence
