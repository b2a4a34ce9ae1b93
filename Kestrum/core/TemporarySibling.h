#pragma once

// The one name form of the hidden temporary files and folders we make beside
// what we write: a new file takes shape under such a name and then takes the
// real one. A name of the form is ours alone: "." and our marker "vantrel-",
// then a new UUID, then "." and an extension where the writer keeps one (the
// libraries that rewrite a file tell its format by the extension). A write
// that is interrupted leaves such a name behind; the form is what lets the
// folder endpoint find and remove those leftovers.

#include <QString>
#include <QStringView>

namespace kestrum {

// ".vantrel-<UUID>", the UUID new and in upper case.
QString temporarySiblingName();

// ".vantrel-<UUID>.<extension>"; the dot is there even when `extension` is
// empty.
QString temporarySiblingName(QStringView extension);

// Whether `name` (a file name, no folder) has the form temporarySiblingName
// gives: the marker, a UUID in either letter case, then nothing or "." and
// any text. Names of earlier releases count too: ".vantrel-transfer-<UUID>"
// and ".vantrel-staging-<UUID>", with nothing after the UUID.
bool isTemporarySiblingName(QStringView name);

} // namespace kestrum
