#include "Kestrum/metadata/IPTCTextOperation.h"

#include "Kestrum/core/CanonicalText.h"
#include "Kestrum/core/TextCompare.h"
#include "Kestrum/metadata/IPTCCore.h"
#include "Kestrum/metadata/IPTCTextSearch.h"

#include <algorithm>

namespace kestrum {

namespace {

bool isWordCharacter(char32_t codePoint)
{
    return codePoint == 0x200C || codePoint == 0x200D || isAlphanumeric(codePoint) ||
           QChar::category(codePoint) == QChar::Punctuation_Connector;
}

// The code point that ends just before `offset`.
char32_t codePointBefore(QStringView text, qsizetype offset)
{
    const QChar last = text[offset - 1];
    if (last.isLowSurrogate() && offset >= 2 && text[offset - 2].isHighSurrogate())
        return QChar::surrogateToUcs4(text[offset - 2], last);
    return last.unicode();
}

// The code point that starts at `offset`.
char32_t codePointAt(QStringView text, qsizetype offset)
{
    const QChar first = text[offset];
    if (first.isHighSurrogate() && offset + 1 < text.size() && text[offset + 1].isLowSurrogate())
        return QChar::surrogateToUcs4(first, text[offset + 1]);
    return first.unicode();
}

// Language tags in ascending order of their Unicode scalar values.
QStringList sortedTags(const QHash<QString, QString>& variants)
{
    QStringList tags = variants.keys();
    std::sort(tags.begin(), tags.end(), [](const QString& a, const QString& b) { return a.toUcs4() < b.toUcs4(); });
    return tags;
}

// The pieces of IPTCCore that each field names.
std::optional<QString>* plainText(IPTCCore& core, IPTCTextField field)
{
    switch (field) {
    case IPTCTextField::headline:
        return &core.headline;
    case IPTCTextField::creatorJobTitle:
        return &core.creatorJobTitle;
    case IPTCTextField::creditLine:
        return &core.creditLine;
    case IPTCTextField::source:
        return &core.source;
    case IPTCTextField::instructions:
        return &core.instructions;
    case IPTCTextField::descriptionWriter:
        return &core.descriptionWriter;
    case IPTCTextField::city:
        return &core.city;
    case IPTCTextField::provinceState:
        return &core.provinceState;
    case IPTCTextField::country:
        return &core.country;
    case IPTCTextField::sublocation:
        return &core.sublocation;
    default:
        return nullptr;
    }
}

std::optional<AltLang>* languageAlternative(IPTCCore& core, IPTCTextField field)
{
    switch (field) {
    case IPTCTextField::caption:
        return &core.description;
    case IPTCTextField::title:
        return &core.title;
    case IPTCTextField::altText:
        return &core.altTextAccessibility;
    case IPTCTextField::extendedDescription:
        return &core.extendedDescriptionAccessibility;
    case IPTCTextField::copyright:
        return &core.copyrightNotice;
    case IPTCTextField::usageTerms:
        return &core.usageTerms;
    default:
        return nullptr;
    }
}

std::optional<QString>* contactText(ContactInfo& contact, IPTCTextField field)
{
    switch (field) {
    case IPTCTextField::contactEmail:
        return &contact.emailWork;
    case IPTCTextField::contactPhone:
        return &contact.phoneWork;
    case IPTCTextField::contactWebsite:
        return &contact.webUrl;
    case IPTCTextField::contactAddress:
        return &contact.address;
    case IPTCTextField::contactCity:
        return &contact.city;
    case IPTCTextField::contactState:
        return &contact.region;
    case IPTCTextField::contactPostalCode:
        return &contact.postalCode;
    case IPTCTextField::contactCountry:
        return &contact.country;
    default:
        return nullptr;
    }
}

} // namespace

IPTCCore IPTCTextOperation::applyToIPTCCore(const IPTCCore& core, const QSet<IPTCTextField>& fields,
                                            std::vector<IPTCTextChange>& changes) const
{
    IPTCCore result = core;
    // Runs the per-text step on `text` and stores a change.
    const auto replaceIn = [&](QString& text, IPTCTextField field, const std::optional<QString>& language) {
        if (std::optional<IPTCTextChange> change = replaceText(text, field, language)) {
            text = change->after;
            changes.push_back(std::move(*change));
        }
    };

    for (const IPTCTextField field : allIPTCTextFields()) {
        if (!fields.contains(field))
            continue;
        if (std::optional<QString>* text = plainText(result, field)) {
            if (*text)
                replaceIn(**text, field, std::nullopt);
        } else if (std::optional<AltLang>* alternative = languageAlternative(result, field)) {
            if (!*alternative)
                continue;
            AltLang& value = **alternative;
            if (value.defaultValue)
                replaceIn(*value.defaultValue, field, QStringLiteral("x-default"));
            if (value.languageVariants) {
                for (const QString& tag : sortedTags(*value.languageVariants))
                    replaceIn((*value.languageVariants)[tag], field, tag);
            }
        } else if (result.creatorContactInfo) {
            std::optional<QString>* text = contactText(*result.creatorContactInfo, field);
            if (text && *text)
                replaceIn(**text, field, std::nullopt);
        }
    }
    return result;
}

std::optional<IPTCTextChange> IPTCTextOperation::replaceText(const QString& text, IPTCTextField field,
                                                             const std::optional<QString>& language) const
{
    const IPTCTextReplacement& request = std::get<Replace>(case_).replacement;
    if (request.find.isEmpty() || text.isEmpty())
        return std::nullopt;

    const IPTCTextSearch search(text, request.find, request.matchCase);
    std::vector<IPTCTextRange> matches;
    qsizetype cursor = 0;
    while (cursor < text.size()) {
        const std::optional<IPTCTextRange> match = search.find(cursor);
        if (!match)
            break;
        const bool rejected =
            (request.wholeWords && !isWholeWordMatch(text, *match)) ||
            canonicallyEqual(text.sliced(match->start, match->end - match->start), request.replacement);
        if (!rejected)
            matches.push_back(*match);
        cursor = match->end;
    }
    if (matches.empty())
        return std::nullopt;

    QString after;
    std::vector<IPTCTextRange> afterRanges;
    afterRanges.reserve(matches.size());
    cursor = 0;
    for (const IPTCTextRange& match : matches) {
        after += QStringView(text).sliced(cursor, match.start - cursor);
        const qsizetype start = after.size();
        after += request.replacement;
        afterRanges.push_back({start, start + request.replacement.size()});
        cursor = match.end;
    }
    after += QStringView(text).sliced(cursor);
    if (canonicallyEqual(after, text))
        return std::nullopt;

    return IPTCTextChange{field, language, text, after, std::move(matches), std::move(afterRanges)};
}

bool IPTCTextOperation::isWholeWordMatch(QStringView text, IPTCTextRange range)
{
    if (range.start < 0 || range.start > range.end || range.end > text.size())
        return false;
    const bool startsWord = range.start == 0 || !isWordCharacter(codePointBefore(text, range.start));
    const bool endsWord = range.end >= text.size() || !isWordCharacter(codePointAt(text, range.end));
    return startsWord && endsWord;
}

} // namespace kestrum
