#pragma once

#include "Kestrum/templates/TemplateValidationOptions.h"
#include "Kestrum/templates/TemplateValidationResult.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <span>

namespace kestrum {

// Checks of naming templates before use, and the rule that decides whether a
// name in braces is a variable. Pure functions, callable from any thread.
class TemplateUtilities {
public:
    // Every problem of the template, in order: emptiness, brace and token
    // problems (an unclosed brace ends the token checks), then an odd number
    // of inline-code delimiters. Never changes the template.
    static TemplateValidationResult validate(const QString& templateText, const TemplateValidationOptions& options);

    // A name is recognised when it is a catalogue name (exact case), a
    // session variable ("Session." and a key), or a Photo Mechanic name in
    // any case.
    static bool isRecognisedName(const QString& name);

    // Whether the text holds "{" and a recognised name (no closing brace
    // needed).
    static bool containsVariableToken(const QString& text);

    // The parts of a token's content: the name, the modifier text after the
    // first "|" or the colon argument, both trimmed.
    struct TokenParts {
        QString name;
        std::optional<QString> modifierText;
        bool modifiersFollowPipe = false;
    };
    static TokenParts parseToken(const QString& content);

    // The template with each code-replacement token replaced by its inner
    // variable token, or removed when its code is literal.
    static QString collapseCodeReplacementTokens(const QString& templateText);

    static QStringList validateTokens(const QString& templateText);
    static std::optional<QString> validateCodeReplacementDelimiter(const QString& templateText,
                                                                   const QString& delimiter);

    // Whether `templateText`, after translating Photo Mechanic tokens,
    // contains "{name}", "{name |", "{name|" or "{name:" (case-sensitive; a
    // blank after the opening brace is not seen).
    static bool templateUsesVariable(const QString& templateText, const QString& name);
    // Whether any present template uses "Sequence", "IngestSequence" or
    // "Total"; absent templates are skipped. These decide whether the
    // sequence settings of an ingest, rename or workflow matter.
    static bool usesSequence(std::span<const std::optional<QString>> templates);
    static bool usesIngestSequence(std::span<const std::optional<QString>> templates);
    static bool usesTotal(std::span<const std::optional<QString>> templates);
};

} // namespace kestrum
