#include "Kestrum/templates/SessionVariableSupport.h"

#include "Kestrum/templates/TemplatePattern.h"

#include <QRegularExpression>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace kestrum::SessionVariableSupport {

namespace {

const QHash<QString, QString>& knownDisplayNames()
{
    static const QHash<QString, QString> names{
        {QStringLiteral("ProjectName"), QStringLiteral("Project Name")},
        {QStringLiteral("Photographer"), QStringLiteral("Photographer Name")},
        {QStringLiteral("Location"), QStringLiteral("Location")},
        {QStringLiteral("Client"), QStringLiteral("Client Name")},
        {QStringLiteral("Event"), QStringLiteral("Event Type")},
        {QStringLiteral("FilmStock"), QStringLiteral("Film Stock")},
        {QStringLiteral("FilmISO"), QStringLiteral("Film ISO")},
        {QStringLiteral("Custom1"), QStringLiteral("Custom Field 1")},
        {QStringLiteral("Custom2"), QStringLiteral("Custom Field 2")},
        {QStringLiteral("Custom3"), QStringLiteral("Custom Field 3")},
    };
    return names;
}

const QRegularExpression& sessionVariableTokenPattern()
{
    static const QRegularExpression pattern = TemplatePattern::compile(QStringLiteral("\\{([^{}]+)\\}"));
    return pattern;
}

// Whether every character (grapheme) starts with a letter or a numeric
// code point, in any script.
bool isLettersAndDigits(const QString& key)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, key);
    qsizetype start = 0;
    while (start < key.size()) {
        const qsizetype end = finder.toNextBoundary();
        if (end <= start)
            return false;
        const char32_t first = QStringView(key).sliced(start, end - start).toUcs4().value(0);
        if (!QChar::isLetter(first) && !QChar::isNumber(first))
            return false;
        start = end;
    }
    return true;
}

bool codePointLess(const QString& a, const QString& b)
{
    const auto ua = a.toUcs4();
    const auto ub = b.toUcs4();
    return std::lexicographical_compare(ua.begin(), ua.end(), ub.begin(), ub.end());
}

bool isBlank(const QString& value)
{
    return value.trimmed().isEmpty();
}

} // namespace

std::optional<QString> sessionKey(const QString& tokenText)
{
    static const QString prefix = QStringLiteral("Session.");
    const QString trimmed = tokenText.trimmed();
    if (!trimmed.startsWith(prefix))
        return std::nullopt;
    QString rest = trimmed.mid(prefix.size());
    for (qsizetype i = 0; i < rest.size(); ++i) {
        if (rest[i] == u'|' || rest[i] == u':' || rest[i].isSpace()) {
            rest.truncate(i);
            break;
        }
    }
    const QString key = rest.trimmed();
    if (key.isEmpty() || !isLettersAndDigits(key))
        return std::nullopt;
    return key;
}

QSet<QString> referencedKeys(const QString& templateText)
{
    QSet<QString> keys;
    for (const auto& match : TemplatePattern::matches(sessionVariableTokenPattern(), templateText)) {
        if (const auto key = sessionKey(match.captured(1)))
            keys.insert(*key);
    }
    return keys;
}

std::vector<SessionVariableDescriptor> variablesUsed(const QList<QString>& templates)
{
    QSet<QString> keys;
    for (const auto& text : templates)
        keys.unite(referencedKeys(text));
    return descriptors(keys);
}

std::vector<SessionVariableDescriptor> descriptors(const QSet<QString>& keys)
{
    std::vector<SessionVariableDescriptor> result;
    result.reserve(keys.size());
    for (const auto& key : keys)
        result.push_back(SessionVariableDescriptor{key, knownDisplayNames().value(key, key)});
    std::sort(result.begin(), result.end(), [](const auto& a, const auto& b) {
        if (a.displayName != b.displayName)
            return codePointLess(a.displayName, b.displayName);
        return codePointLess(a.name, b.name);
    });
    return result;
}

QSet<QString> missingVariables(const std::vector<SessionVariableDescriptor>& descriptors,
                               const QHash<QString, QString>& values)
{
    QSet<QString> missing;
    for (const auto& descriptor : descriptors) {
        const auto it = values.constFind(descriptor.name);
        if (it == values.constEnd() || isBlank(*it))
            missing.insert(descriptor.name);
    }
    return missing;
}

QHash<QString, QString> nonBlankValues(const QHash<QString, QString>& values)
{
    QHash<QString, QString> kept;
    for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
        if (!isBlank(it.value()))
            kept.insert(it.key(), it.value());
    }
    return kept;
}

} // namespace kestrum::SessionVariableSupport
