#include "app/common/SymbolIcon.h"

namespace vantrel {

namespace {

struct SymbolThemeName {
    const char* symbol;
    const char* themeName;
};

// Grouped by the area that uses them; append to your area's group.
constexpr SymbolThemeName symbolThemeNames[] = {
    // Sources and volumes
    {"folder", "folder"},
    {"sdcard", "media-flash"},
    {"externaldrive", "drive-harddisk"},
    {"externaldrive.badge.wifi", "network-server"},
    {"camera", "camera-photo"},
    {"plus", "list-add"},
    {"Icon-ApplePhotos", "folder-pictures"},
    {"Icon-FTP", "folder-remote"},
    {"Icon-NAS", "folder-network"},
    {"Icon-Folder", "folder"},
    // Browser
    {"exclamationmark.triangle.fill", "dialog-warning"},
    {"info.circle.fill", "dialog-information"},
    // Grid cells and culling
};

} // namespace

QString symbolThemeIconName(QStringView symbol)
{
    for (const auto& entry : symbolThemeNames) {
        if (symbol == QLatin1String(entry.symbol))
            return QLatin1String(entry.themeName);
    }
    return symbol.toString();
}

QIcon symbolIcon(QStringView symbol)
{
    return symbol.isEmpty() ? QIcon() : QIcon::fromTheme(symbolThemeIconName(symbol));
}

} // namespace vantrel
