#pragma once

// Running a blocking engine call from the GUI thread.
//
// runInBackground(receiver, stop, work, done, failed) runs `work(stop)` on
// the background pool and hands its result to `done` (or the exception it
// threw to `failed`) on the GUI thread, but only while `receiver` is alive
// and `stop` has not been requested: a result that arrives after its owner
// reset or went away is dropped. The owner keeps a std::stop_source and
// requests stop when it resets or is destroyed. A chain of such steps
// re-checks, after each step, whatever the step depends on.
//
// receiveOnGuiThread(receiver, stop, channel, onValue, onEnd) takes the
// values of an engine channel on the GUI thread as they arrive, and calls
// `onEnd` once when the channel has ended, with no thread waiting for them;
// it stops (and cancels the channel) once `receiver` is gone or `stop` is
// requested.

#include "Kestrum/core/Channel.h"

#include <QObject>
#include <QPointer>

#include <exception>
#include <functional>
#include <memory>
#include <stop_token>
#include <type_traits>
#include <utility>

class QThreadPool;

namespace vantrel {

// The pool of background calls (kept apart from Qt's global pool so engine
// work queued by the application never starves other users of it).
QThreadPool& backgroundCallPool();

namespace backgroundcall_detail {
void startOnPool(std::function<void()> job);
void postToGuiThread(std::function<void()> job);
void reportUnhandledFailure(std::exception_ptr failure);
} // namespace backgroundcall_detail

using BackgroundFailureHandler = std::function<void(std::exception_ptr)>;

template <typename Work, typename Done>
void runInBackground(QObject* receiver, std::stop_token stop, Work work, Done done,
                     BackgroundFailureHandler failed = {})
{
    using Result = std::invoke_result_t<Work, std::stop_token>;
    QPointer<QObject> guard(receiver);
    backgroundcall_detail::startOnPool(
        [guard, stop, work = std::move(work), done = std::move(done), failed = std::move(failed)]() mutable {
            auto deliver = [guard, stop](std::function<void()> step) {
                backgroundcall_detail::postToGuiThread([guard, stop, step = std::move(step)] {
                    if (guard.isNull() || stop.stop_requested())
                        return;
                    step();
                });
            };
            try {
                if constexpr (std::is_void_v<Result>) {
                    work(stop);
                    deliver([done = std::move(done)]() mutable { done(); });
                } else {
                    auto result = std::make_shared<Result>(work(stop));
                    deliver([done = std::move(done), result]() mutable { done(std::move(*result)); });
                }
            } catch (...) {
                std::exception_ptr failure = std::current_exception();
                deliver([failed = std::move(failed), failure] {
                    if (failed)
                        failed(failure);
                    else
                        backgroundcall_detail::reportUnhandledFailure(failure);
                });
            }
        });
}

template <typename T>
void receiveOnGuiThread(QObject* receiver, std::stop_token stop, std::shared_ptr<kestrum::ChannelReceiver<T>> channel,
                        std::function<void(T)> onValue, std::function<void()> onEnd = {})
{
    QPointer<QObject> guard(receiver);
    auto ended = std::make_shared<bool>(false); // touched on the GUI thread only
    auto drain = [guard, stop, channel, onValue = std::move(onValue), onEnd = std::move(onEnd), ended] {
        if (*ended)
            return;
        auto goneOrStopped = [&] { return guard.isNull() || stop.stop_requested(); };
        if (goneOrStopped()) {
            *ended = true;
            channel->cancel();
            return;
        }
        while (auto value = channel->tryNext()) {
            onValue(std::move(*value));
            if (goneOrStopped()) {
                *ended = true;
                channel->cancel();
                return;
            }
        }
        if (channel->atEnd()) {
            *ended = true;
            if (onEnd)
                onEnd();
        }
    };
    channel->setOnReady([drain] { backgroundcall_detail::postToGuiThread(drain); });
}

} // namespace vantrel
