#include "Kestrum/core/TextCompare.h"

#include <QCollator>
#include <QLocale>

#include <utility>

namespace kestrum {

namespace {

// The C/POSIX locale gives a collator that ignores numeric mode; fall back
// to English rules there.
QLocale collationLocale()
{
    const QLocale system = QLocale::system();
    if (system.language() == QLocale::C || system.name() == QLatin1String("C") ||
        system.name() == QLatin1String("POSIX"))
        return QLocale(QLocale::English, QLocale::UnitedStates);
    return system;
}

// QCollator instances are not shared between threads.
const QCollator& numericCollator()
{
    thread_local const QCollator collator = [] {
        QCollator c(collationLocale());
        c.setNumericMode(true);
        c.setCaseSensitivity(Qt::CaseInsensitive);
        c.setIgnorePunctuation(false);
        return c;
    }();
    return collator;
}

const QCollator& caseInsensitiveCollator()
{
    thread_local const QCollator collator = [] {
        QCollator c(collationLocale());
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    return collator;
}

int sign(int v)
{
    return (v > 0) - (v < 0);
}

} // namespace

int localizedStandardCompare(QStringView a, QStringView b)
{
    const int primary = numericCollator().compare(a, b);
    if (primary != 0)
        return sign(primary);
    return sign(a.compare(b));
}

LocalizedStandardSortKey::LocalizedStandardSortKey(QString text)
    : text_(std::move(text)), key_(numericCollator().sortKey(text_))
{
}

int LocalizedStandardSortKey::compare(const LocalizedStandardSortKey& other) const
{
    const int primary = key_.compare(other.key_);
    if (primary != 0)
        return sign(primary);
    return sign(QStringView(text_).compare(QStringView(other.text_)));
}

int localizedCaseInsensitiveCompare(QStringView a, QStringView b)
{
    return sign(caseInsensitiveCollator().compare(a, b));
}

QString foldedForSearch(QStringView text)
{
    const QString decomposed = text.toString().normalized(QString::NormalizationForm_KD);
    QString out;
    out.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        const auto category = c.category();
        if (category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining ||
            category == QChar::Mark_Enclosing)
            continue;
        out.append(c);
    }
    return out.toCaseFolded();
}

bool localizedStandardContains(QStringView haystack, QStringView needle)
{
    if (needle.isEmpty())
        return false;
    return foldedForSearch(haystack).contains(foldedForSearch(needle));
}

bool localizedCaseInsensitiveContains(QStringView haystack, QStringView needle)
{
    if (needle.isEmpty())
        return false;
    return haystack.contains(needle, Qt::CaseInsensitive);
}

QString toNFC(const QString& text)
{
    return text.normalized(QString::NormalizationForm_C);
}

bool isAlphanumeric(char32_t codePoint)
{
    switch (QChar::category(codePoint)) {
    case QChar::Letter_Uppercase:
    case QChar::Letter_Lowercase:
    case QChar::Letter_Titlecase:
    case QChar::Letter_Modifier:
    case QChar::Letter_Other:
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
    case QChar::Number_DecimalDigit:
    case QChar::Number_Letter:
    case QChar::Number_Other:
        return true;
    default:
        return false;
    }
}

} // namespace kestrum
