#pragma once

#include "persistence/VantrelStore.h"

#include <QString>

#include <functional>
#include <optional>

namespace vantrel {

class TabManager;

// What bin commands need from the application state, built fresh for each
// request; the callbacks hold the state weakly.
struct BinActionContext {
    std::function<bool()> binsEnabled;
    std::optional<persistence::VantrelStore> store;
    TabManager* tabManager = nullptr;
    // Shows a failure of a bin command to the user.
    std::function<void(const QString& message)> reportFailure;
};

} // namespace vantrel
