#include "Kestrum/endpoint/MediaEndpointOperationOutput.h"

#include <QCoreApplication>

#include <type_traits>

namespace kestrum {

namespace {

QString translatedOutputText(const char* text)
{
    return QCoreApplication::translate("MediaEndpointOperationOutput", text);
}

QString placeText(const MediaResourceSnapshot& snapshot)
{
    if (snapshot.location) {
        if (auto text = snapshot.location->displayText())
            return *text;
    }
    if (snapshot.displayName)
        return *snapshot.displayName;
    return QStringLiteral("\u2014");
}

QString nameText(const MediaResourceSnapshot& snapshot)
{
    return snapshot.displayName ? *snapshot.displayName : translatedOutputText("Item");
}

} // namespace

QString MediaEndpointOperationOutput::activityLogText() const
{
    return std::visit(
        [](const auto& output) -> QString {
            using Case = std::decay_t<decltype(output)>;
            if constexpr (std::is_same_v<Case, CopiedAsset>)
                return translatedOutputText("Copied to %1").arg(placeText(output.destination));
            else if constexpr (std::is_same_v<Case, MovedAsset>)
                return translatedOutputText("Moved to %1").arg(placeText(output.destination));
            else if constexpr (std::is_same_v<Case, RenamedAsset>)
                return translatedOutputText("Renamed %1 to %2")
                    .arg(nameText(output.source), nameText(output.destination));
            else if constexpr (std::is_same_v<Case, CreatedCullable>)
                return placeText(output.location);
            else if constexpr (std::is_same_v<Case, UpdatedResource>)
                return placeText(output.resource);
            else if constexpr (std::is_same_v<Case, AddedToContainer>)
                return translatedOutputText("Added to %1").arg(placeText(output.container));
            else
                return translatedOutputText("Removed from %1").arg(placeText(output.container));
        },
        value);
}

} // namespace kestrum
