#pragma once

namespace vantrel {

// Stack commands: stacking, unstacking, automatic stacking.
// Its operations arrive with its own feature; the application state owns
// one and hands it a fresh context per request.
class StackActionCoordinator {
public:
    virtual ~StackActionCoordinator();
};

} // namespace vantrel
