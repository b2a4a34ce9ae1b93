#pragma once

#include "app/culling/ApplePhotosRAWDeletionCoordinator.h"

#include <QHash>
#include <QObject>
#include <QStringList>

#include <optional>
#include <vector>

namespace vantrel {

// The state of one showing of the RAW-pair conversion sheet: which items
// will be converted and why the others won't, then the run's progress,
// counts and the notes the user reads afterwards. GUI thread only; setters
// notify only on a real change, except `skippedReasons` and appended
// result messages, which always notify.
class ApplePhotosRAWDeletionViewModel : public QObject {
    Q_OBJECT

public:
    enum class Phase { confirm, running, done };
    Q_ENUM(Phase)

    struct SkippedReason {
        QString baseName;
        ApplePhotosReplacementEligibility reason;
    };

    explicit ApplePhotosRAWDeletionViewModel(QObject* parent = nullptr);

    Phase phase() const { return phase_; }
    const std::vector<kestrum::SessionCullable>& eligibleSnapshots() const { return eligibleSnapshots_; }
    const std::vector<SkippedReason>& skippedReasons() const { return skippedReasons_; }
    const std::optional<QString>& currentBaseName() const { return currentBaseName_; }
    int completedCount() const { return completedCount_; }
    int successCount() const { return successCount_; }
    int failureCount() const { return failureCount_; }
    bool cancelledByUser() const { return cancelledByUser_; }
    const QStringList& resultMessages() const { return resultMessages_; }

    // The item's name: its base name, else its library identifier.
    static QString itemName(const kestrum::SessionCullable& snapshot);

    // Splits the targeted items into the eligible and the skipped ones and
    // goes (back) to `confirm`; counters and messages stay.
    void prepare(const std::vector<kestrum::SessionCullable>& snapshots, PhotosLibrary& library);

    // Converts the eligible items of the tab; nothing without any. Ends in
    // `done` whatever the outcome; `finished` is then called.
    void run(ApplePhotosRAWDeletionCoordinator::Context context, std::shared_ptr<TabContext> tab,
             std::function<void()> finished = {});

    // Applies one progress event (GUI thread).
    void handleProgress(const ApplePhotosReplacementEvent& event, const QHash<QString, QString>& names, int total);

signals:
    void phaseChanged();
    void eligibleSnapshotsChanged();
    void skippedReasonsChanged();
    void currentBaseNameChanged();
    void completedCountChanged();
    void successCountChanged();
    void failureCountChanged();
    void cancelledByUserChanged();
    void resultMessagesChanged();

private:
    void setPhase(Phase phase);
    void setEligibleSnapshots(std::vector<kestrum::SessionCullable> snapshots);
    void setSkippedReasons(std::vector<SkippedReason> reasons);
    void setCurrentBaseName(std::optional<QString> name);
    void setCompletedCount(int count);
    void setSuccessCount(int count);
    void setFailureCount(int count);
    void setCancelledByUser(bool cancelled);
    void setResultMessages(QStringList messages);
    void appendResultMessage(const QString& message);
    void finishRun(const ApplePhotosBulkReplacementResult& result, const QHash<QString, QString>& names, int total);

    Phase phase_ = Phase::confirm;
    std::vector<kestrum::SessionCullable> eligibleSnapshots_;
    std::vector<SkippedReason> skippedReasons_;
    std::optional<QString> currentBaseName_;
    int completedCount_ = 0;
    int successCount_ = 0;
    int failureCount_ = 0;
    bool cancelledByUser_ = false;
    QStringList resultMessages_;
};

} // namespace vantrel
