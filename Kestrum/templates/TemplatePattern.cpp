#include "Kestrum/templates/TemplatePattern.h"

namespace kestrum {

QRegularExpression TemplatePattern::compile(const QString& pattern)
{
    // "(*ANY)" makes every Unicode line terminator a newline for ".", as ICU
    // has it; Unicode properties give "\s" and "\d" their ICU meaning.
    return QRegularExpression(QStringLiteral("(*ANY)") + pattern, QRegularExpression::UseUnicodePropertiesOption);
}

QString TemplatePattern::escaped(const QString& literal)
{
    return QRegularExpression::escape(literal);
}

QList<QRegularExpressionMatch> TemplatePattern::matches(const QRegularExpression& pattern, const QString& text)
{
    QList<QRegularExpressionMatch> result;
    if (!pattern.isValid())
        return result;
    auto it = pattern.globalMatch(text);
    while (it.hasNext())
        result.append(it.next());
    return result;
}

} // namespace kestrum
