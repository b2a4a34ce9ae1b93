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
    {"photo.stack", "folder-pictures"},
    {"exclamationmark.triangle", "dialog-warning"},
    {"exclamationmark.triangle.fill", "dialog-warning"},
    {"externaldrive.badge.exclamationmark", "drive-harddisk"},
    {"square.and.arrow.down", "document-save"},
    {"photo.on.rectangle.angled", "image-x-generic"},
    {"checklist.unchecked", "edit-clear-all"},
    {"square.stack.3d.up.slash", "view-app-grid"},
    {"line.3.horizontal.decrease.circle", "edit-find"},
    {"xmark", "tab-close"},
    {"arrow.uturn.backward.circle.fill", "edit-undo"},
    {"info.circle.fill", "dialog-information"},
    // Grid cells and culling
    {"play.fill", "media-playback-start"},
    {"lock.fill", "object-locked"},
    {"heart", "emblem-favorite"},
    {"heart.fill", "emblem-favorite"},
    {"flag", "flag"},
    {"flag.fill", "flag"},
    {"tag.fill", "tag"},
    {"shippingbox.fill", "package-x-generic"},
    {"crop", "transform-crop"},
    // Grid section headers
    {"chevron.down", "arrow-down"},
    {"chevron.right", "arrow-right"},
    {"chevron.up", "arrow-up"},
    {"checkmark.circle", "checkmark"},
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
