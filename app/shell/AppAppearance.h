#pragma once

#include "Kestrum/core/EnumNames.h"

#include <QObject>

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
// desktop's own for system.
class AppAppearanceController : public QObject {
    Q_OBJECT

public:
    explicit AppAppearanceController(std::shared_ptr<kestrum::Preferences> preferences);

    AppAppearance appearance() const { return appearance_; }

private:
    void apply();

    std::shared_ptr<kestrum::Preferences> preferences_;
    AppAppearance appearance_ = AppAppearance::system;
};

} // namespace vantrel
