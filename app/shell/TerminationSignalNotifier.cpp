#include "app/shell/TerminationSignalNotifier.h"

#include <QLoggingCategory>
#include <QPointer>
#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <vector>

#include <sys/socket.h>
#include <unistd.h>

namespace vantrel {

namespace {

Q_LOGGING_CATEGORY(lcTerminationSignals, "com.brenvik.Vantrel.TerminationSignals")

constexpr std::array<int, 2> handledTerminationSignals{SIGTERM, SIGINT};

// The socket the handlers write to, -1 while no notifier holds them. A
// signal handler can reach nothing but process-wide state; a lock-free
// atomic is safe to read there.
std::atomic<int> terminationSignalSocket{-1};
static_assert(std::atomic<int>::is_always_lock_free);

void writeTerminationSignal(int signalNumber)
{
    const int savedErrno = errno;
    const int socket = terminationSignalSocket.load();
    if (socket >= 0) {
        const auto byte = static_cast<unsigned char>(signalNumber);
        // A full socket already holds a request to quit.
        [[maybe_unused]] const ssize_t written = ::send(socket, &byte, 1, MSG_DONTWAIT | MSG_NOSIGNAL);
    }
    errno = savedErrno;
}

} // namespace

TerminationSignalNotifier::TerminationSignalNotifier(QObject* parent) : QObject(parent)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, sockets_.data()) != 0) {
        qCWarning(lcTerminationSignals) << "cannot create the signal socket pair:" << std::strerror(errno);
        sockets_ = {-1, -1};
        return;
    }
    int unclaimed = -1;
    if (!terminationSignalSocket.compare_exchange_strong(unclaimed, sockets_[1])) {
        qCWarning(lcTerminationSignals) << "termination signals are already handled";
        ::close(sockets_[0]);
        ::close(sockets_[1]);
        sockets_ = {-1, -1};
        return;
    }
    notifier_ = new QSocketNotifier(sockets_[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &TerminationSignalNotifier::readSignals);

    struct sigaction action {};
    action.sa_handler = writeTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t index = 0; index < handledTerminationSignals.size(); ++index)
        ::sigaction(handledTerminationSignals[index], &action, &previousActions_[index]);
    isInstalled_ = true;
}

TerminationSignalNotifier::~TerminationSignalNotifier()
{
    if (!isInstalled_)
        return;
    for (std::size_t index = 0; index < handledTerminationSignals.size(); ++index)
        ::sigaction(handledTerminationSignals[index], &previousActions_[index], nullptr);
    terminationSignalSocket.store(-1);
    delete notifier_;
    ::close(sockets_[0]);
    ::close(sockets_[1]);
}

void TerminationSignalNotifier::readSignals()
{
    std::vector<int> signalNumbers;
    unsigned char received[64];
    for (;;) {
        const ssize_t count = ::read(sockets_[0], received, sizeof received);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            break;
        signalNumbers.insert(signalNumbers.end(), received, received + count);
    }
    // A receiver may end this notifier.
    const QPointer<TerminationSignalNotifier> guard(this);
    for (const int signalNumber : signalNumbers) {
        if (!guard)
            return;
        emit terminationRequested(signalNumber);
    }
}

} // namespace vantrel
