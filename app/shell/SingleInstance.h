#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>

class QLocalServer;

namespace vantrel {

// What a second start of the program hands to the one already running:
// the paths to open (folders, or files whose folder opens) and the folders
// for the ingest window, all absolute.
struct InstanceRequest {
    QStringList documents;
    QStringList ingestFolders;

    QByteArray encoded() const;
    // None for data that is not a request.
    static std::optional<InstanceRequest> decoded(const QByteArray& data);
    friend bool operator==(const InstanceRequest&, const InstanceRequest&) = default;
};

// The socket of the running instance, in the user's runtime folder.
QString defaultInstanceSocketPath();

// Hands `request` to the instance listening at `socketPath`; false when no
// instance answers within `timeoutMs`.
bool sendToRunningInstance(const QString& socketPath, const InstanceRequest& request, int timeoutMs = 2000);

// The running instance's end: listens at the socket (reachable by the
// user only) and reports every request a later start hands over.
class SingleInstanceServer : public QObject {
    Q_OBJECT

public:
    explicit SingleInstanceServer(QString socketPath, QObject* parent = nullptr);
    ~SingleInstanceServer() override;

    // Starts listening; false when another instance answers at the socket
    // (or it cannot be taken). A socket left behind by an instance that is
    // gone is replaced.
    bool listen();
    bool isListening() const;
    const QString& socketPath() const { return socketPath_; }
    // How long a connection may stay open without handing over a whole
    // request before it is closed (a few seconds unless set; applies to
    // connections accepted from then on).
    void setIdleConnectionTimeout(std::chrono::milliseconds timeout) { idleConnectionTimeout_ = timeout; }

signals:
    void requestReceived(const vantrel::InstanceRequest& request);

private:
    void acceptConnections();

    QString socketPath_;
    QLocalServer* server_;
    std::chrono::milliseconds idleConnectionTimeout_{std::chrono::seconds(5)};
};

} // namespace vantrel
