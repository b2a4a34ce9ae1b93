// Substituting a variable map into a template.
//
// The template is translated from Photo Mechanic syntax and then tokenised
// once. Each token is resolved on its own: a variable's value through its
// modifiers, the fallback text of a variable without value, the missing
// value, or the token as written. Resolved texts are inserted literally and
// never scanned again, so a value that looks like a token ("a{b}") stays as
// it is, and the result does not depend on the order of the map.
// Code-replacement tokens are recognised in the template as written, with
// variable tokens allowed inside their code reference; inline codes are
// looked for in template text only.

#include "Kestrum/templates/TemplateRenderer.h"

#include "Kestrum/templates/CodeReplacementTable.h"
#include "Kestrum/templates/PhotoMechanicTemplateTranslator.h"
#include "Kestrum/templates/TemplatePattern.h"
#include "Kestrum/templates/TemplateRenderOptions.h"
#include "Kestrum/templates/TemplateText.h"
#include "Kestrum/templates/TemplateUtilities.h"
#include "Kestrum/templates/VariableModifiers.h"

#include <vector>

namespace kestrum {

namespace {

const QLatin1String codeReplacementPrefix("CodeReplacement:");

// A piece of the output: text of the template, or text that a token
// produced (never scanned again).
struct Segment {
    QString text;
    bool isTemplateText = true;
};

// Finds the variable a token names: exact names first, then names that
// differ only in letter case (the smallest such name, so the choice does
// not depend on the map's order). The case-folded index is built only when
// a token needs it.
class VariableLookup {
public:
    explicit VariableLookup(const TemplateVariableMap& values) : values_(values) {}

    const QString* findExact(const QString& name) const
    {
        const auto it = values_.constFind(name);
        return it == values_.constEnd() ? nullptr : &*it;
    }

    const QString* findIgnoringCase(const QString& name)
    {
        if (name.isEmpty())
            return nullptr;
        if (!folded_) {
            folded_.emplace();
            for (auto it = values_.constBegin(); it != values_.constEnd(); ++it) {
                const QString key = it.key().toCaseFolded();
                const auto existing = folded_->constFind(key);
                if (existing == folded_->constEnd() || it.key() < *existing)
                    folded_->insert(key, it.key());
            }
        }
        const auto it = folded_->constFind(name.toCaseFolded());
        if (it == folded_->constEnd())
            return nullptr;
        return findExact(*it);
    }

private:
    const TemplateVariableMap& values_;
    std::optional<QHash<QString, QString>> folded_;
};

class Substitution {
public:
    Substitution(const TemplateVariableMap& values, const TemplateRenderOptions& options)
        : lookup_(values), options_(options),
          replaceMissing_(options.outputStyle == TemplateOutputStyle::path || options.replaceMissingDisplayValues)
    {
    }

    QString run(const QString& templateText)
    {
        static const QRegularExpression tokens = TemplatePattern::compile(
            QStringLiteral(R"(\{CodeReplacement:([^:{}]+):((?:[^{}]|\{[^{}]+\})+)\}|\{([^{}]+)\})"));
        const QString text = PhotoMechanicTemplateTranslator::translatedTemplate(templateText);
        qsizetype position = 0;
        for (const auto& match : TemplatePattern::matches(tokens, text)) {
            appendTemplateText(text.sliced(position, match.capturedStart() - position));
            if (match.hasCaptured(3))
                appendToken(match.captured(0), match.captured(3));
            else
                appendCodeReplacementToken(match.captured(1), match.captured(2));
            position = match.capturedEnd();
        }
        appendTemplateText(text.sliced(position));
        return joinedExpandingInlineCodes();
    }

private:
    // What a variable token becomes: its text, or nothing when it stays as
    // written.
    std::optional<QString> resolve(const QString& content)
    {
        if (auto value = variableValue(content))
            return value;
        if (auto fallback = fallbackText(content))
            return fallback;
        if (replaceMissing_ && !content.startsWith(codeReplacementPrefix))
            return options_.missingValue;
        return std::nullopt;
    }

    // The value of the variable the token names, through its modifiers.
    // The name may be followed by blanks, then "|" and a modifier list or
    // ":" and an argument; an argument that does not parse leaves the token
    // unresolved, a modifier list that does not parse gives the plain value.
    std::optional<QString> variableValue(const QString& content)
    {
        // Where the name may end: at the end of the token, or before a "|"
        // or ":" that text follows. Longer names are tried first.
        std::vector<qsizetype> ends{content.size()};
        for (qsizetype at = content.size() - 2; at >= 0; --at) {
            if (content[at] == u'|' || content[at] == u':')
                ends.push_back(at);
        }
        std::vector<QString> names;
        names.reserve(ends.size());
        for (const qsizetype end : ends)
            names.push_back(TemplateText::trimmedWhitespace(QStringView(content).first(end)));

        for (size_t i = 0; i < ends.size(); ++i) {
            if (const QString* value = lookup_.findExact(names[i]))
                return valueThroughModifiers(*value, content, ends[i]);
        }
        for (size_t i = 0; i < ends.size(); ++i) {
            if (const QString* value = lookup_.findIgnoringCase(names[i]))
                return valueThroughModifiers(*value, content, ends[i]);
        }
        return std::nullopt;
    }

    static std::optional<QString> valueThroughModifiers(const QString& value, const QString& content, qsizetype end)
    {
        if (end == content.size())
            return value;
        const QString rest = TemplateText::trimmedWhitespace(QStringView(content).sliced(end + 1));
        if (content[end] == u'|') {
            const auto chain = VariableModifiers::parse(rest);
            return chain ? chain->apply(value) : value;
        }
        const auto chain = VariableModifiers::parseColonFormExtended(rest);
        if (!chain)
            return std::nullopt;
        return chain->apply(value);
    }

    // A known variable without value may still give text through the
    // fallback of its modifier list ("{Rating | default:\"none\"}").
    static std::optional<QString> fallbackText(const QString& content)
    {
        const QString trimmed = TemplateText::trimmedWhitespace(content);
        const qsizetype bar = trimmed.indexOf(u'|');
        if (bar < 0)
            return std::nullopt;
        const QString name = TemplateText::trimmedWhitespace(QStringView(trimmed).first(bar));
        if (!TemplateUtilities::isRecognisedName(name))
            return std::nullopt;
        const auto chain =
            VariableModifiers::parse(TemplateText::trimmedWhitespace(QStringView(trimmed).sliced(bar + 1)));
        if (!chain)
            return std::nullopt;
        return chain->unknownReplacementText();
    }

    void appendToken(const QString& token, const QString& content)
    {
        if (auto text = resolve(content))
            appendValue(*text);
        else
            appendTemplateText(token);
    }

    // "{CodeReplacement:<table>:<code reference>}", where the code reference
    // may be assembled from variable tokens.
    void appendCodeReplacementToken(const QString& tableName, const QString& reference)
    {
        static const QRegularExpression innerTokens = TemplatePattern::compile(QStringLiteral(R"(\{([^{}]+)\})"));
        std::vector<Segment> pieces;
        QString code;
        bool complete = true;
        qsizetype position = 0;
        for (const auto& match : TemplatePattern::matches(innerTokens, reference)) {
            const QString literal = reference.sliced(position, match.capturedStart() - position);
            pieces.push_back({literal, true});
            code += literal;
            if (auto text = resolve(match.captured(1))) {
                pieces.push_back({*text, false});
                code += *text;
            } else {
                pieces.push_back({match.captured(0), true});
                complete = false;
            }
            position = match.capturedEnd();
        }
        const QString tail = reference.sliced(position);
        pieces.push_back({tail, true});
        code += tail;

        if (complete) {
            if (auto value = codeReplacement(tableName, code)) {
                appendValue(*value);
                return;
            }
        }
        appendTemplateText(u'{' + codeReplacementPrefix + tableName + u':');
        for (const auto& piece : pieces) {
            if (piece.isTemplateText)
                appendTemplateText(piece.text);
            else
                appendValue(piece.text);
        }
        appendTemplateText(QStringLiteral("}"));
    }

    // A code assembled from values holds no braces, as a code written in
    // the template can't.
    std::optional<QString> codeReplacement(const QString& tableName, const QString& code) const
    {
        if (code.contains(u'{') || code.contains(u'}'))
            return std::nullopt;
        return CodeReplacementTable::tokenValue(options_.codeReplacements, tableName, code);
    }

    void appendTemplateText(const QString& text)
    {
        if (text.isEmpty())
            return;
        if (!segments_.empty() && segments_.back().isTemplateText)
            segments_.back().text += text;
        else
            segments_.push_back({text, true});
    }

    void appendValue(const QString& text) { segments_.push_back({text, false}); }

    QString joinedExpandingInlineCodes() const
    {
        QString result;
        for (const auto& segment : segments_) {
            result += segment.isTemplateText
                          ? CodeReplacementTable::expandInlineCodes(segment.text, options_.codeReplacements,
                                                                    options_.codeReplacementDelimiter)
                          : segment.text;
        }
        return result;
    }

    VariableLookup lookup_;
    const TemplateRenderOptions& options_;
    const bool replaceMissing_;
    std::vector<Segment> segments_;
};

} // namespace

QString TemplateRenderer::substitute(const QString& templateText, const TemplateVariableMap& values,
                                     const TemplateRenderOptions& options)
{
    return Substitution(values, options).run(templateText);
}

bool TemplateRenderer::containsVariableToken(const QString& text)
{
    return TemplateUtilities::containsVariableToken(text);
}

} // namespace kestrum
