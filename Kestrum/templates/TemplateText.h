#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace kestrum {

// Small text rules shared by the template code.
namespace TemplateText {

// Blanks: the tab and the Unicode space separators.
bool isBlank(QChar c);
// Line breaks: LF, VT, FF, CR, NEL, LS and PS.
bool isLineBreak(QChar c);

// Cuts blanks from both ends.
QString trimmedBlanks(QStringView text);
// Cuts blanks and line breaks from both ends.
QString trimmedWhitespace(QStringView text);

// A decimal integer in the signed 64-bit range: an optional "+" or "-", then
// ASCII digits and nothing else.
std::optional<qint64> parseInteger(QStringView text);

// The text's user-perceived characters (extended grapheme clusters).
QStringList characters(const QString& text);

} // namespace TemplateText
} // namespace kestrum
