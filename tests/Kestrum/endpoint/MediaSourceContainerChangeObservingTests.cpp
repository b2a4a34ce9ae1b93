#include "Kestrum/endpoint/MediaSourceContainerChangeObserving.h"

#include <QSet>

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <vector>

using namespace kestrum;
using ContainerSignal = MediaSourceContainerChangeSignal;

namespace {

// Sends every announced change to each stream handed out so far.
class FakeObservingBrowser : public MediaSourceContainerChangeObserving {
public:
    PersistentMediaSourceID sourceID() const override { return {MediaEndpointKind::applePhotos, "system-library"}; }
    MediaSourceContainerListing loadRootListing(std::stop_token) override { return {}; }
    MediaSourceContainerListing loadContainerListing(const MediaSourceContainerID&, std::stop_token) override
    {
        return {};
    }

    ChannelReceiver<ContainerSignal> containerChangeSignals() override
    {
        auto [sender, receiver] = makeChannel<ContainerSignal>(ChannelBuffering::unbounded());
        std::lock_guard lock(mutex_);
        senders_.push_back(sender);
        return std::move(receiver);
    }

    void announce(ContainerSignal signal)
    {
        std::lock_guard lock(mutex_);
        for (const auto& sender : senders_)
            sender.yield(signal);
    }

private:
    std::mutex mutex_;
    std::vector<ChannelSender<ContainerSignal>> senders_;
};

} // namespace

TEST(MediaSourceContainerChangeObserving, EachCallGetsItsOwnUnboundedStream)
{
    auto fake = std::make_shared<FakeObservingBrowser>();
    std::shared_ptr<MediaSourceContainerBrowser> browser = fake;
    auto observing = std::dynamic_pointer_cast<MediaSourceContainerChangeObserving>(browser);
    ASSERT_NE(observing, nullptr);

    auto first = observing->containerChangeSignals();
    auto second = observing->containerChangeSignals();
    for (int i = 0; i < 100; ++i)
        fake->announce(ContainerSignal::countsMayHaveChanged);
    fake->announce(ContainerSignal::containersMayHaveChanged);
    second.cancel();
    fake->announce(ContainerSignal::connectionStateMayHaveChanged);

    std::vector<ContainerSignal> received;
    while (auto signal = first.tryNext())
        received.push_back(*signal);
    ASSERT_EQ(received.size(), 102u);
    EXPECT_EQ(received[100], ContainerSignal::containersMayHaveChanged);
    EXPECT_EQ(received[101], ContainerSignal::connectionStateMayHaveChanged);
    EXPECT_EQ(second.tryNext(), std::nullopt);

    const QSet<ContainerSignal> kinds(received.begin(), received.end());
    EXPECT_EQ(kinds.size(), 3);
}
