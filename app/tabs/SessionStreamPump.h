#pragma once

#include "Kestrum/core/Channel.h"
#include "Kestrum/core/OwnedTask.h"
#include "app/tabs/TabTask.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <stop_token>
#include <utility>

namespace vantrel {

// Follows one of a session's streams for a tab: a task owned by `task`
// waits for the stream's values (so long waits never hold a worker of the
// background pool) and hands each to `handle` on the GUI thread while
// `receiver` lives. The next value is taken only after `handle` has called
// its `done`, so values are handled one at a time. The work ends when the
// stream ends or `task` is cancelled; `ended` then runs on the GUI thread
// (not after a cancel). The last owner of `task` letting go cancels the work
// and waits for it; the callbacks are released on the GUI thread.
template <typename T>
void pumpSessionStream(kestrum::ChannelReceiver<T> stream, QObject* receiver, const TabTaskHandle& task,
                       std::function<void(T value, std::function<void()> done)> handle,
                       std::function<void()> ended = {})
{
    struct Turn {
        std::mutex mutex;
        std::condition_variable_any handled;
        bool isHandled = false;
    };
    QPointer<QObject> guard(receiver);
    const std::stop_token cancelled = task->stopToken();
    auto followed = std::make_shared<kestrum::ChannelReceiver<T>>(std::move(stream));
    task->own(kestrum::OwnedTask([followed, guard, cancelled, handle = std::move(handle),
                                  ended = std::move(ended)](std::stop_token owned) mutable {
        // Stops at the task's cancel and when its owner lets it go.
        std::stop_source stopping;
        std::stop_callback onCancel(cancelled, [&stopping] { stopping.request_stop(); });
        std::stop_callback onRelease(owned, [&stopping] { stopping.request_stop(); });
        const std::stop_token stop = stopping.get_token();
        auto postToGui = [](std::function<void()> job) {
            if (QCoreApplication* application = QCoreApplication::instance())
                QMetaObject::invokeMethod(application, std::move(job), Qt::QueuedConnection);
        };
        bool streamEnded = false;
        while (!stop.stop_requested()) {
            std::optional<T> value = followed->next(stop);
            if (!value) {
                streamEnded = !stop.stop_requested();
                break;
            }
            auto turn = std::make_shared<Turn>();
            postToGui([guard, cancelled, handle, turn, value = std::move(*value)]() mutable {
                auto done = [turn] {
                    std::lock_guard lock(turn->mutex);
                    turn->isHandled = true;
                    turn->handled.notify_all();
                };
                if (!guard || cancelled.stop_requested()) {
                    done();
                    return;
                }
                handle(std::move(value), done);
            });
            std::unique_lock lock(turn->mutex);
            turn->handled.wait(lock, stop, [&] { return turn->isHandled; });
        }
        followed->cancel();
        // The callbacks may hold the last reference to their tab's objects
        // (the owning task among them): they go on the GUI thread.
        postToGui([guard, cancelled, streamEnded, handle = std::move(handle), ended = std::move(ended)] {
            if (streamEnded && ended && guard && !cancelled.stop_requested())
                ended();
        });
    }));
}

} // namespace vantrel
