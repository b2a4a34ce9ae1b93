#pragma once

#include "Kestrum/xmp/XMPMetadataTemplateMergeMode.h"
#include "Kestrum/xmp/XMPPayload.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <vector>

namespace kestrum {

// An IPTC template as the engine applies it: the template's values, the
// field keys it fills and a merge mode per key (a key without a mode
// replaces). Field keys are the IPTC editor's keys ("title", "caption",
// "keywords", … "promptInfo") plus "contact", "sublocation", "city",
// "provinceState", "country" and "countryCode"; other keys are ignored.
//
// Template values may hold template variables: apply copies them as they
// stand; callers that support variables render the merged record.
struct XMPMetadataTemplate {
    XMPPayload payload{};                                      // only fields of enabled keys are read
    QSet<QString> enabledFields{};                             // field keys the template fills
    QHash<QString, XMPMetadataTemplateMergeMode> mergeModes{}; // missing entry: replace

    // The target record with every enabled field merged in from `payload`
    // by its key's rule. Pure; never fails. The workflow fields, the
    // application block, the crop, image regions and the two rights
    // expression lists are never touched.
    XMPPayload apply(const XMPPayload& target) const;

    // The mode of `key`, `replace` when it has none.
    XMPMetadataTemplateMergeMode mergeMode(const QString& key) const;

    // Merge steps, each taking the key (for its mode), the template's value
    // and the record's current value and returning the new value.

    // Plain texts: a template text that is absent or blank after trimming
    // (white space and line breaks at both ends) keeps the current text
    // untouched; otherwise the trimmed texts are joined by one space in the
    // mode's order, or the template text replaces.
    std::optional<QString> mergeText(const QString& key, const std::optional<QString>& templateValue,
                                     const std::optional<QString>& current) const;

    // Language alternatives, by their default texts: a template without a
    // non-blank default text keeps the current value (its variants are not
    // applied either); replace takes the template's value as it is; append
    // and prepend join the trimmed default texts and drop every variant.
    std::optional<AltLang> mergeLanguageAlternative(const QString& key, const std::optional<AltLang>& templateValue,
                                                    const std::optional<AltLang>& current) const;

    // Lists: replace takes the template's list (an empty or absent one
    // clears); append adds template elements not yet in the list at its
    // end, prepend puts the new ones before it. Existing duplicates stay.
    template <typename T>
    std::optional<std::vector<T>> mergeList(const QString& key, const std::optional<std::vector<T>>& templateValue,
                                            const std::optional<std::vector<T>>& current) const;

    // Sets one text of the creator's contact info to the template's text
    // (absent included, untrimmed, mode ignored); a contact info left
    // without any text becomes absent.
    static std::optional<ContactInfo> settingContactField(std::optional<QString> ContactInfo::*field,
                                                          const std::optional<ContactInfo>& templateValue,
                                                          const std::optional<ContactInfo>& current);

    friend bool operator==(const XMPMetadataTemplate&, const XMPMetadataTemplate&) = default;
};

// Stored form: {"payload": the record's own JSON, "enabledFields": [keys],
// "mergeModes": {key: "replace" | "append" | "prepend"}}. All three are
// always written and all three are required: a missing key, a wrong shape
// or an unknown mode throws DecodingError.
void to_json(nlohmann::json& json, const XMPMetadataTemplate& value);
void from_json(const nlohmann::json& json, XMPMetadataTemplate& value);

template <typename T>
std::optional<std::vector<T>> XMPMetadataTemplate::mergeList(const QString& key,
                                                             const std::optional<std::vector<T>>& templateValue,
                                                             const std::optional<std::vector<T>>& current) const
{
    const auto mode = mergeMode(key);
    const auto contains = [](const std::vector<T>& list, const T& element) {
        for (const auto& existing : list) {
            if (existing == element)
                return true;
        }
        return false;
    };
    if (!templateValue || templateValue->empty()) {
        if (mode == XMPMetadataTemplateMergeMode::replace)
            return std::nullopt;
        return current;
    }
    switch (mode) {
    case XMPMetadataTemplateMergeMode::replace:
        return templateValue;
    case XMPMetadataTemplateMergeMode::append: {
        std::vector<T> result = current.value_or(std::vector<T>{});
        for (const auto& element : *templateValue) {
            if (!contains(result, element))
                result.push_back(element);
        }
        return result;
    }
    case XMPMetadataTemplateMergeMode::prepend: {
        std::vector<T> result;
        for (const auto& element : *templateValue) {
            if (!contains(result, element) && !(current && contains(*current, element)))
                result.push_back(element);
        }
        if (current)
            result.insert(result.end(), current->begin(), current->end());
        return result;
    }
    }
    return templateValue;
}

} // namespace kestrum
