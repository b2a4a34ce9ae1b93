#include "Kestrum/model/MediaEndpointConnectionState.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace kestrum;
using State = MediaEndpointConnectionState;
using Reason = MediaEndpointDisconnectionReason;

TEST(MediaEndpointConnectionState, ComparesByCaseAndReason)
{
    const State connected = State::connected();
    const State emptyUnknown = State::disconnected(Reason::unknown(""));
    const State spaceUnknown = State::disconnected(Reason::unknown(" "));

    EXPECT_EQ(connected, State());
    EXPECT_TRUE(connected.isConnected());
    EXPECT_EQ(connected.kind(), State::Kind::connected);
    EXPECT_EQ(connected.disconnectionReason(), std::nullopt);

    EXPECT_EQ(emptyUnknown.kind(), State::Kind::disconnected);
    EXPECT_EQ(emptyUnknown.disconnectionReason(), Reason::unknown(""));
    EXPECT_NE(emptyUnknown, spaceUnknown);
    EXPECT_NE(emptyUnknown, connected);
    EXPECT_EQ(State::disconnected(Reason::serverUnavailable()), State::disconnected(Reason::serverUnavailable()));
    EXPECT_NE(State::disconnected(Reason::serverUnavailable()), State::disconnected(Reason::networkUnavailable()));

    const QSet<State> states{connected,
                             State(),
                             emptyUnknown,
                             spaceUnknown,
                             State::disconnected(Reason::unknown("")),
                             State::disconnected(Reason::notAuthorized()),
                             State::disconnected(Reason::permissionDenied())};
    EXPECT_EQ(states.size(), 5);
}

TEST(MediaEndpointConnectionState, NoticeOfTheBrowser)
{
    EXPECT_EQ(State::connected().connectionNotice(), "Connected");
    EXPECT_EQ(State::disconnected(Reason::networkUnavailable()).connectionNotice(),
              "The network is unavailable. Reconnect and reload this source.");
    EXPECT_EQ(State::disconnected(Reason::unknown("")).connectionNotice(),
              "This source is disconnected. Reload after reconnecting.");
}
