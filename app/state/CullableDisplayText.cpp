#include "app/state/CullableDisplayText.h"

#include "Kestrum/core/TextCompare.h"
#include "Kestrum/model/PathText.h"
#include "Kestrum/sessionmodel/SessionCullable.h"

#include <QCoreApplication>
#include <QStringList>

#include <algorithm>

namespace vantrel {

namespace {

QString missingItemText()
{
    return QCoreApplication::translate("CullableDisplayText", "—");
}

// Kind in declaration order, then extension ignoring case, then file name in
// the file browser's order.
bool fileTypeLabelOrder(const kestrum::MediaAsset& a, const kestrum::MediaAsset& b)
{
    if (a.kind != b.kind)
        return static_cast<int>(a.kind) < static_cast<int>(b.kind);
    const int byExtension = kestrum::localizedCaseInsensitiveCompare(a.fileExtension.value_or(QString()),
                                                                     b.fileExtension.value_or(QString()));
    if (byExtension != 0)
        return byExtension < 0;
    return kestrum::localizedStandardCompare(a.ref.rawValue, b.ref.rawValue) < 0;
}

} // namespace

QString displayTitle(const kestrum::Cullable& cullable)
{
    if (cullable.baseName && !cullable.baseName->isEmpty())
        return *cullable.baseName;
    for (const auto& asset : cullable.assets) {
        if (asset.displayName && !asset.displayName->isEmpty())
            return kestrum::lastPathComponent(kestrum::deletingPathExtension(*asset.displayName));
    }
    return missingItemText();
}

QString displayTitle(const kestrum::SessionCullable& item)
{
    return displayTitle(item.cullable);
}

QString fileTypeLabel(const kestrum::Cullable& cullable)
{
    // Ordered by reference: every cell of a grid asks for its label.
    std::vector<const kestrum::MediaAsset*> assets;
    assets.reserve(cullable.assets.size());
    for (const kestrum::MediaAsset& asset : cullable.assets)
        assets.push_back(&asset);
    std::stable_sort(assets.begin(), assets.end(), [](const kestrum::MediaAsset* a, const kestrum::MediaAsset* b) {
        return fileTypeLabelOrder(*a, *b);
    });
    QStringList parts;
    for (const kestrum::MediaAsset* assetPointer : assets) {
        const kestrum::MediaAsset& asset = *assetPointer;
        if (kestrum::isSidecarKind(asset.kind) || !asset.fileExtension)
            continue;
        const QString extension = asset.fileExtension->toUpper();
        if (!parts.contains(extension))
            parts.append(extension);
    }
    return parts.isEmpty() ? missingItemText() : parts.join(u'+');
}

QString fileTypeLabel(const kestrum::SessionCullable& item)
{
    return fileTypeLabel(item.cullable);
}

} // namespace vantrel
