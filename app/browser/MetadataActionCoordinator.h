#pragma once

namespace vantrel {

// Metadata commands: IPTC copy and paste, capture dates, rotation.
// Its operations arrive with its own feature; the application state owns
// one and hands it a fresh context per request.
class MetadataActionCoordinator {
public:
    virtual ~MetadataActionCoordinator();
};

} // namespace vantrel
