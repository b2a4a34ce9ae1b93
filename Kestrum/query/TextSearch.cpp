#include "Kestrum/query/TextSearch.h"

#include "Kestrum/sessionmodel/SessionCullable.h"

namespace kestrum {

namespace {

using SearchTexts = std::vector<QString>;

void appendSearchText(SearchTexts& texts, const std::optional<QString>& text)
{
    if (text)
        texts.push_back(*text);
}

void appendSearchText(SearchTexts& texts, const std::optional<AltLang>& text)
{
    if (text)
        appendSearchText(texts, text->defaultValue);
}

void appendSearchTexts(SearchTexts& texts, const std::optional<std::vector<QString>>& list)
{
    if (list)
        texts.insert(texts.end(), list->begin(), list->end());
}

// The IPTC texts of one field (title to organizationNames, or all of them
// for searchableIPTC).
SearchTexts iptcSearchTexts(const XMPPayload& payload, SearchField field)
{
    const IPTCCore& core = payload.iptcCore;
    const IPTCExtension& extension = payload.iptcExtension;
    SearchTexts texts;
    switch (field) {
    case SearchField::title:
        appendSearchText(texts, core.title);
        break;
    case SearchField::caption:
        appendSearchText(texts, core.description);
        break;
    case SearchField::headline:
        appendSearchText(texts, core.headline);
        break;
    case SearchField::keywords:
        appendSearchTexts(texts, core.keywords);
        break;
    case SearchField::altText:
        appendSearchText(texts, core.altTextAccessibility);
        break;
    case SearchField::extendedDescription:
        appendSearchText(texts, core.extendedDescriptionAccessibility);
        break;
    case SearchField::creator:
        appendSearchTexts(texts, core.creatorNames);
        break;
    case SearchField::creatorJobTitle:
        appendSearchText(texts, core.creatorJobTitle);
        break;
    case SearchField::copyright:
        appendSearchText(texts, core.copyrightNotice);
        break;
    case SearchField::creditLine:
        appendSearchText(texts, core.creditLine);
        break;
    case SearchField::source:
        appendSearchText(texts, core.source);
        break;
    case SearchField::usageTerms:
        appendSearchText(texts, core.usageTerms);
        break;
    case SearchField::instructions:
        appendSearchText(texts, core.instructions);
        break;
    case SearchField::jobId:
        appendSearchText(texts, core.jobId);
        break;
    case SearchField::descriptionWriter:
        appendSearchText(texts, core.descriptionWriter);
        break;
    case SearchField::intellectualGenre:
        appendSearchText(texts, core.intellectualGenre);
        break;
    case SearchField::city:
        appendSearchText(texts, core.city);
        break;
    case SearchField::provinceState:
        appendSearchText(texts, core.provinceState);
        break;
    case SearchField::country:
        appendSearchText(texts, core.country);
        break;
    case SearchField::sublocation:
        appendSearchText(texts, core.sublocation);
        break;
    case SearchField::personNames:
        appendSearchTexts(texts, extension.personNames);
        break;
    case SearchField::eventName:
        appendSearchText(texts, extension.eventName);
        break;
    case SearchField::organizationNames:
        appendSearchTexts(texts, extension.organizationNames);
        break;
    case SearchField::searchableIPTC:
        // The single texts first, then the lists.
        appendSearchText(texts, core.title);
        appendSearchText(texts, core.description);
        appendSearchText(texts, core.headline);
        appendSearchText(texts, core.altTextAccessibility);
        appendSearchText(texts, core.extendedDescriptionAccessibility);
        appendSearchText(texts, core.creatorJobTitle);
        appendSearchText(texts, core.copyrightNotice);
        appendSearchText(texts, core.creditLine);
        appendSearchText(texts, core.source);
        appendSearchText(texts, core.usageTerms);
        appendSearchText(texts, core.instructions);
        appendSearchText(texts, core.jobId);
        appendSearchText(texts, core.descriptionWriter);
        appendSearchText(texts, core.intellectualGenre);
        appendSearchText(texts, core.city);
        appendSearchText(texts, core.provinceState);
        appendSearchText(texts, core.country);
        appendSearchText(texts, core.sublocation);
        appendSearchText(texts, extension.eventName);
        appendSearchTexts(texts, core.keywords);
        appendSearchTexts(texts, core.creatorNames);
        appendSearchTexts(texts, extension.personNames);
        appendSearchTexts(texts, extension.organizationNames);
        break;
    case SearchField::filename:
    case SearchField::searchableEXIF:
    case SearchField::anySearchableField:
        break;
    }
    return texts;
}

SearchTexts exifSearchTexts(const EXIFData& exif)
{
    SearchTexts texts;
    appendSearchText(texts, exif.make);
    appendSearchText(texts, exif.model);
    appendSearchText(texts, exif.lensModel);
    appendSearchText(texts, exif.lensMake);
    appendSearchText(texts, exif.software);
    appendSearchText(texts, exif.serialNumber);
    appendSearchText(texts, exif.userComment);
    return texts;
}

bool searchDetailsReadable(const SessionCullable& item)
{
    return item.detailsAreComplete && item.details.has_value();
}

SearchTexts baseNameSearchTexts(const SessionCullable& item)
{
    SearchTexts texts;
    appendSearchText(texts, item.cullable.baseName);
    return texts;
}

// The searchable IPTC texts followed by the searchable EXIF texts.
DetailValue<SearchTexts> searchableMetadataValues(const SessionCullable& item)
{
    if (!searchDetailsReadable(item))
        return DetailValue<SearchTexts>::unavailable();
    const CullableDetails& details = *item.details;
    SearchTexts texts;
    if (details.metadata)
        texts = iptcSearchTexts(details.metadata->payload, SearchField::searchableIPTC);
    if (details.exif) {
        const SearchTexts exif = exifSearchTexts(details.exif->data);
        texts.insert(texts.end(), exif.begin(), exif.end());
    }
    return DetailValue<SearchTexts>::available(std::move(texts));
}

} // namespace

DetailValue<std::vector<QString>> searchValues(const SessionCullable& item, SearchField field)
{
    switch (field) {
    case SearchField::filename:
        return DetailValue<SearchTexts>::available(baseNameSearchTexts(item));
    case SearchField::searchableEXIF: {
        if (!searchDetailsReadable(item))
            return DetailValue<SearchTexts>::unavailable();
        const CullableDetails& details = *item.details;
        return DetailValue<SearchTexts>::available(details.exif ? exifSearchTexts(details.exif->data) : SearchTexts{});
    }
    case SearchField::anySearchableField: {
        const auto metadata = searchableMetadataValues(item);
        if (!metadata.isAvailable())
            return metadata;
        SearchTexts texts = baseNameSearchTexts(item);
        texts.insert(texts.end(), metadata.value().begin(), metadata.value().end());
        return DetailValue<SearchTexts>::available(std::move(texts));
    }
    default: {
        if (!searchDetailsReadable(item))
            return DetailValue<SearchTexts>::unavailable();
        const CullableDetails& details = *item.details;
        return DetailValue<SearchTexts>::available(details.metadata ? iptcSearchTexts(details.metadata->payload, field)
                                                                    : SearchTexts{});
    }
    }
}

FilterOutcome textSearchOutcome(const SessionCullable& item, const QString& query, SearchField field,
                                SearchMatchMode mode)
{
    const QString trimmed = query.trimmed();
    if (trimmed.isEmpty())
        return FilterOutcome::match;
    if (field != SearchField::anySearchableField) {
        const auto values = searchValues(item, field);
        if (!values.isAvailable())
            return FilterOutcome::unknown;
        return outcome(values.value(), trimmed, mode);
    }
    SearchTexts texts = baseNameSearchTexts(item);
    const FilterOutcome byName = outcome(texts, trimmed, mode);
    if (mode == SearchMatchMode::doesNotContain ? byName == FilterOutcome::noMatch : byName == FilterOutcome::match)
        return byName;
    const auto metadata = searchableMetadataValues(item);
    if (!metadata.isAvailable())
        return FilterOutcome::unknown;
    texts.insert(texts.end(), metadata.value().begin(), metadata.value().end());
    return outcome(texts, trimmed, mode);
}

} // namespace kestrum
