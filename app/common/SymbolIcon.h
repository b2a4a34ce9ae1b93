#pragma once

#include <QIcon>
#include <QString>
#include <QStringView>

namespace vantrel {

// The one table from the symbol and asset names the interface is described
// in to icon names of the freedesktop theme. A name the table lacks is
// looked up in the theme as it stands.
QString symbolThemeIconName(QStringView symbol);

// The theme's icon for a symbol; a null icon for an empty name.
QIcon symbolIcon(QStringView symbol);

} // namespace vantrel
