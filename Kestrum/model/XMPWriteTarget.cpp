#include "Kestrum/model/XMPWriteTarget.h"

#include "Kestrum/model/MediaFileTypes.h"
#include "Kestrum/model/PathText.h"

#include <QCoreApplication>

#include <algorithm>
#include <optional>

namespace kestrum {

namespace {

bool isXMPFile(const QString& path)
{
    return pathExtension(path).toLower() == QStringView(xmpFileExtension);
}

class TargetList {
public:
    void add(const QString& path, XMPWritePlacement placement)
    {
        const bool present = std::any_of(targets_.begin(), targets_.end(),
                                         [&](const XMPWriteTarget& target) { return target.path == path; });
        if (!present)
            targets_.push_back({path, placement});
    }
    bool isEmpty() const { return targets_.empty(); }
    std::vector<XMPWriteTarget> take() { return std::move(targets_); }

private:
    std::vector<XMPWriteTarget> targets_;
};

} // namespace

std::vector<XMPWriteTarget> XMPWriteTarget::choose(const std::vector<ItemFile>& files, const QString& itemBasePath,
                                                   const XMPWritePolicy& policy)
{
    const auto existingSidecar =
        std::find_if(files.begin(), files.end(), [](const ItemFile& file) { return isXMPFile(file.path); });
    const bool hasSidecar = existingSidecar != files.end();
    const QString sidecarPath =
        standardizedPath(hasSidecar ? existingSidecar->path : itemBasePath + QStringLiteral(".xmp"));

    TargetList targets;
    bool embedsAny = false;
    for (const ItemFile& file : files) {
        const QString extension = pathExtension(file.path);
        if (!isPrimaryKind(mediaAssetKindFromFileExtension(extension)))
            continue; // sidecars, companions and unknown files
        const bool isDNG = extension.toLower() == u"dng";
        if (policy.placementForExtension(extension) == XMPWritePlacement::embedded) {
            if (!isDNG && file.isUserImmutable) {
                targets.add(sidecarPath, XMPWritePlacement::sidecar);
            } else {
                targets.add(standardizedPath(file.path), XMPWritePlacement::embedded);
                embedsAny = true;
            }
        } else if (policy.usesSidecarFallback) {
            targets.add(sidecarPath, XMPWritePlacement::sidecar);
        }
    }
    if (embedsAny && policy.writesSidecarAlongsideEmbedded)
        targets.add(sidecarPath, XMPWritePlacement::sidecar);
    if (!targets.isEmpty() && hasSidecar)
        targets.add(sidecarPath, XMPWritePlacement::sidecar);
    return targets.take();
}

QString XMPWriteTarget::noTargetMessage()
{
    return QCoreApplication::translate("XMPWriteTarget", "No writable XMP target was found");
}

} // namespace kestrum
