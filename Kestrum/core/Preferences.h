#pragma once

// The user's preferences: values of seven kinds stored under verbatim keys
// in one JSON file, written atomically on every change.
//
// Values keep their kind across saves. A read names the kind it expects and
// gives its default when the key is absent or holds another kind (an integer
// may be read as a real). Thread-safe; valueChanged is emitted on the
// thread that made the change, only when the stored value really changed.

#include <QObject>
#include <QString>
#include <QVariant>

#include <mutex>
#include <optional>

namespace kestrum {

class Preferences : public QObject {
    Q_OBJECT

public:
    // Opens (or starts) the store at `filePath`. A file that cannot be read
    // as a store (not JSON, or JSON of another shape or version) is moved
    // aside to "<file>.corrupt" and the store starts empty; a file with
    // values of unknown kinds is copied there and read without them. A name
    // already taken gets a number ("<file>.corrupt.2", ...): no copy
    // replaces an earlier one.
    explicit Preferences(QString filePath, QObject* parent = nullptr);
    ~Preferences() override;

    // "$XDG_CONFIG_HOME/Vantrel/preferences.json".
    static QString defaultFilePath();

    bool contains(const QString& key) const;
    // The stored value as a QVariant of one of the supported kinds: bool,
    // qlonglong, double, QString, QByteArray, QVariantList, QVariantMap.
    std::optional<QVariant> value(const QString& key) const;

    bool boolValue(const QString& key, bool defaultValue) const;
    // The stored value read as a switch: `defaultValue` only when the key is
    // absent; a number is on when it isn't zero, a text when it is "yes" or
    // "true" (any case) or a number other than zero; anything else is off.
    bool coercedBoolValue(const QString& key, bool defaultValue) const;
    qint64 integerValue(const QString& key, qint64 defaultValue) const;
    double realValue(const QString& key, double defaultValue) const;
    QString stringValue(const QString& key, const QString& defaultValue = {}) const;
    QByteArray dataValue(const QString& key, const QByteArray& defaultValue = {}) const;
    QVariantList arrayValue(const QString& key, const QVariantList& defaultValue = {}) const;
    QVariantMap dictionaryValue(const QString& key, const QVariantMap& defaultValue = {}) const;

    // Stores a value; false (and nothing stored) for a kind outside the
    // supported ones, also inside arrays and dictionaries. int and uint
    // values are stored as integers.
    bool setValue(const QString& key, const QVariant& value);
    void remove(const QString& key);

    // Writes the stored value of `key` to a new file beside the store,
    // "<file>.<key>.corrupt" (numbered as above), for a value found damaged:
    // data as its bytes, other kinds as their JSON. The value stays stored.
    // The file's path; empty when there is no such value or it could not be
    // written.
    QString keepAside(const QString& key) const;

    QString filePath() const { return filePath_; }
    // The last failure to write the file, empty after a good save.
    QString lastSaveError() const;

signals:
    void valueChanged(const QString& key);

private:
    void load();
    bool save(); // requires mutex_

    const QString filePath_;
    mutable std::mutex mutex_;
    QVariantMap values_;
    QString lastSaveError_;
};

} // namespace kestrum
