#include "Kestrum/templates/VariableModifiers.h"

#include "Kestrum/templates/TemplateText.h"

#include <QStringList>

#include <algorithm>
#include <limits>

namespace kestrum {

namespace {

using Operation = VariableModifiers::Operation;
using Kind = Operation::Kind;

// Reads quoted arguments: a double quote, characters with backslash escapes,
// a closing double quote.
class ModifierArgumentScanner {
public:
    explicit ModifierArgumentScanner(QStringView text) : text_(text) {}

    void skipWhitespace()
    {
        while (position_ < text_.size() && text_[position_].isSpace())
            ++position_;
    }

    std::optional<QString> quotedText()
    {
        skipWhitespace();
        if (position_ >= text_.size() || text_[position_] != u'"')
            return std::nullopt;
        qsizetype i = position_ + 1;
        QString result;
        while (i < text_.size()) {
            const QChar c = text_[i];
            if (c == u'\\') {
                if (i + 1 >= text_.size())
                    return std::nullopt;
                result.append(text_[i + 1]);
                i += 2;
                continue;
            }
            if (c == u'"') {
                position_ = i + 1;
                return result;
            }
            result.append(c);
            ++i;
        }
        return std::nullopt;
    }

private:
    QStringView text_;
    qsizetype position_ = 0;
};

// A count that parses and is at least `minimum`.
std::optional<qint64> countAtLeast(QStringView text, qint64 minimum)
{
    const auto n = TemplateText::parseInteger(text);
    if (!n || *n < minimum)
        return std::nullopt;
    return n;
}

// Splits at the first `separator`, drops empty pieces, and reads exactly two
// integers.
std::optional<std::pair<qint64, qint64>> integerPair(QStringView text, QChar separator)
{
    const qsizetype at = text.indexOf(separator);
    if (at < 0)
        return std::nullopt;
    QList<QStringView> pieces;
    for (const QStringView piece : {text.first(at), text.sliced(at + 1)}) {
        if (!piece.isEmpty())
            pieces.append(piece);
    }
    if (pieces.size() != 2)
        return std::nullopt;
    const auto a = TemplateText::parseInteger(pieces[0]);
    const auto b = TemplateText::parseInteger(pieces[1]);
    if (!a || !b)
        return std::nullopt;
    return std::pair{*a, *b};
}

QString quoted(const QString& text)
{
    QString escaped = text;
    escaped.replace(u'\\', QStringLiteral("\\\\"));
    escaped.replace(u'"', QStringLiteral("\\\""));
    return u'"' + escaped + u'"';
}

QString joined(const QStringList& characters, qsizetype from, qsizetype to)
{
    QString result;
    for (qsizetype i = from; i < to; ++i)
        result += characters[i];
    return result;
}

qsizetype clampedCount(qint64 n)
{
    return qsizetype(std::clamp<qint64>(n, 0, std::numeric_limits<qsizetype>::max()));
}

constexpr qint64 minimumInteger = std::numeric_limits<qint64>::min();

// The pipe-form spellings that parse() reads and tokenText() writes.
struct CountForm {
    QLatin1String prefix; // followed by a count from 1 to `maximum`
    Kind kind;
    qint64 maximum;
};
constexpr qint64 anyCount = std::numeric_limits<qint64>::max();
const CountForm countForms[] = {
    {QLatin1String("first:"), Kind::first, anyCount},        {QLatin1String("last:"), Kind::last, anyCount},
    {QLatin1String("from:"), Kind::from, anyCount},          {QLatin1String("drop first:"), Kind::dropFirst, anyCount},
    {QLatin1String("drop last:"), Kind::dropLast, anyCount}, {QLatin1String("pad:"), Kind::pad, 999},
};

struct WordForm {
    QLatin1String word;
    Kind kind;
};
const WordForm wordForms[] = {
    {QLatin1String("lower"), Kind::lower},
    {QLatin1String("upper"), Kind::upper},
    {QLatin1String("title"), Kind::title},
};

// Colon parts: ":" separates, except after a part that reads "tr", whose
// argument is the whole rest; a trailing empty part is dropped.
QStringList splitColonParts(const QString& text)
{
    QStringList parts;
    QString current;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u':') {
            current.append(text[i]);
            continue;
        }
        const bool translation = current.compare(QLatin1String("tr"), Qt::CaseInsensitive) == 0;
        parts.append(current);
        current.clear();
        if (translation) {
            current = text.sliced(i + 1);
            break;
        }
    }
    if (!current.isEmpty())
        parts.append(current);
    return parts;
}

bool isRangeText(const QString& part)
{
    if (!part.contains(u','))
        return TemplateText::parseInteger(part).has_value();
    return integerPair(part, u',').has_value();
}

// "find/replacement" with backslash escapes; nothing for an empty find.
std::optional<Operation> parseTranslation(const QString& text)
{
    QString find;
    QString replacement;
    bool inReplacement = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        QChar c = text[i];
        if (c == u'\\') {
            if (i + 1 < text.size())
                c = text[++i];
        } else if (c == u'/' && !inReplacement) {
            inReplacement = true;
            continue;
        }
        (inReplacement ? replacement : find).append(c);
    }
    if (find.isEmpty())
        return std::nullopt;
    return Operation::replacing(find, replacement);
}

// The operations of a range part, single-operation ranges only; nothing when
// the part maps to no operation.
std::optional<std::vector<Operation>> rangeOperations(const QString& part)
{
    if (!part.contains(u',')) {
        const auto n = TemplateText::parseInteger(part);
        if (!n || *n == 0 || *n == minimumInteger)
            return std::nullopt;
        return std::vector{*n > 0 ? Operation::dropFirst(*n) : Operation::last(-*n)};
    }
    const auto pair = integerPair(part, u',');
    if (!pair)
        return std::nullopt;
    const auto [a, b] = *pair;
    if (a == minimumInteger || b == minimumInteger)
        return std::nullopt;
    if (a == 0 && b > 0)
        return std::vector{Operation::first(b)};
    if (a == 0 && b < 0)
        return std::vector{Operation::dropLast(-b)};
    if (a > 0 && b > 0) {
        if (a > std::numeric_limits<qint64>::max() - b)
            return std::nullopt;
        return std::vector{Operation::chars(a + 1, a + b)};
    }
    if (a < 0 && b > 0 && a + b == 0)
        return std::vector{Operation::last(b)};
    return std::nullopt;
}

// The further two-operation readings of a well-formed range part.
std::optional<std::vector<Operation>> extendedRangeOperations(const QString& part)
{
    if (auto single = rangeOperations(part))
        return single;
    if (!part.contains(u',')) {
        if (TemplateText::parseInteger(part) == 0)
            return std::vector<Operation>{};
        return std::nullopt;
    }
    const auto pair = integerPair(part, u',');
    if (!pair)
        return std::nullopt;
    const auto [a, b] = *pair;
    if (a == minimumInteger || b == minimumInteger)
        return std::nullopt;
    if (a > 0 && b < 0)
        return std::vector{Operation::dropFirst(a), Operation::dropLast(-b)};
    if (a < 0 && b < 0)
        return std::vector{Operation::last(-a), Operation::dropLast(-b)};
    if (a < 0 && b > 0 && a + b != 0)
        return std::vector{Operation::last(-a), Operation::first(b)};
    return std::nullopt;
}

// The parts after the range: case and translation operations.
bool appendFollowingParts(const QStringList& parts, std::vector<Operation>& operations)
{
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QString& part = parts[i];
        if (part.compare(QLatin1String("uc"), Qt::CaseInsensitive) == 0) {
            operations.push_back(Operation::toUpper());
        } else if (part.compare(QLatin1String("lc"), Qt::CaseInsensitive) == 0) {
            operations.push_back(Operation::toLower());
        } else if (part.compare(QLatin1String("pc"), Qt::CaseInsensitive) == 0) {
            operations.push_back(Operation::toTitle());
        } else if (part.compare(QLatin1String("tr"), Qt::CaseInsensitive) == 0) {
            if (i + 1 >= parts.size())
                return false;
            const auto translation = parseTranslation(parts[++i]);
            if (!translation)
                return false;
            operations.push_back(*translation);
        } else {
            return false;
        }
    }
    return true;
}

} // namespace

std::optional<Operation> Operation::parse(const QString& token)
{
    for (const auto& form : countForms) {
        if (!token.startsWith(form.prefix))
            continue;
        const auto n = countAtLeast(QStringView(token).sliced(form.prefix.size()), 1);
        if (!n || *n > form.maximum)
            return std::nullopt;
        return Operation{form.kind, *n, 0, {}, {}};
    }
    if (token.startsWith(QLatin1String("chars:"))) {
        const auto pair = integerPair(QStringView(token).sliced(6), u'-');
        if (!pair || pair->first < 1 || pair->second < pair->first)
            return std::nullopt;
        return chars(pair->first, pair->second);
    }
    for (const auto& form : wordForms) {
        if (token == form.word)
            return Operation{form.kind, 0, 0, {}, {}};
    }
    if (token.startsWith(QLatin1String("replace:"))) {
        ModifierArgumentScanner scanner(QStringView(token).sliced(8));
        const auto find = scanner.quotedText();
        if (!find)
            return std::nullopt;
        const auto by = scanner.quotedText();
        if (!by)
            return std::nullopt;
        return replacing(*find, *by);
    }
    for (const auto prefix : {QLatin1String("unknown:"), QLatin1String("default:")}) {
        if (!token.startsWith(prefix))
            continue;
        ModifierArgumentScanner scanner(QStringView(token).sliced(prefix.size()));
        const auto fallback = scanner.quotedText();
        if (!fallback)
            return std::nullopt;
        return unknown(*fallback);
    }
    return std::nullopt;
}

QString Operation::apply(const QString& value) const
{
    switch (kind) {
    case Kind::replace:
        if (text.isEmpty())
            return value;
        return QString(value).replace(text, replacement, Qt::CaseSensitive);
    case Kind::unknownReplacement:
        return isUnknownValue(value) ? text : value;
    case Kind::lower:
        return value.toLower();
    case Kind::upper:
        return value.toUpper();
    case Kind::title: {
        if (value.isEmpty())
            return value;
        const QString lowered = value.toLower();
        const QStringList characters = TemplateText::characters(lowered);
        return characters.first().toUpper() + joined(characters, 1, characters.size());
    }
    default:
        break;
    }

    const QStringList characters = TemplateText::characters(value);
    const qsizetype size = characters.size();
    const qsizetype n = clampedCount(count);
    switch (kind) {
    case Kind::first:
        return joined(characters, 0, std::min(n, size));
    case Kind::last:
        return joined(characters, size - std::min(n, size), size);
    case Kind::from: {
        const qsizetype start = clampedCount(count - 1);
        return start < size ? joined(characters, start, size) : QString();
    }
    case Kind::chars: {
        const qsizetype start = clampedCount(count - 1);
        const qsizetype stop = std::min(size, clampedCount(end));
        return start < stop ? joined(characters, start, stop) : QString();
    }
    case Kind::dropFirst:
        return n >= size ? QString() : joined(characters, n, size);
    case Kind::dropLast:
        return joined(characters, 0, std::max<qsizetype>(size - n, 0));
    case Kind::pad:
        if (count < 1 || count > 999 || size >= count || isUnknownValue(value))
            return value;
        return QString(qsizetype(count) - size, u'0') + value;
    default:
        return value;
    }
}

QString Operation::tokenText() const
{
    for (const auto& form : countForms) {
        if (kind == form.kind)
            return form.prefix + QString::number(count);
    }
    for (const auto& form : wordForms) {
        if (kind == form.kind)
            return form.word;
    }
    switch (kind) {
    case Kind::chars:
        return QStringLiteral("chars:%1-%2").arg(count).arg(end);
    case Kind::replace:
        return QStringLiteral("replace:") + quoted(text) + u' ' + quoted(replacement);
    case Kind::unknownReplacement:
        return QStringLiteral("unknown:") + quoted(text);
    default:
        return {};
    }
}

std::optional<VariableModifiers> VariableModifiers::parse(const QString& text)
{
    VariableModifiers chain;
    for (const QString& piece : text.split(u'|')) {
        const QString token = TemplateText::trimmedBlanks(piece);
        if (token.isEmpty())
            continue;
        auto operation = Operation::parse(token);
        if (!operation)
            return std::nullopt;
        chain.operations.push_back(std::move(*operation));
    }
    if (chain.operations.empty())
        return std::nullopt;
    return chain;
}

std::optional<VariableModifiers> VariableModifiers::parseColonForm(const QString& text)
{
    const QStringList parts = splitColonParts(text);
    if (parts.isEmpty())
        return std::nullopt;
    VariableModifiers chain;
    if (auto range = rangeOperations(parts.first()))
        chain.operations = std::move(*range);
    else if (!(isRangeText(parts.first()) && parts.first() == QLatin1String("0")))
        return std::nullopt;
    if (!appendFollowingParts(parts, chain.operations))
        return std::nullopt;
    return chain;
}

std::optional<VariableModifiers> VariableModifiers::parseColonFormExtended(const QString& text)
{
    if (auto chain = parseColonForm(text))
        return chain;
    const QStringList parts = splitColonParts(text);
    if (parts.isEmpty() || !isRangeText(parts.first()))
        return std::nullopt;
    auto range = extendedRangeOperations(parts.first());
    if (!range)
        return std::nullopt;
    VariableModifiers chain{std::move(*range)};
    if (!appendFollowingParts(parts, chain.operations) || chain.operations.empty())
        return std::nullopt;
    return chain;
}

QString VariableModifiers::apply(const QString& value) const
{
    QString result = value;
    for (const auto& operation : operations)
        result = operation.apply(result);
    return result;
}

bool VariableModifiers::isUnknownValue(const QString& value)
{
    const QString trimmed = TemplateText::trimmedWhitespace(value);
    return trimmed.isEmpty() || trimmed.compare(QLatin1String("Unknown"), Qt::CaseInsensitive) == 0;
}

std::optional<QString> VariableModifiers::unknownReplacementText() const
{
    const auto it = std::find_if(operations.begin(), operations.end(),
                                 [](const Operation& o) { return o.kind == Kind::unknownReplacement; });
    if (it == operations.end())
        return std::nullopt;
    QString result = it->text;
    for (auto next = it + 1; next != operations.end(); ++next)
        result = next->apply(result);
    return result;
}

QString VariableModifiers::tokenText() const
{
    QStringList texts;
    for (const auto& operation : operations)
        texts.append(operation.tokenText());
    return texts.join(QStringLiteral(" | "));
}

QString VariableModifiers::variableToken(const QString& name, const VariableModifiers& modifiers)
{
    if (modifiers.operations.empty())
        return u'{' + name + u'}';
    return u'{' + name + QStringLiteral(" | ") + modifiers.tokenText() + u'}';
}

} // namespace kestrum
