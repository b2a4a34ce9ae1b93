#include "persistence/base/TableDefinition.h"

#include <QLocale>

namespace vantrel::persistence {

namespace {

QString columnTypeName(ColumnType type)
{
    switch (type) {
    case ColumnType::text:
        return QStringLiteral("TEXT");
    case ColumnType::integer:
        return QStringLiteral("INTEGER");
    case ColumnType::boolean:
        return QStringLiteral("BOOLEAN");
    case ColumnType::blob:
        return QStringLiteral("BLOB");
    case ColumnType::datetime:
        return QStringLiteral("DATETIME");
    case ColumnType::real:
        return QStringLiteral("DOUBLE");
    }
    return QStringLiteral("TEXT");
}

QString quotedColumnList(const QStringList& columns)
{
    QStringList quoted;
    for (const QString& column : columns)
        quoted << quotedIdentifier(column);
    return quoted.join(QStringLiteral(", "));
}

} // namespace

QString quotedIdentifier(const QString& name)
{
    QString escaped = name;
    escaped.replace(u'"', QStringLiteral("\"\""));
    return u'"' + escaped + u'"';
}

QString sqlLiteral(const DatabaseValue& value)
{
    const auto& storage = value.storage();
    if (const auto* integer = std::get_if<qint64>(&storage))
        return QString::number(*integer);
    if (const auto* real = std::get_if<double>(&storage))
        return QString::number(*real, 'g', QLocale::FloatingPointShortest);
    if (const auto* text = std::get_if<QString>(&storage)) {
        QString escaped = *text;
        escaped.replace(u'\'', QStringLiteral("''"));
        return u'\'' + escaped + u'\'';
    }
    if (const auto* bytes = std::get_if<QByteArray>(&storage))
        return QStringLiteral("X'%1'").arg(QString::fromLatin1(bytes->toHex().toUpper()));
    return QStringLiteral("NULL");
}

ColumnDefinition& ColumnDefinition::primaryKey(bool autoincrement)
{
    isPrimaryKey = true;
    autoincrements = autoincrement;
    if (type != ColumnType::integer)
        isNotNull = true;
    return *this;
}

ColumnDefinition& ColumnDefinition::notNull()
{
    isNotNull = true;
    return *this;
}

ColumnDefinition& ColumnDefinition::unique()
{
    isUnique = true;
    return *this;
}

ColumnDefinition& ColumnDefinition::defaults(DatabaseValue value)
{
    defaultValue = std::move(value);
    return *this;
}

ColumnDefinition& ColumnDefinition::references(QString table, bool cascades)
{
    referencedTable = std::move(table);
    cascadesOnDelete = cascades;
    return *this;
}

QString ColumnDefinition::sql() const
{
    QString clause = quotedIdentifier(name) + u' ' + columnTypeName(type);
    if (isPrimaryKey)
        clause += autoincrements ? QStringLiteral(" PRIMARY KEY AUTOINCREMENT") : QStringLiteral(" PRIMARY KEY");
    if (isNotNull)
        clause += QStringLiteral(" NOT NULL");
    if (isUnique)
        clause += QStringLiteral(" UNIQUE");
    if (defaultValue)
        clause += QStringLiteral(" DEFAULT ") + sqlLiteral(*defaultValue);
    if (referencedTable) {
        clause += QStringLiteral(" REFERENCES ") + quotedIdentifier(*referencedTable);
        if (cascadesOnDelete)
            clause += QStringLiteral(" ON DELETE CASCADE");
    }
    return clause;
}

ColumnDefinition& TableDefinition::column(QString name, ColumnType type)
{
    return columns_.emplace_back(std::move(name), type);
}

QString TableDefinition::sql(bool ifNotExists) const
{
    QStringList parts;
    for (const ColumnDefinition& column : columns_)
        parts << column.sql();
    if (!primaryKey_.isEmpty())
        parts << QStringLiteral("PRIMARY KEY (%1)").arg(quotedColumnList(primaryKey_));
    for (const QStringList& key : uniqueKeys_)
        parts << QStringLiteral("UNIQUE (%1)").arg(quotedColumnList(key));
    return QStringLiteral("CREATE TABLE %1%2 (%3)")
        .arg(ifNotExists ? QStringLiteral("IF NOT EXISTS ") : QString(), quotedIdentifier(name_),
             parts.join(QStringLiteral(", ")));
}

} // namespace vantrel::persistence
