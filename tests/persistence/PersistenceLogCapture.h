#pragma once

#include <QLoggingCategory>
#include <QStringList>

#include <mutex>

namespace vantrel::test {

// Collects the log lines of one logging category while it lives.
class PersistenceLogCapture {
public:
    explicit PersistenceLogCapture(const char* category) : category_(category)
    {
        std::lock_guard lock(mutex());
        active() = this;
        previous_ = qInstallMessageHandler(&PersistenceLogCapture::handle);
    }
    ~PersistenceLogCapture()
    {
        std::lock_guard lock(mutex());
        qInstallMessageHandler(previous_);
        active() = nullptr;
    }
    PersistenceLogCapture(const PersistenceLogCapture&) = delete;
    PersistenceLogCapture& operator=(const PersistenceLogCapture&) = delete;

    struct Line {
        QtMsgType type;
        QString text;
    };
    QList<Line> lines() const
    {
        std::lock_guard lock(mutex());
        return lines_;
    }
    QStringList texts() const
    {
        QStringList texts;
        for (const Line& line : lines())
            texts << line.text;
        return texts;
    }

private:
    static std::recursive_mutex& mutex()
    {
        static std::recursive_mutex instance;
        return instance;
    }
    static PersistenceLogCapture*& active()
    {
        static PersistenceLogCapture* instance = nullptr;
        return instance;
    }
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        std::lock_guard lock(mutex());
        PersistenceLogCapture* capture = active();
        if (capture && context.category && qstrcmp(context.category, capture->category_) == 0)
            capture->lines_.append({type, text});
    }

    const char* category_;
    QtMessageHandler previous_ = nullptr;
    QList<Line> lines_;
};

} // namespace vantrel::test
