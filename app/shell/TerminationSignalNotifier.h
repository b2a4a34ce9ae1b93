#pragma once

#include <QObject>

#include <array>

#include <signal.h>

class QSocketNotifier;

namespace vantrel {

// Turns SIGTERM (a desktop logout) and SIGINT (Ctrl+C in a terminal) into a
// Qt signal on the thread that created the notifier, so that they end the
// program through its ordinary quit. The process-wide handlers only write
// the signal's number to a socket pair, all a handler may safely do; a
// socket notifier reads it on the event loop. One notifier at a time holds
// the handlers (a second one installs nothing); the destructor puts back
// the handlers it replaced.
class TerminationSignalNotifier : public QObject {
    Q_OBJECT

public:
    explicit TerminationSignalNotifier(QObject* parent = nullptr);
    ~TerminationSignalNotifier() override;

    // Whether the handlers are this notifier's.
    bool isInstalled() const { return isInstalled_; }

signals:
    void terminationRequested(int signalNumber);

private:
    void readSignals();

    // The read end, then the end the handlers write to.
    std::array<int, 2> sockets_{-1, -1};
    std::array<struct sigaction, 2> previousActions_{};
    QSocketNotifier* notifier_ = nullptr;
    bool isInstalled_ = false;
};

} // namespace vantrel
