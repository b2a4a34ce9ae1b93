#pragma once

#include "Kestrum/core/Channel.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <stop_token>
#include <thread>

namespace vantrel {

// Follows one of a session's streams for a tab: a thread of its own waits
// for the stream's values (so long waits never hold a worker of the
// background pool) and hands each to `handle` on the GUI thread while
// `receiver` lives. The next value is taken only after `handle` has called
// its `done`, so values are handled one at a time. The thread ends when the
// stream ends or `stop` is requested; `ended` then runs on the GUI thread
// (not after a stop).
template <typename T>
void pumpSessionStream(kestrum::ChannelReceiver<T> stream, QObject* receiver, std::stop_token stop,
                       std::function<void(T value, std::function<void()> done)> handle,
                       std::function<void()> ended = {})
{
    struct Turn {
        std::mutex mutex;
        std::condition_variable_any handled;
        bool isHandled = false;
    };
    QPointer<QObject> guard(receiver);
    std::thread([stream = std::move(stream), guard, stop, handle = std::move(handle),
                 ended = std::move(ended)]() mutable {
        while (!stop.stop_requested()) {
            std::optional<T> value = stream.next(stop);
            if (!value) {
                if (!stop.stop_requested() && ended) {
                    QMetaObject::invokeMethod(
                        QCoreApplication::instance(),
                        [guard, stop, ended] {
                            if (guard && !stop.stop_requested())
                                ended();
                        },
                        Qt::QueuedConnection);
                }
                return;
            }
            auto turn = std::make_shared<Turn>();
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [guard, stop, handle, turn, value = std::move(*value)]() mutable {
                    auto done = [turn] {
                        std::lock_guard lock(turn->mutex);
                        turn->isHandled = true;
                        turn->handled.notify_all();
                    };
                    if (!guard || stop.stop_requested()) {
                        done();
                        return;
                    }
                    handle(std::move(value), done);
                },
                Qt::QueuedConnection);
            std::unique_lock lock(turn->mutex);
            turn->handled.wait(lock, stop, [&] { return turn->isHandled; });
        }
    }).detach();
}

} // namespace vantrel
