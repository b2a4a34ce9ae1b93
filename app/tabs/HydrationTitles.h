#pragma once

#include <QString>

namespace vantrel {

// The titles a tab shows while it reads its items' details.
struct HydrationTitles {
    static QString loadingMetadata();
    static QString loadingXMPMetadata();
    static QString loadingEXIFMetadata();
    static QString loadingRequiredMetadata();
    static QString updatingFilenames();
};

} // namespace vantrel
