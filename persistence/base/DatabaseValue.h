#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QUuid>

#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

namespace vantrel::persistence {

// One SQLite value: NULL, an integer, a real, text or bytes. The conversions
// from the application's types are the database's stored forms: Booleans as
// 0 or 1, UUIDs as lower-case hyphenated text, dates as UTC text
// "yyyy-MM-dd HH:mm:ss.SSS", an absent optional as NULL.
class DatabaseValue {
public:
    using Storage = std::variant<std::monostate, qint64, double, QString, QByteArray>;

    DatabaseValue() = default; // NULL
    DatabaseValue(std::nullopt_t) {}
    DatabaseValue(qint64 value) : storage_(value) {}
    DatabaseValue(int value) : storage_(qint64(value)) {}
    DatabaseValue(bool value) : storage_(qint64(value ? 1 : 0)) {}
    DatabaseValue(double value) : storage_(value) {}
    DatabaseValue(QString value) : storage_(std::move(value)) {}
    DatabaseValue(const char* utf8) : storage_(QString::fromUtf8(utf8)) {}
    DatabaseValue(QByteArray value) : storage_(std::move(value)) {}
    DatabaseValue(const QUuid& uuid);
    DatabaseValue(const QDateTime& date);
    template <typename T> DatabaseValue(const std::optional<T>& value)
    {
        if (value)
            *this = DatabaseValue(*value);
    }

    bool isNull() const { return std::holds_alternative<std::monostate>(storage_); }
    const Storage& storage() const { return storage_; }

    // The stored forms, shared by every writer and reader.
    static QString uuidText(const QUuid& uuid);
    static QString dateText(const QDateTime& date);
    // Parses the stored date form (also accepted: without milliseconds, or
    // with a "T" separator); an invalid QDateTime when the text is not one.
    static QDateTime parseDateText(const QString& text);

    friend bool operator==(const DatabaseValue&, const DatabaseValue&) = default;

private:
    Storage storage_;
};

using DatabaseArguments = std::vector<DatabaseValue>;

} // namespace vantrel::persistence
