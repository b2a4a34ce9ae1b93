#pragma once

namespace vantrel {

// Moves items to the Trash or deletes them, after asking.
// Its operations arrive with its own feature; the application state owns
// one and hands it a fresh context per request.
class DeletionActionCoordinator {
public:
    virtual ~DeletionActionCoordinator();
};

} // namespace vantrel
