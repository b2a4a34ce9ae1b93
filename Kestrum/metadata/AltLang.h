#pragma once

#include <QHash>
#include <QString>
#include <QStringView>

#include <nlohmann/json_fwd.hpp>

#include <optional>

namespace kestrum {

// A language-alternative text: the text of every multilingual IPTC field.
// `defaultValue` is the "x-default" item; `languageVariants` maps language
// tags (as written, case and form untouched) to their texts and has no
// order. The two fields are independent, and absent, empty and present are
// different values for each.
struct AltLang {
    std::optional<QString> defaultValue{};
    std::optional<QHash<QString, QString>> languageVariants{};

    // A plain text: the default text, no variants.
    static AltLang fromText(const QString& text);

    // Whether a default text is present (an empty one counts) or a variant
    // exists.
    bool hasContent() const;

    // The variant stored under exactly `language` (no case folding, no
    // fallback to a base language), else the default text.
    std::optional<QString> valueForLanguage(QStringView language) const;

    // Stores `text` under `language` in the variants, creating them when
    // absent. The default text is never touched, not even for "x-default".
    void setValueForLanguage(const QString& text, const QString& language);
};

// Equal default texts and equal variant maps (same size, every tag mapping
// to an equal text in the other); texts by Unicode canonical equivalence.
bool operator==(const AltLang& a, const AltLang& b);

// Always an object: {"defaultValue": text, "languageVariants": {tag: text}};
// a plain string is not accepted in its place.
void to_json(nlohmann::json& j, const AltLang& value);
void from_json(const nlohmann::json& j, AltLang& value);

} // namespace kestrum
