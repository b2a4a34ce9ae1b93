#include "app/grid/MediaGridControls.h"

// Placeholder body: the badge controls are being written.
namespace vantrel {

QMenu* makeColorLabelBadgeMenu(const kestrum::Preferences*, kestrum::ColorLabel, std::function<void(kestrum::ColorLabel)>,
                               QWidget*)
{
    return nullptr;
}

} // namespace vantrel
