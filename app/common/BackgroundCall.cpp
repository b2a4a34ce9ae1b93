#include "app/common/BackgroundCall.h"

#include "Kestrum/core/Error.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QThread>
#include <QThreadPool>

#include <algorithm>

namespace vantrel {

namespace {
Q_LOGGING_CATEGORY(lcBackgroundCall, "com.brenvik.Vantrel.BackgroundCall")
}

QThreadPool& backgroundCallPool()
{
    static QThreadPool* pool = [] {
        auto* created = new QThreadPool(QCoreApplication::instance());
        created->setObjectName(QStringLiteral("BackgroundCallPool"));
        created->setMaxThreadCount(std::max(4, QThread::idealThreadCount()));
        return created;
    }();
    return *pool;
}

namespace backgroundcall_detail {

void startOnPool(std::function<void()> job)
{
    backgroundCallPool().start(std::move(job));
}

void postToGuiThread(std::function<void()> job)
{
    // The application object lives as long as the GUI thread runs events.
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(job), Qt::QueuedConnection);
}

void reportUnhandledFailure(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const kestrum::Error& error) {
        qCWarning(lcBackgroundCall, "Background call failed: %s", qUtf8Printable(error.message()));
    } catch (const std::exception& error) {
        qCWarning(lcBackgroundCall, "Background call failed: %s", error.what());
    } catch (...) {
        qCWarning(lcBackgroundCall, "Background call failed");
    }
}

} // namespace backgroundcall_detail

} // namespace vantrel
