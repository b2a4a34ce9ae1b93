#include "Kestrum/templates/TemplateUtilities.h"

#include "Kestrum/templates/PhotoMechanicTemplateTranslator.h"
#include "Kestrum/templates/TemplatePattern.h"
#include "Kestrum/templates/TemplateText.h"
#include "Kestrum/templates/TemplateVariables.h"
#include "Kestrum/templates/VariableModifiers.h"

namespace kestrum {

namespace {

const QLatin1String sessionPrefix("Session.");

bool isCatalogueOrTranslatableName(const QString& name)
{
    return TemplateVariables::knownNames().contains(name) || PhotoMechanicTemplateTranslator::isKnownName(name);
}

bool modifierTextParses(const QString& text, bool afterPipe)
{
    if (afterPipe)
        return VariableModifiers::parse(text).has_value();
    return VariableModifiers::parseColonFormExtended(text).has_value();
}

void checkToken(const QString& content, QStringList& messages)
{
    const auto parts = TemplateUtilities::parseToken(content);
    if (parts.name.isEmpty()) {
        messages.append(QStringLiteral("Empty variable name"));
    } else if (parts.name.startsWith(sessionPrefix)) {
        if (parts.name.size() == sessionPrefix.size())
            messages.append(QStringLiteral("Empty session variable key"));
    } else if (!isCatalogueOrTranslatableName(parts.name)) {
        messages.append(QStringLiteral("Unknown variable '{") + parts.name + QStringLiteral("}'"));
    }
    if (parts.modifierText && !parts.modifierText->isEmpty() &&
        !modifierTextParses(*parts.modifierText, parts.modifiersFollowPipe))
        messages.append(QStringLiteral("Invalid modifier syntax in '{") + content + QStringLiteral("}'"));
}

} // namespace

bool TemplateUtilities::isRecognisedName(const QString& name)
{
    if (name.startsWith(sessionPrefix) && name.size() > sessionPrefix.size())
        return true;
    return isCatalogueOrTranslatableName(name);
}

bool TemplateUtilities::containsVariableToken(const QString& text)
{
    if (!text.contains(u'{'))
        return false;
    static const QRegularExpression pattern = TemplatePattern::compile(QStringLiteral(R"(\{\s*([^{}|:]+))"));
    if (!pattern.isValid())
        return false;
    auto it = pattern.globalMatch(text);
    while (it.hasNext()) {
        if (isRecognisedName(TemplateText::trimmedWhitespace(it.next().captured(1))))
            return true;
    }
    return false;
}

TemplateUtilities::TokenParts TemplateUtilities::parseToken(const QString& content)
{
    const QString trimmed = TemplateText::trimmedWhitespace(content);
    const auto splitAt = [&](qsizetype at, bool pipe) {
        return TokenParts{TemplateText::trimmedWhitespace(QStringView(trimmed).first(at)),
                          TemplateText::trimmedWhitespace(QStringView(trimmed).sliced(at + 1)), pipe};
    };
    if (const qsizetype pipe = trimmed.indexOf(u'|'); pipe >= 0)
        return splitAt(pipe, true);
    // A ":" before the last "." belongs to the name ("FullDate:yyyy.MM").
    const qsizetype lastDot = trimmed.lastIndexOf(u'.');
    const qsizetype colon = trimmed.indexOf(u':', lastDot < 0 ? 0 : lastDot);
    if (colon >= 0)
        return splitAt(colon, false);
    return TokenParts{trimmed, std::nullopt, false};
}

QString TemplateUtilities::collapseCodeReplacementTokens(const QString& templateText)
{
    static const QRegularExpression pattern =
        TemplatePattern::compile(QStringLiteral(R"(\{CodeReplacement:[^:{}]+:(?:(\{[^{}]+\})(?:#\d+)?|[^{}]+)\})"));
    if (!pattern.isValid())
        return templateText;
    const auto found = TemplatePattern::matches(pattern, templateText);
    QString result = templateText;
    for (auto it = found.crbegin(); it != found.crend(); ++it)
        result.replace(it->capturedStart(), it->capturedLength(), it->hasCaptured(1) ? it->captured(1) : QString());
    return result;
}

QStringList TemplateUtilities::validateTokens(const QString& templateText)
{
    QStringList messages;
    const QString t = collapseCodeReplacementTokens(templateText);
    qsizetype i = 0;
    while (i < t.size()) {
        const QChar c = t[i];
        if (c == u'}') {
            messages.append(QStringLiteral("Unmatched closing brace '}'"));
            ++i;
        } else if (c == u'{') {
            const qsizetype close = t.indexOf(u'}', i + 1);
            if (close < 0) {
                messages.append(QStringLiteral("Unmatched opening brace '{'"));
                break;
            }
            checkToken(t.sliced(i + 1, close - i - 1), messages);
            i = close + 1;
        } else {
            ++i;
        }
    }
    return messages;
}

std::optional<QString> TemplateUtilities::validateCodeReplacementDelimiter(const QString& templateText,
                                                                           const QString& delimiter)
{
    if (delimiter.isEmpty())
        return std::nullopt;
    // Occurrences from left to right, not overlapping.
    qsizetype occurrences = 0;
    for (qsizetype at = templateText.indexOf(delimiter); at >= 0;
         at = templateText.indexOf(delimiter, at + delimiter.size()))
        ++occurrences;
    if (occurrences % 2 == 1)
        return QStringLiteral("Unmatched code replacement delimiter '") + delimiter + u'\'';
    return std::nullopt;
}

TemplateValidationResult TemplateUtilities::validate(const QString& templateText,
                                                     const TemplateValidationOptions& options)
{
    QStringList messages;
    if (TemplateText::trimmedWhitespace(templateText).isEmpty())
        messages.append(QStringLiteral("Template is empty"));
    messages.append(validateTokens(templateText));
    if (auto message = validateCodeReplacementDelimiter(templateText, options.codeReplacementDelimiter))
        messages.append(*message);
    TemplateValidationResult result;
    for (const QString& message : messages)
        result.errors.push_back({message});
    result.isValid = result.errors.empty();
    return result;
}

} // namespace kestrum
