#pragma once

#include <QByteArrayView>
#include <QString>

#include <optional>

namespace kestrum {

// The description of an ICC colour profile ("sRGB IEC61966-2.1", "Display
// P3"): the text of its 'desc' tag, in the version 2 ASCII form or the
// version 4 multi-localized form (the US English entry, else the colour
// engine's best match). Nothing when the profile is malformed or has no
// description.
std::optional<QString> iccProfileDescription(QByteArrayView profile);

} // namespace kestrum
