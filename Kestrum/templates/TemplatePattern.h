#pragma once

#include <QList>
#include <QRegularExpression>
#include <QString>

namespace kestrum {

// The one way template code compiles its regular expressions. Template
// patterns are written in the ICU dialect, whose reading differs from
// PCRE2's defaults: "\s", "\d" and "\w" are Unicode classes, case-insensitive
// groups fold Unicode letters, and "." stops at every line terminator (LF,
// VT, FF, CR, NEL, LS, PS), not at line feed alone. compile() sets PCRE2 up
// to read them that way; matching runs on UTF-16, so capture offsets are
// QString positions.
class TemplatePattern {
public:
    // The compiled pattern; check isValid() before use (a pattern that does
    // not compile leaves the caller's step without effect).
    static QRegularExpression compile(const QString& pattern);

    // `literal` with every pattern metacharacter escaped.
    static QString escaped(const QString& literal);

    // Every match in `text` from left to right, not overlapping. Empty for an
    // invalid pattern.
    static QList<QRegularExpressionMatch> matches(const QRegularExpression& pattern, const QString& text);
};

} // namespace kestrum
