#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

namespace kestrum {

// Rewrites the lower-case variables of Photo Mechanic templates ("{year4}",
// "{filename}", "{city}") into this system's tokens ("{Year}",
// "{FileName}.{FileExtension}", "{IPTC.City}"), keeping any ":" argument or
// " | " modifier list. Tokens of this system's own syntax pass unchanged, so
// translating twice changes nothing. Pure; safe from any thread.
class PhotoMechanicTemplateTranslator {
public:
    struct TranslationResult {
        QString templateText; // the translated template
        // Inner text of each translated token as written (suffix included)
        // to the token that replaced it.
        QHash<QString, QString> translatedVariables;
        // Lower-case names without a translation, as written, without
        // repeats, sorted ascending.
        QStringList unsupportedVariables;

        friend bool operator==(const TranslationResult&, const TranslationResult&) = default;
    };

    static TranslationResult translate(const QString& templateText);
    static QString translatedTemplate(const QString& templateText);

    // Whether the lower-case form of `name` is a Photo Mechanic variable.
    static bool isKnownName(const QString& name);
};

} // namespace kestrum
