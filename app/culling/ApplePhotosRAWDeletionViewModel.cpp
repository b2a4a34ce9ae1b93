#include "app/culling/ApplePhotosRAWDeletionViewModel.h"

#include <QCoreApplication>
#include <QPointer>

namespace vantrel {

namespace {

QString rawDeletionViewModelText(const char* text)
{
    return QCoreApplication::translate("ApplePhotosRAWDeletionViewModel", text);
}

} // namespace

ApplePhotosRAWDeletionViewModel::ApplePhotosRAWDeletionViewModel(QObject* parent) : QObject(parent)
{
}

QString ApplePhotosRAWDeletionViewModel::itemName(const kestrum::SessionCullable& snapshot)
{
    return snapshot.cullable.baseName.value_or(snapshot.cullable.ref.rawValue);
}

void ApplePhotosRAWDeletionViewModel::prepare(const std::vector<kestrum::SessionCullable>& snapshots,
                                              PhotosLibrary& library)
{
    ApplePhotosRAWDeletionCoordinator::Partition partition =
        ApplePhotosRAWDeletionCoordinator::partition(snapshots, library);
    setEligibleSnapshots(std::move(partition.eligible));
    std::vector<SkippedReason> reasons;
    for (const ApplePhotosRAWDeletionCoordinator::SkippedItem& skipped : partition.skipped)
        reasons.push_back({itemName(skipped.snapshot), skipped.reason});
    setSkippedReasons(std::move(reasons));
    setPhase(Phase::confirm);
}

void ApplePhotosRAWDeletionViewModel::run(ApplePhotosRAWDeletionCoordinator::Context context,
                                          std::shared_ptr<TabContext> tab, std::function<void()> finished)
{
    if (eligibleSnapshots_.empty())
        return;
    setPhase(Phase::running);
    setCurrentBaseName(std::nullopt);
    setCompletedCount(0);
    setSuccessCount(0);
    setFailureCount(0);
    setCancelledByUser(false);
    setResultMessages({});

    QHash<QString, QString> names;
    for (const kestrum::SessionCullable& snapshot : eligibleSnapshots_)
        names.insert(snapshot.cullable.ref.rawValue, itemName(snapshot));
    const int total = static_cast<int>(eligibleSnapshots_.size());

    QPointer<ApplePhotosRAWDeletionViewModel> guard(this);
    // Called from the library's thread: every event is handed to the GUI
    // thread on its own, and dropped once the view model is gone.
    PhotosLibrary::ProgressHandler progress = [guard, names, total](const ApplePhotosReplacementEvent& event) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [guard, event, names, total] {
                if (guard)
                    guard->handleProgress(event, names, total);
            },
            Qt::QueuedConnection);
    };
    ApplePhotosRAWDeletionCoordinator::perform(
        eligibleSnapshots_, std::move(tab), std::move(context), std::move(progress),
        [guard, names, total, finished](const ApplePhotosBulkReplacementResult& result) {
            if (!guard)
                return;
            guard->finishRun(result, names, total);
            if (finished)
                finished();
        });
}

void ApplePhotosRAWDeletionViewModel::handleProgress(const ApplePhotosReplacementEvent& event,
                                                     const QHash<QString, QString>& names, int total)
{
    namespace e = applephotosreplacementevent;
    auto nameOf = [&names](const QString& identifier) -> std::optional<QString> {
        if (auto found = names.constFind(identifier); found != names.constEnd())
            return *found;
        return std::nullopt;
    };
    if (const auto* value = std::get_if<e::Snapshotting>(&event))
        setCurrentBaseName(nameOf(value->oldIdentifier));
    else if (const auto* exporting = std::get_if<e::Exporting>(&event))
        setCurrentBaseName(nameOf(exporting->oldIdentifier));
    else if (const auto* embedding = std::get_if<e::EmbeddingMetadata>(&event))
        setCurrentBaseName(nameOf(embedding->oldIdentifier));
    else if (const auto* migrating = std::get_if<e::MigratingAppState>(&event))
        setCurrentBaseName(nameOf(migrating->oldIdentifier));
    else if (std::holds_alternative<e::ApplyingPhotoKitChanges>(event)) {
        setCurrentBaseName(rawDeletionViewModelText("Awaiting system confirmation…"));
        setCompletedCount(total);
    }
}

void ApplePhotosRAWDeletionViewModel::finishRun(const ApplePhotosBulkReplacementResult& result,
                                                const QHash<QString, QString>& names, int total)
{
    setSuccessCount(static_cast<int>(result.successes.size()));
    setFailureCount(static_cast<int>(result.failures.size()));
    setCancelledByUser(result.userCancelled);
    const QString sharedAlbumPrefix = QStringLiteral("Shared album ");
    for (const ApplePhotosReplacementResult& success : result.successes) {
        const QString name = names.value(success.oldAssetIdentifier, success.oldAssetIdentifier);
        if (!success.skippedSharedAlbumTitles.isEmpty())
            appendResultMessage(name + rawDeletionViewModelText(": shared albums not restored (") +
                                success.skippedSharedAlbumTitles.join(QStringLiteral(", ")) +
                                rawDeletionViewModelText("). Re-add manually."));
        for (const QString& warning : success.warnings) {
            if (!warning.startsWith(sharedAlbumPrefix))
                appendResultMessage(name + QStringLiteral(": ") + warning);
        }
    }
    for (const ApplePhotosBulkReplacementResult::Failure& failure : result.failures)
        appendResultMessage(names.value(failure.assetIdentifier, failure.assetIdentifier) + QStringLiteral(": ") +
                            failure.error.message());
    if (result.userCancelled) {
        QStringList messages = resultMessages_;
        messages.prepend(
            rawDeletionViewModelText("Cancelled at the system delete confirmation. No items were modified."));
        setResultMessages(std::move(messages));
    }
    setCurrentBaseName(std::nullopt);
    setCompletedCount(total);
    setPhase(Phase::done);
}

void ApplePhotosRAWDeletionViewModel::setPhase(Phase phase)
{
    if (phase_ == phase)
        return;
    phase_ = phase;
    emit phaseChanged();
}

void ApplePhotosRAWDeletionViewModel::setEligibleSnapshots(std::vector<kestrum::SessionCullable> snapshots)
{
    if (eligibleSnapshots_ == snapshots)
        return;
    eligibleSnapshots_ = std::move(snapshots);
    emit eligibleSnapshotsChanged();
}

void ApplePhotosRAWDeletionViewModel::setSkippedReasons(std::vector<SkippedReason> reasons)
{
    skippedReasons_ = std::move(reasons);
    emit skippedReasonsChanged();
}

void ApplePhotosRAWDeletionViewModel::setCurrentBaseName(std::optional<QString> name)
{
    if (currentBaseName_ == name)
        return;
    currentBaseName_ = std::move(name);
    emit currentBaseNameChanged();
}

void ApplePhotosRAWDeletionViewModel::setCompletedCount(int count)
{
    if (completedCount_ == count)
        return;
    completedCount_ = count;
    emit completedCountChanged();
}

void ApplePhotosRAWDeletionViewModel::setSuccessCount(int count)
{
    if (successCount_ == count)
        return;
    successCount_ = count;
    emit successCountChanged();
}

void ApplePhotosRAWDeletionViewModel::setFailureCount(int count)
{
    if (failureCount_ == count)
        return;
    failureCount_ = count;
    emit failureCountChanged();
}

void ApplePhotosRAWDeletionViewModel::setCancelledByUser(bool cancelled)
{
    if (cancelledByUser_ == cancelled)
        return;
    cancelledByUser_ = cancelled;
    emit cancelledByUserChanged();
}

void ApplePhotosRAWDeletionViewModel::setResultMessages(QStringList messages)
{
    if (resultMessages_ == messages)
        return;
    resultMessages_ = std::move(messages);
    emit resultMessagesChanged();
}

void ApplePhotosRAWDeletionViewModel::appendResultMessage(const QString& message)
{
    resultMessages_.append(message);
    emit resultMessagesChanged();
}

} // namespace vantrel
