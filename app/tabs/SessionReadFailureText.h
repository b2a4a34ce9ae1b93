#pragma once

#include <QString>

namespace kestrum {
struct MediaSessionReadFailure;
}

namespace vantrel {

// The read-failure message a tab shows for a failed read its session
// reports: the failure's own error, else the one failing item's error, else
// "The source could not be read." without items and "Some items could not
// be read." for several.
QString sessionReadFailureMessage(const kestrum::MediaSessionReadFailure& failure);

} // namespace vantrel
