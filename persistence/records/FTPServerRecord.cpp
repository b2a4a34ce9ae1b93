#include "persistence/records/FTPServerRecord.h"

namespace vantrel::persistence {

namespace {

bool ftpServerTextsEqual(const QString& a, const QString& b)
{
    return a == b || a.normalized(QString::NormalizationForm_C) == b.normalized(QString::NormalizationForm_C);
}

bool ftpServerTextsEqual(const std::optional<QString>& a, const std::optional<QString>& b)
{
    if (a.has_value() != b.has_value())
        return false;
    return !a || ftpServerTextsEqual(*a, *b);
}

} // namespace

bool operator==(const FTPServerRecord& a, const FTPServerRecord& b)
{
    return a.id == b.id && ftpServerTextsEqual(a.name, b.name) && ftpServerTextsEqual(a.protocolRaw, b.protocolRaw) &&
           ftpServerTextsEqual(a.host, b.host) && a.port == b.port && ftpServerTextsEqual(a.username, b.username) &&
           ftpServerTextsEqual(a.basePath, b.basePath) && a.cacheByteLimit == b.cacheByteLimit &&
           a.cachedImageMaxDimension == b.cachedImageMaxDimension && a.sortOrder == b.sortOrder &&
           a.createdDate == b.createdDate && a.modifiedDate == b.modifiedDate;
}

std::optional<FTPServerProtocol> FTPServerRecord::serverProtocol() const
{
    return kestrum::enumFromString<FTPServerProtocol>(QStringView(protocolRaw));
}

FTPServerRecord FTPServerRecord::fromRow(const DatabaseRow& row)
{
    FTPServerRecord record;
    record.id = row.uuid(QStringLiteral("id"));
    record.name = row.text(QStringLiteral("name"));
    record.protocolRaw = row.text(QStringLiteral("protocolRaw"));
    record.host = row.text(QStringLiteral("host"));
    record.port = row.integer(QStringLiteral("port"));
    record.username = row.optionalText(QStringLiteral("username"));
    record.basePath = row.text(QStringLiteral("basePath"));
    record.cacheByteLimit = row.optionalInteger(QStringLiteral("cacheByteLimit"));
    record.cachedImageMaxDimension = row.optionalInteger(QStringLiteral("cachedImageMaxDimension"));
    record.sortOrder = row.integer(QStringLiteral("sortOrder"));
    record.createdDate = row.date(QStringLiteral("createdDate"));
    record.modifiedDate = row.date(QStringLiteral("modifiedDate"));
    return record;
}

std::vector<std::pair<QString, DatabaseValue>> FTPServerRecord::columnValues() const
{
    return {
        {QStringLiteral("id"), id},
        {QStringLiteral("name"), name},
        {QStringLiteral("protocolRaw"), protocolRaw},
        {QStringLiteral("host"), host},
        {QStringLiteral("port"), port},
        {QStringLiteral("username"), username},
        {QStringLiteral("basePath"), basePath},
        {QStringLiteral("cacheByteLimit"), cacheByteLimit},
        {QStringLiteral("cachedImageMaxDimension"), cachedImageMaxDimension},
        {QStringLiteral("sortOrder"), sortOrder},
        {QStringLiteral("createdDate"), createdDate},
        {QStringLiteral("modifiedDate"), modifiedDate},
    };
}

} // namespace vantrel::persistence
