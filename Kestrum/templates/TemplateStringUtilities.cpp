#include "Kestrum/templates/TemplateStringUtilities.h"

#include "Kestrum/templates/TemplateSequence.h"
#include "Kestrum/templates/TemplateText.h"

#include <QStringView>
#include <QTextBoundaryFinder>

#include <optional>

namespace kestrum::TemplateStringUtilities {

namespace {

constexpr qsizetype maximumComponentBytes = 255;

bool isReplacedInPathComponent(char32_t c)
{
    if (c == U'/' || c == U':')
        return true;
    const auto category = QChar::category(c);
    return category == QChar::Other_Control || category == QChar::Other_Format;
}

// The longest prefix of at most `maxBytes` bytes of UTF-8 that ends on a
// grapheme boundary, or on a code-point boundary when the first grapheme
// alone is longer.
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
    if (best > 0)
        return text.left(best);
    // The first character alone is longer than the cap (a letter under
    // hundreds of combining marks): cut it between code points instead of
    // leaving nothing.
    bytes = 0;
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype length = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        bytes += QStringView(text).sliced(i, length).toUtf8().size();
        if (bytes > maxBytes)
            return text.left(i);
        i += length;
    }
    return text;
}

bool isCharacterBoundary(const QString& text, qsizetype offset)
{
    if (offset <= 0 || offset >= text.size())
        return true;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    finder.setPosition(offset);
    return finder.isAtBoundary();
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
    const QString trimmed = TemplateText::trimmedBlanks(text);
    if (trimmed.isEmpty())
        return TemplateSequence(1, 1);
    const auto value = TemplateText::parseInteger(trimmed);
    if (!value || *value < 0)
        return TemplateSequence(1, 1);
    return TemplateSequence(*value, trimmed.size() < 2 ? 1 : trimmed.size());
}

bool isInteger(const QString& text)
{
    // parseInteger() takes ASCII digits only; a sign is not typed here.
    const QString trimmed = TemplateText::trimmedBlanks(text);
    return TemplateText::parseInteger(trimmed) && trimmed[0] != u'+' && trimmed[0] != u'-';
}

} // namespace kestrum::TemplateStringUtilities
