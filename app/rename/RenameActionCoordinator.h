#pragma once

namespace vantrel {

// Renames items in place and through the rename sheet.
// Its operations arrive with its own feature; the application state owns
// one and hands it a fresh context per request.
class RenameActionCoordinator {
public:
    virtual ~RenameActionCoordinator();
};

} // namespace vantrel
