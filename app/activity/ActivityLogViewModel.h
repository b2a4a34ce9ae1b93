#pragma once

#include <QObject>

#include <memory>

namespace kestrum {
class MediaActivityLog;
}

namespace vantrel {

// The activity log window's model over the shared activity log.
class ActivityLogViewModel : public QObject {
    Q_OBJECT

public:
    explicit ActivityLogViewModel(std::shared_ptr<kestrum::MediaActivityLog> log, QObject* parent = nullptr);

    const std::shared_ptr<kestrum::MediaActivityLog>& log() const { return log_; }

private:
    std::shared_ptr<kestrum::MediaActivityLog> log_;
};

} // namespace vantrel
