// Expanding a code while the user types in a text field.

#include "Kestrum/templates/CodeReplacementTable.h"

#include "Kestrum/templates/TemplateRenderOptions.h"
#include "Kestrum/templates/TemplateRenderer.h"
#include "Kestrum/templates/TemplateSubject.h"

namespace kestrum {

namespace {

struct Completed {
    qsizetype start = 0; // where the opening delimiter begins
    qsizetype end = 0;   // end of the range to replace
    CodeReplacementTable::CodeReference reference;
};

// Start of the last occurrence of `needle` lying wholly inside `haystack`,
// or -1 (a plain backward search, no case folding).
qsizetype lastOccurrence(QStringView haystack, QStringView needle)
{
    for (qsizetype at = haystack.size() - needle.size(); at >= 0; --at) {
        if (haystack.sliced(at, needle.size()) == needle)
            return at;
    }
    return -1;
}

// A code reference between two delimiters that ends at the cursor.
std::optional<Completed> closedCode(const QString& text, qsizetype cursor, const QString& delimiter)
{
    const QStringView before = QStringView(text).first(cursor);
    if (!before.endsWith(delimiter))
        return std::nullopt;
    const qsizetype closing = cursor - delimiter.size();
    if (closing < 0)
        return std::nullopt;
    const qsizetype opening = lastOccurrence(before.first(closing), delimiter);
    if (opening < 0)
        return std::nullopt;
    const qsizetype codeStart = opening + delimiter.size();
    auto reference = CodeReplacementTable::parseCodeReference(text.sliced(codeStart, closing - codeStart));
    if (!reference)
        return std::nullopt;
    return Completed{opening, cursor, std::move(*reference)};
}

// An opening delimiter and a code reference, ended by the terminator just
// typed before the cursor.
std::optional<Completed> openCode(const QString& text, qsizetype cursor, const QString& delimiter,
                                  const QString& terminators)
{
    if (cursor < 1)
        return std::nullopt;
    const QChar terminator = text[cursor - 1];
    if (!terminators.contains(terminator))
        return std::nullopt;
    const qsizetype opening = lastOccurrence(QStringView(text).first(cursor - 1), delimiter);
    if (opening < 0)
        return std::nullopt;
    const qsizetype codeStart = opening + delimiter.size();
    auto reference = CodeReplacementTable::parseCodeReference(text.sliced(codeStart, cursor - 1 - codeStart));
    if (!reference)
        return std::nullopt;
    return Completed{opening, terminator == u' ' ? cursor : cursor - 1, std::move(*reference)};
}

} // namespace

std::optional<QString> CodeReplacementTable::expandAtCursor(
    const QString& text, std::optional<Selection> selection, std::span<const CodeReplacementTable> tables,
    const QString& delimiter, bool closingDelimiterRequired, bool trailingSpace, const QString& terminators,
    const TemplateSubject* subject, const TemplateRenderOptions& options, const TemplateRenderer& renderer)
{
    if (tables.empty() || delimiter.isEmpty())
        return std::nullopt;
    const qsizetype cursor = selection ? selection->end : text.size();
    if (cursor < 0 || cursor > text.size())
        return std::nullopt;

    auto completed = closedCode(text, cursor, delimiter);
    if (!completed && !closingDelimiterRequired)
        completed = openCode(text, cursor, delimiter, terminators);
    if (!completed)
        return std::nullopt;

    QString code = completed->reference.code;
    if (subject && code.contains(u'{'))
        code = TemplateRenderer::substitute(code, renderer.variableValues(*subject, options), options);
    auto value = lookUp(tables, code, completed->reference.column);
    if (!value)
        return std::nullopt;
    if (trailingSpace)
        value->append(u' ');
    QString result = text;
    result.replace(completed->start, completed->end - completed->start, *value);
    return result;
}

} // namespace kestrum
