#include "app/common/ActionTitle.h"

namespace vantrel {

QString actionTitle(const QString& text)
{
    QString title = text;
    title.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return title;
}

} // namespace vantrel
