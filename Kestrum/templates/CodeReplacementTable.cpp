#include "Kestrum/templates/CodeReplacementTable.h"

#include "Kestrum/templates/CodeReplacementFile.h"
#include "Kestrum/templates/TemplatePattern.h"
#include "Kestrum/templates/TemplateText.h"

#include <QByteArray>
#include <QStringDecoder>

namespace kestrum {

CodeReplacementTable CodeReplacementTable::parse(std::optional<QString> name, const QString& text)
{
    CodeReplacementTable table{std::move(name), {}};
    qsizetype lineStart = 0;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i <= size; ++i) {
        if (i < size && !TemplateText::isLineBreak(text[i]))
            continue;
        const QString line = TemplateText::trimmedBlanks(QStringView(text).sliced(lineStart, i - lineStart));
        lineStart = i + 1;
        if (line.isEmpty())
            continue;
        QStringList fields = line.split(u'\t');
        if (fields.size() < 2)
            continue;
        const QString code = fields.takeFirst();
        table.entries.insert(code, fields);
    }
    return table;
}

CodeReplacementTable CodeReplacementTable::parseData(std::optional<QString> name, const QByteArray& data)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder.decode(data);
    if (decoder.hasError())
        text.clear();
    return parse(std::move(name), text);
}

std::optional<QString> CodeReplacementTable::replacement(const QString& code, qint64 column) const
{
    const auto it = entries.constFind(code);
    if (it == entries.constEnd())
        return std::nullopt;
    if (column < 1 || column > it->size())
        return std::nullopt;
    return it->at(qsizetype(column - 1));
}

std::optional<CodeReplacementTable::CodeReference> CodeReplacementTable::parseCodeReference(const QString& text)
{
    if (text.isEmpty())
        return std::nullopt;
    const qsizetype hash = text.lastIndexOf(u'#');
    if (hash < 0)
        return CodeReference{text, 1};
    const auto column = TemplateText::parseInteger(QStringView(text).sliced(hash + 1));
    if (!column)
        return std::nullopt;
    const QString code = text.first(hash);
    if (code.isEmpty() || code.contains(u'#'))
        return std::nullopt;
    return CodeReference{code, *column};
}

std::optional<QString> CodeReplacementTable::lookUp(std::span<const CodeReplacementTable> tables, const QString& code,
                                                    qint64 column)
{
    for (const auto& table : tables) {
        if (table.entries.isEmpty())
            continue;
        if (auto value = table.replacement(code, column))
            return value;
    }
    return std::nullopt;
}

std::optional<QString> CodeReplacementTable::tokenValue(std::span<const CodeReplacementTable> tables,
                                                        const QString& tableName, const QString& codeReference)
{
    const auto reference = parseCodeReference(codeReference);
    if (!reference)
        return std::nullopt;
    for (const auto& table : tables) {
        if (table.name && *table.name == tableName)
            return table.replacement(reference->code, reference->column);
    }
    return std::nullopt;
}

QString CodeReplacementTable::expandTemplateTokens(const QString& text, std::span<const CodeReplacementTable> tables)
{
    if (tables.empty())
        return text;
    static const QRegularExpression pattern =
        TemplatePattern::compile(QStringLiteral(R"(\{CodeReplacement:([^:{}]+):([^{}]+)\})"));
    const auto found = TemplatePattern::matches(pattern, text);
    QString result = text;
    for (auto it = found.crbegin(); it != found.crend(); ++it) {
        if (const auto value = tokenValue(tables, it->captured(1), it->captured(2)))
            result.replace(it->capturedStart(), it->capturedLength(), *value);
    }
    return result;
}

QString CodeReplacementTable::expandInlineCodes(const QString& text, std::span<const CodeReplacementTable> tables,
                                                const QString& delimiter)
{
    if (tables.empty() || delimiter.isEmpty())
        return text;
    const auto source = CodeReplacementFile::inlinePattern(delimiter);
    if (!source)
        return text;
    const QRegularExpression pattern = TemplatePattern::compile(*source);
    if (!pattern.isValid())
        return text;
    const auto found = TemplatePattern::matches(pattern, text);
    QString result = text;
    for (auto it = found.crbegin(); it != found.crend(); ++it) {
        const auto column = it->hasCaptured(2) ? TemplateText::parseInteger(it->captured(2)) : std::nullopt;
        if (const auto value = lookUp(tables, it->captured(1), column.value_or(1)))
            result.replace(it->capturedStart(), it->capturedLength(), *value);
    }
    return result;
}

} // namespace kestrum
