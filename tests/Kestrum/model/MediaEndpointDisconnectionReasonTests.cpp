#include "Kestrum/model/MediaEndpointDisconnectionReason.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace kestrum;
using Reason = MediaEndpointDisconnectionReason;

TEST(MediaEndpointDisconnectionReason, WordsEachReasonForEachContext)
{
    struct Case {
        const char* name;
        Reason reason;
        QString readFailure;
        QString notice;
        QString ingest;
        QString workflow;
        QString activity;
    };
    const Case cases[] = {
        {"notAuthorized", Reason::notAuthorized(),
         "Vantrel no longer has access to this source. Reconnect or grant access to continue.",
         "Vantrel no longer has access to this source.", "Waiting for access to be restored.",
         "Waiting for access to be restored.", "The media endpoint is not authorized."},
        {"rootUnavailable", Reason::rootUnavailable(),
         "The source folder is no longer available. Reconnect it to continue working with this session.",
         "The source folder is no longer available. Reconnect it or reload after it becomes available.",
         "Waiting for a source or destination folder to become available.",
         "Waiting for a source or destination folder to reconnect.", "The media endpoint is unavailable."},
        {"networkUnavailable", Reason::networkUnavailable(),
         "The network is unavailable. Reconnect to continue working with this session.",
         "The network is unavailable. Reconnect and reload this source.", "Waiting for the network to reconnect.",
         "Waiting for the network to reconnect.", "The network is unavailable."},
        {"serverUnavailable", Reason::serverUnavailable(),
         "The media server is unavailable. Reconnect to continue working with this session.",
         "The media server is unavailable. Reconnect and reload this source.",
         "Waiting for the media server to reconnect.", "Waiting for the server to reconnect.",
         "The server is unavailable."},
        {"permissionDenied", Reason::permissionDenied(),
         "Vantrel does not have permission to access this source. Restore permission to continue.",
         "Vantrel does not have permission to access this source.", "Waiting for permission to be restored.",
         "Waiting for access to be restored.", "Permission was denied."},
        {"unknown with a text", Reason::unknown("Card reader unplugged"), "Card reader unplugged",
         "Card reader unplugged", "Card reader unplugged", "Waiting for the source or destination to reconnect.",
         "Card reader unplugged"},
        {"unknown with an empty text", Reason::unknown(""),
         "This source is disconnected. Reconnect it to continue working with this session.",
         "This source is disconnected. Reload after reconnecting.",
         "Waiting for the source or destination to reconnect.", "Waiting for the source or destination to reconnect.",
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.reason.readFailureMessage(), c.readFailure);
        EXPECT_EQ(c.reason.connectionNotice(), c.notice);
        EXPECT_EQ(c.reason.ingestWaitingMessage(), c.ingest);
        EXPECT_EQ(c.reason.workflowWaitingMessage(), c.workflow);
        EXPECT_EQ(c.reason.activityLogMessage(), c.activity);
    }
}

TEST(MediaEndpointDisconnectionReason, EqualityAndHashing)
{
    EXPECT_EQ(Reason::rootUnavailable(), Reason::rootUnavailable());
    EXPECT_NE(Reason::rootUnavailable(), Reason::permissionDenied());
    EXPECT_NE(Reason::unknown(""), Reason::unknown(" "));
    EXPECT_NE(Reason::unknown("Timed out"), Reason::unknown("timed out"));
    EXPECT_EQ(Reason::unknown(""), Reason::unknown(QString()));
    EXPECT_TRUE(Reason::rootUnavailable().unknownText().isEmpty());

    // Texts compare by canonical equivalence, and equal reasons hash alike.
    const Reason composed = Reason::unknown(QString::fromUtf8("Caf\u00e9 offline"));
    const Reason decomposed = Reason::unknown(QString::fromUtf8("Cafe\u0301 offline"));
    EXPECT_EQ(composed, decomposed);
    EXPECT_EQ(qHash(composed, 3), qHash(decomposed, 3));
    EXPECT_EQ(decomposed.unknownText(), QString::fromUtf8("Cafe\u0301 offline")); // shown unchanged

    const QSet<Reason> reasons{Reason::notAuthorized(),
                               Reason::rootUnavailable(),
                               Reason::networkUnavailable(),
                               Reason::serverUnavailable(),
                               Reason::permissionDenied(),
                               Reason::unknown(""),
                               Reason::unknown(" "),
                               Reason::notAuthorized(),
                               composed,
                               decomposed};
    EXPECT_EQ(reasons.size(), 8);
}
