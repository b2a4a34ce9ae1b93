#include "Kestrum/templates/TemplateStringUtilities.h"

#include "Kestrum/templates/TemplateSequence.h"

#include <QStringView>
#include <QTextBoundaryFinder>

#include <optional>

namespace kestrum::TemplateStringUtilities {

namespace {

constexpr qsizetype maximumComponentBytes = 255;

bool isBlank(char32_t c)
{
    return c == U'\t' || QChar::category(c) == QChar::Separator_Space;
}

// Trims blanks (tabs and space separators), keeping line breaks.
QStringView trimmedBlanks(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text[begin].unicode()))
        ++begin;
    while (end > begin && isBlank(text[end - 1].unicode()))
        --end;
    return text.sliced(begin, end - begin);
}

bool isReplacedInPathComponent(char32_t c)
{
    if (c == U'/' || c == U':')
        return true;
    const auto category = QChar::category(c);
    return category == QChar::Other_Control || category == QChar::Other_Format;
}

// The longest prefix of at most `maxBytes` bytes of UTF-8 that ends on a
// grapheme boundary.
QString cappedToUtf8Bytes(const QString& text, qsizetype maxBytes)
{
    if (text.toUtf8().size() <= maxBytes)
        return text;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype best = 0;
    qsizetype bytes = 0;
    qsizetype previous = 0;
    while (true) {
        const qsizetype next = finder.toNextBoundary();
        if (next < 0)
            break;
        bytes += QStringView(text).sliced(previous, next - previous).toUtf8().size();
        if (bytes > maxBytes)
            break;
        best = next;
        previous = next;
    }
    return text.left(best);
}

bool isCharacterBoundary(const QString& text, qsizetype offset)
{
    if (offset <= 0 || offset >= text.size())
        return true;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    finder.setPosition(offset);
    return finder.isAtBoundary();
}

// Reads an optional sign and one or more ASCII digits, nothing else, within
// the 64-bit range.
std::optional<qint64> decimalInteger(QStringView text)
{
    qsizetype i = 0;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    if (i == text.size())
        return std::nullopt;
    for (qsizetype k = i; k < text.size(); ++k) {
        if (text[k] < u'0' || text[k] > u'9')
            return std::nullopt;
    }
    bool ok = false;
    const qint64 value = text.toLongLong(&ok, 10);
    if (!ok)
        return std::nullopt;
    return value;
}

} // namespace

QString sanitizePathComponent(const QString& text)
{
    const QString trimmed = text.trimmed();
    QString result;
    result.reserve(trimmed.size());
    bool inRun = false;
    for (const char32_t c : QStringView(trimmed).toUcs4()) {
        if (isReplacedInPathComponent(c)) {
            if (!inRun)
                result += u'-';
            inRun = true;
            continue;
        }
        inRun = false;
        result += QString::fromUcs4(&c, 1);
    }

    qsizetype start = 0;
    while (start < result.size() && (result[start] == u'.' || result[start].isSpace()))
        ++start;
    result.remove(0, start);
    if (result.isEmpty())
        return QStringLiteral("_");
    return cappedToUtf8Bytes(result, maximumComponentBytes);
}

qsizetype tokenInsertionOffset(const QString& text, qsizetype cursor)
{
    if (text.isEmpty())
        return 0;
    const qsizetype clamped = qBound<qsizetype>(0, cursor, text.size());
    if (!isCharacterBoundary(text, clamped))
        return clamped;
    for (qsizetype i = clamped - 1; i >= 0; --i) {
        if (text[i] == u'}')
            return clamped;
        if (text[i] == u'{') {
            for (qsizetype k = clamped; k < text.size(); ++k) {
                if (text[k] == u'}')
                    return k + 1;
                if (text[k] == u'{')
                    return clamped;
            }
            return text.size();
        }
    }
    return clamped;
}

TokenInsertion insertToken(const QString& token, const QString& text, qsizetype cursor)
{
    const qsizetype offset = tokenInsertionOffset(text, cursor);
    QString result = text;
    if (isCharacterBoundary(text, offset))
        result.insert(offset, token);
    else
        result.append(token);
    return TokenInsertion{result, offset + token.size()};
}

TemplateSequence parseInteger(const QString& text)
{
    const QStringView trimmed = trimmedBlanks(text);
    if (trimmed.isEmpty())
        return TemplateSequence(1, 1);
    const auto value = decimalInteger(trimmed);
    if (!value || *value < 0)
        return TemplateSequence(1, 1);
    return TemplateSequence(*value, trimmed.size() < 2 ? 1 : trimmed.size());
}

bool isInteger(const QString& text)
{
    const QStringView trimmed = trimmedBlanks(text);
    if (trimmed.isEmpty())
        return false;
    for (const char32_t c : trimmed.toUcs4()) {
        if (!QChar::isNumber(c))
            return false;
    }
    const auto value = decimalInteger(trimmed);
    return value && trimmed[0] != u'+' && trimmed[0] != u'-';
}

} // namespace kestrum::TemplateStringUtilities
