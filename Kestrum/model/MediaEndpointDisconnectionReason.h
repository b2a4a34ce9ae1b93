#pragma once

#include <QCoreApplication>
#include <QString>

#include <functional>
#include <utility>

namespace kestrum {

// Why an endpoint cannot be reached. Only `unknown` carries a payload: a text
// describing the cause, which may be empty and is shown unchanged.
//
// The message functions give the words in which the application reports the
// reason in each context; fixed texts pass through the translator, an
// `unknown` reason's own text does not.
class MediaEndpointDisconnectionReason {
    Q_DECLARE_TR_FUNCTIONS(MediaEndpointDisconnectionReason)

public:
    enum class Kind {
        notAuthorized,
        rootUnavailable,
        networkUnavailable,
        serverUnavailable,
        permissionDenied,
        unknown
    };

    static MediaEndpointDisconnectionReason notAuthorized()
    {
        return MediaEndpointDisconnectionReason(Kind::notAuthorized);
    }
    static MediaEndpointDisconnectionReason rootUnavailable()
    {
        return MediaEndpointDisconnectionReason(Kind::rootUnavailable);
    }
    static MediaEndpointDisconnectionReason networkUnavailable()
    {
        return MediaEndpointDisconnectionReason(Kind::networkUnavailable);
    }
    static MediaEndpointDisconnectionReason serverUnavailable()
    {
        return MediaEndpointDisconnectionReason(Kind::serverUnavailable);
    }
    static MediaEndpointDisconnectionReason permissionDenied()
    {
        return MediaEndpointDisconnectionReason(Kind::permissionDenied);
    }
    static MediaEndpointDisconnectionReason unknown(QString text)
    {
        return MediaEndpointDisconnectionReason(Kind::unknown, std::move(text));
    }

    Kind kind() const { return kind_; }
    // The text of an `unknown` reason; empty for every other case.
    const QString& unknownText() const { return text_; }

    // A read of an item or a source failed.
    QString readFailureMessage() const;
    // The browser's notice of the tab's connection state.
    QString connectionNotice() const;
    // An ingest waits for the endpoint.
    QString ingestWaitingMessage() const;
    // A workflow run waits for the endpoint.
    QString workflowWaitingMessage() const;
    // The activity log entry of a failed operation.
    QString activityLogMessage() const;
    // The case for diagnostics: its name, `unknown` with its text quoted in
    // parentheses ("unknown(\"…\")"). Never translated.
    QString caseDescription() const;

    // Same case; `unknown` texts compare by canonical equivalence.
    friend bool operator==(const MediaEndpointDisconnectionReason& a, const MediaEndpointDisconnectionReason& b);

private:
    explicit MediaEndpointDisconnectionReason(Kind kind, QString text = {}) : kind_(kind), text_(std::move(text)) {}

    Kind kind_;
    QString text_;
};

// Feeds the case number (0 to 5 in declaration order) and, for `unknown`, the text.
size_t qHash(const MediaEndpointDisconnectionReason& reason, size_t seed = 0) noexcept;

} // namespace kestrum

template <> struct std::hash<kestrum::MediaEndpointDisconnectionReason> {
    size_t operator()(const kestrum::MediaEndpointDisconnectionReason& reason) const noexcept
    {
        return kestrum::qHash(reason);
    }
};
