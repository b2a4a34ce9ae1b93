#pragma once

#include "Kestrum/core/EnumNames.h"

#include <QObject>
#include <QString>

#include <memory>

namespace kestrum {
class Preferences;
}

namespace vantrel {

// The appearance chosen under "appAppearance", stored by its case name; an
// absent or unknown value counts as system.
KESTRUM_ENUM(AppAppearance, system, light, dark)

AppAppearance storedAppAppearance(const kestrum::Preferences& preferences);

// Applies the stored appearance to the whole application, once now and
// again whenever "appAppearance" changes: a light or a dark palette, or the
// desktop's own for system. Where the desktop names no icon theme, symbols
// come from Breeze in the shade that suits the palette.
class AppAppearanceController : public QObject {
    Q_OBJECT

public:
    explicit AppAppearanceController(std::shared_ptr<kestrum::Preferences> preferences);

    AppAppearance appearance() const { return appearance_; }

private:
    void apply();

    std::shared_ptr<kestrum::Preferences> preferences_;
    AppAppearance appearance_ = AppAppearance::system;
    // The icon theme the desktop set before the appearance was applied.
    QString desktopIconTheme_;
};

} // namespace vantrel
