#include "app/state/SelectionFileStates.h"

#include "app/state/BinRoutingMetadata.h"
#include "app/state/SelectionFileMetadataUpdates.h"

#include "Kestrum/core/CancellationError.h"
#include "Kestrum/core/Logging.h"
#include "Kestrum/session/MediaSession.h"

namespace vantrel {

KESTRUM_LOGGING_CATEGORY(lcSelectionFileStates, KESTRUM_LOG_SUBSYSTEM_APP, "SelectionFileStates")

namespace {

constexpr int selectionFileDetailReadConcurrency = 4;

} // namespace

SelectionFileApplyResult applySelectionFileStates(kestrum::MediaSession& session,
                                                  const kestrum::SelectionFileMatchResult& match,
                                                  const kestrum::XMPWritePolicy& writePolicy,
                                                  kestrum::ImageAssetPreference assetPreference, std::stop_token stop)
{
    SelectionFileApplyResult result;
    result.matchedEntries = match.matchedEntries;
    result.missingEntries = match.missingEntries;

    // The matched items in the session's order.
    std::vector<kestrum::CullableRef> matchedRefs;
    std::vector<kestrum::CullableRef> unloadedRefs;
    for (const auto& item : session.cullables()) {
        if (!match.latestEntryByCullableRef.contains(item.cullable.ref))
            continue;
        matchedRefs.push_back(item.cullable.ref);
        if (!hasLoadedMetadata(item))
            unloadedRefs.push_back(item.cullable.ref);
    }
    if (matchedRefs.empty())
        return result;

    if (!unloadedRefs.empty()) {
        try {
            session.hydrateTargetedDetails(unloadedRefs, assetPreference, false, selectionFileDetailReadConcurrency,
                                           QStringLiteral("selection file"), {}, stop);
        } catch (const kestrum::CancellationError&) {
            throw;
        } catch (const std::exception& error) {
            // The items still without details get every named state.
            qCWarning(lcSelectionFileStates, "Reading details before applying a selection failed: %s",
                      qUtf8Printable(kestrum::log::privateValue(QString::fromUtf8(error.what()))));
        }
    }
    if (stop.stop_requested())
        throw kestrum::CancellationError();

    const auto updates = makeSelectionFileMetadataUpdates(session.cullables(matchedRefs), match, writePolicy);
    if (updates.empty())
        return result;

    const auto written =
        session.updateMetadata(updates, assetPreference,
                               kestrum::MediaActivityAction::of(kestrum::MediaActivityAction::Kind::updateXMP), stop);
    result.updatedItems = int(written.succeeded.size());
    result.failures = written.failed;
    return result;
}

} // namespace vantrel
