#include "Kestrum/metadata/AltLang.h"

#include "Kestrum/metadata/MetadataRecordFields.h"

namespace kestrum {

namespace {

// Coding keys are the field names; stored data depends on them never changing.
constexpr auto kAltLangFields = std::tuple{detail::field("defaultValue", &AltLang::defaultValue),
                                           detail::field("languageVariants", &AltLang::languageVariants)};

} // namespace

AltLang AltLang::fromText(const QString& text)
{
    return AltLang{text, std::nullopt};
}

bool AltLang::hasContent() const
{
    return defaultValue.has_value() || (languageVariants && !languageVariants->isEmpty());
}

std::optional<QString> AltLang::valueForLanguage(QStringView language) const
{
    if (languageVariants) {
        const auto match = detail::findCanonicalKey(*languageVariants, language.toString());
        if (match != languageVariants->cend())
            return match.value();
    }
    return defaultValue;
}

void AltLang::setValueForLanguage(const QString& text, const QString& language)
{
    if (!languageVariants)
        languageVariants.emplace();
    languageVariants->insert(language, text);
}

bool operator==(const AltLang& a, const AltLang& b)
{
    return detail::recordsEqual(a, b, kAltLangFields);
}

void to_json(nlohmann::json& j, const AltLang& value)
{
    j = detail::encodeRecord(value, kAltLangFields);
}

void from_json(const nlohmann::json& j, AltLang& value)
{
    value = detail::decodeRecord<AltLang>(j, kAltLangFields);
}

} // namespace kestrum
