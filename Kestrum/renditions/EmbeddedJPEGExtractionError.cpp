#include "Kestrum/renditions/EmbeddedJPEGExtractionError.h"

#include "Kestrum/model/PathText.h"

namespace kestrum {

QString EmbeddedJPEGExtractionError::message() const
{
    const QString name = lastPathComponent(file.isLocalFile() ? file.toLocalFile() : file.path());
    switch (kind) {
    case Kind::couldNotOpenRAW:
        return QStringLiteral("Could not open RAW file ") + name + u'.';
    case Kind::noEmbeddedJPEG:
        break;
    }
    return QStringLiteral("No embedded JPEG was found in ") + name + u'.';
}

} // namespace kestrum
