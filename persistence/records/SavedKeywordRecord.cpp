#include "persistence/records/SavedKeywordRecord.h"

#include "Kestrum/core/Json.h"

#include <QCryptographicHash>

namespace vantrel::persistence {

namespace {

// White space and line breaks: the space separators, the tab, U+000A to
// U+000D, U+0085, U+2028 and U+2029.
bool isSavedKeywordTrimmedCharacter(QChar c)
{
    const char16_t u = c.unicode();
    return u == 0x09 || (u >= 0x0A && u <= 0x0D) || u == 0x85 || u == 0x2028 || u == 0x2029 ||
           c.category() == QChar::Separator_Space;
}

} // namespace

QString SavedKeywordRecord::trimmedKeyword(const QString& keyword)
{
    qsizetype begin = 0;
    qsizetype end = keyword.size();
    while (begin < end && isSavedKeywordTrimmedCharacter(keyword.at(begin)))
        ++begin;
    while (end > begin && isSavedKeywordTrimmedCharacter(keyword.at(end - 1)))
        --end;
    return keyword.mid(begin, end - begin);
}

QUuid SavedKeywordRecord::identifierForKeyword(const QString& keyword)
{
    const QString folded = trimmedKeyword(keyword).normalized(QString::NormalizationForm_C).toLower();
    const QByteArray digest = QCryptographicHash::hash(folded.toUtf8(), QCryptographicHash::Sha256);
    return QUuid::fromRfc4122(QByteArrayView(digest).first(16));
}

SavedKeywordRecord SavedKeywordRecord::fromKeyword(const QString& keyword)
{
    return {identifierForKeyword(keyword), trimmedKeyword(keyword)};
}

SavedKeywordRecord SavedKeywordRecord::fromRow(const DatabaseRow& row)
{
    return {row.uuid(QStringLiteral("id")), row.text(QStringLiteral("name"))};
}

std::vector<std::pair<QString, DatabaseValue>> SavedKeywordRecord::columnValues() const
{
    return {{QStringLiteral("id"), id}, {QStringLiteral("name"), name}};
}

void to_json(nlohmann::json& j, const SavedKeywordRecord& record)
{
    j = nlohmann::json::object();
    j["id"] = record.id;
    j["name"] = record.name;
}

void from_json(const nlohmann::json& j, SavedKeywordRecord& record)
{
    record.id = kestrum::requiredField<QUuid>(j, "id");
    record.name = kestrum::requiredField<QString>(j, "name");
}

} // namespace vantrel::persistence
