#include "Kestrum/metadata/IPTCTextSearch.h"

#include <QList>
#include <QTextBoundaryFinder>

namespace kestrum {

namespace {

qsizetype codePointCount(const QString& text)
{
    qsizetype count = 0;
    for (const QChar c : text)
        count += c.isLowSurrogate() ? 0 : 1;
    return count;
}

// Full case folding from Qt's locale-independent case mappings: the simple
// folding of each code point, except where upper or lower casing expands
// it ("ß" -> "ss", "ﬁ" -> "fi", "İ" -> "i̇"), which full folding does too.
QString fullCaseFold(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const char32_t codePoint : text.toUcs4()) {
        const QString single = QString::fromUcs4(&codePoint, 1);
        const QString simple = single.toCaseFolded();
        const QString upper = simple.toUpper();
        if (codePointCount(upper) > 1) {
            out += upper.toLower();
            continue;
        }
        const QString lower = single.toLower();
        out += codePointCount(lower) > 1 ? lower : simple;
    }
    return out;
}

QString foldCharacter(const QString& character, bool matchCase)
{
    const QString decomposed = character.normalized(QString::NormalizationForm_D);
    if (matchCase)
        return decomposed;
    return fullCaseFold(decomposed).normalized(QString::NormalizationForm_D);
}

} // namespace

IPTCTextSearch::IPTCTextSearch(const QString& text, const QString& pattern, bool matchCase)
    : pattern_(foldCharacter(pattern, matchCase)), foldedOffsets_(size_t(text.size()) + 1, -1)
{
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = characters.toNextBoundary();
        if (end <= start)
            end = text.size();
        foldedOffsets_[size_t(start)] = folded_.size();
        textOffsets_.resize(size_t(folded_.size()) + 1, -1);
        textOffsets_[size_t(folded_.size())] = start;
        folded_ += foldCharacter(text.sliced(start, end - start), matchCase);
        start = end;
    }
    foldedOffsets_[size_t(text.size())] = folded_.size();
    textOffsets_.resize(size_t(folded_.size()) + 1, -1);
    textOffsets_[size_t(folded_.size())] = text.size();
}

std::optional<IPTCTextRange> IPTCTextSearch::find(qsizetype from) const
{
    if (pattern_.isEmpty() || from < 0)
        return std::nullopt;
    // Start at the first character that begins at or after `from`.
    while (from < qsizetype(foldedOffsets_.size()) && foldedOffsets_[size_t(from)] < 0)
        ++from;
    if (from >= qsizetype(foldedOffsets_.size()))
        return std::nullopt;
    qsizetype position = foldedOffsets_[size_t(from)];
    while ((position = folded_.indexOf(pattern_, position)) >= 0) {
        const qsizetype end = position + pattern_.size();
        const qsizetype textStart = textOffsets_[size_t(position)];
        const qsizetype textEnd = textOffsets_[size_t(end)];
        if (textStart >= 0 && textEnd >= 0)
            return IPTCTextRange{textStart, textEnd};
        ++position;
    }
    return std::nullopt;
}

} // namespace kestrum
