#include "app/shell/SingleInstance.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QTimer>

namespace vantrel {

namespace {

const QString documentsKey = QStringLiteral("documents");
const QString ingestKey = QStringLiteral("ingest");
// A request is small; anything larger is not one of ours.
constexpr qint64 maximumRequestSize = 4 * 1024 * 1024;

std::optional<QStringList> stringList(const QJsonValue& value)
{
    if (value.isUndefined())
        return QStringList{};
    if (!value.isArray())
        return std::nullopt;
    QStringList strings;
    for (const QJsonValue& element : value.toArray()) {
        if (!element.isString())
            return std::nullopt;
        strings.append(element.toString());
    }
    return strings;
}

} // namespace

QByteArray InstanceRequest::encoded() const
{
    QJsonObject object;
    object.insert(documentsKey, QJsonArray::fromStringList(documents));
    object.insert(ingestKey, QJsonArray::fromStringList(ingestFolders));
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

std::optional<InstanceRequest> InstanceRequest::decoded(const QByteArray& data)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(data.trimmed(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const std::optional<QStringList> documents = stringList(document.object().value(documentsKey));
    const std::optional<QStringList> ingest = stringList(document.object().value(ingestKey));
    if (!documents || !ingest)
        return std::nullopt;
    return InstanceRequest{*documents, *ingest};
}

QString defaultInstanceSocketPath()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return QDir(folder).filePath(QStringLiteral("vantrel.instance"));
}

bool sendToRunningInstance(const QString& socketPath, const InstanceRequest& request, int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write(request.encoded());
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    // The running instance closes the connection once it has the request.
    if (socket.state() == QLocalSocket::ConnectedState)
        socket.waitForDisconnected(timeoutMs);
    return true;
}

SingleInstanceServer::SingleInstanceServer(QString socketPath, QObject* parent)
    : QObject(parent), socketPath_(std::move(socketPath)), server_(new QLocalServer(this))
{
    // Only the user who runs the program may hand it requests.
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_, &QLocalServer::newConnection, this, &SingleInstanceServer::acceptConnections);
}

SingleInstanceServer::~SingleInstanceServer() = default;

bool SingleInstanceServer::listen()
{
    // A socket that answers belongs to a running instance. (Listening would
    // not fail on its own: the socket is created beside and moved over the
    // path, so the check comes first.)
    QLocalSocket probe;
    probe.connectToServer(socketPath_);
    if (probe.waitForConnected(500)) {
        probe.abort();
        return false;
    }
    // Whatever is left at the path belongs to an instance that is gone.
    QLocalServer::removeServer(socketPath_);
    return server_->listen(socketPath_);
}

bool SingleInstanceServer::isListening() const
{
    return server_->isListening();
}

void SingleInstanceServer::acceptConnections()
{
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // A peer that never finishes its request would hold the connection
        // (and a place in the backlog) for good.
        auto* idleTimer = new QTimer(socket);
        idleTimer->setSingleShot(true);
        connect(idleTimer, &QTimer::timeout, socket, [socket] {
            socket->abort();
            socket->deleteLater();
        });
        idleTimer->start(idleConnectionTimeout_);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (socket->bytesAvailable() > maximumRequestSize) {
                socket->abort();
                return;
            }
            if (!socket->canReadLine())
                return;
            const std::optional<InstanceRequest> request = InstanceRequest::decoded(socket->readLine());
            socket->disconnectFromServer();
            if (request)
                emit requestReceived(*request);
        });
    }
}

} // namespace vantrel
