#include "Kestrum/core/Preferences.h"

#include "Kestrum/core/Logging.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStandardPaths>

namespace kestrum {

KESTRUM_LOGGING_CATEGORY(lcPreferences, KESTRUM_LOG_SUBSYSTEM_ENGINE, "Preferences")

namespace {

// Each value is an object with one key naming its kind.
constexpr auto kBool = QLatin1String("bool");
constexpr auto kInteger = QLatin1String("integer");
constexpr auto kReal = QLatin1String("real");
constexpr auto kString = QLatin1String("string");
constexpr auto kData = QLatin1String("data");
constexpr auto kArray = QLatin1String("array");
constexpr auto kDictionary = QLatin1String("dictionary");

std::optional<QVariant> normalised(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return QVariant(value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return QVariant(value.toDouble());
    case QMetaType::QString:
        return value;
    case QMetaType::QByteArray:
        return value;
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        QVariantList out;
        for (const QVariant& element : value.toList()) {
            auto n = normalised(element);
            if (!n)
                return std::nullopt;
            out.append(*n);
        }
        return QVariant(out);
    }
    case QMetaType::QVariantMap: {
        QVariantMap out;
        const QVariantMap in = value.toMap();
        for (auto it = in.cbegin(); it != in.cend(); ++it) {
            auto n = normalised(it.value());
            if (!n)
                return std::nullopt;
            out.insert(it.key(), *n);
        }
        return QVariant(out);
    }
    default:
        return std::nullopt;
    }
}

QJsonObject encode(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return {{kBool, value.toBool()}};
    case QMetaType::LongLong:
        // JSON numbers are doubles; text keeps all 64 bits.
        return {{kInteger, QString::number(value.toLongLong())}};
    case QMetaType::Double:
        return {{kReal, value.toDouble()}};
    case QMetaType::QString:
        return {{kString, value.toString()}};
    case QMetaType::QByteArray:
        return {{kData, QString::fromLatin1(value.toByteArray().toBase64())}};
    case QMetaType::QVariantList: {
        QJsonArray array;
        for (const QVariant& element : value.toList())
            array.append(encode(element));
        return {{kArray, array}};
    }
    case QMetaType::QVariantMap: {
        QJsonObject object;
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            object.insert(it.key(), encode(it.value()));
        return {{kDictionary, object}};
    }
    default:
        return {};
    }
}

std::optional<QVariant> decode(const QJsonValue& json)
{
    if (!json.isObject())
        return std::nullopt;
    const QJsonObject object = json.toObject();
    if (object.size() != 1)
        return std::nullopt;
    const QString kind = object.begin().key();
    const QJsonValue v = object.begin().value();
    if (kind == kBool && v.isBool())
        return QVariant(v.toBool());
    if (kind == kInteger && v.isString()) {
        bool ok = false;
        const qlonglong n = v.toString().toLongLong(&ok);
        return ok ? std::optional<QVariant>(QVariant(n)) : std::nullopt;
    }
    if (kind == kReal && v.isDouble())
        return QVariant(v.toDouble());
    if (kind == kString && v.isString())
        return QVariant(v.toString());
    if (kind == kData && v.isString())
        return QVariant(QByteArray::fromBase64(v.toString().toLatin1()));
    if (kind == kArray && v.isArray()) {
        QVariantList out;
        for (const QJsonValue& element : v.toArray()) {
            auto d = decode(element);
            if (!d)
                return std::nullopt;
            out.append(*d);
        }
        return QVariant(out);
    }
    if (kind == kDictionary && v.isObject()) {
        QVariantMap out;
        const QJsonObject o = v.toObject();
        for (auto it = o.begin(); it != o.end(); ++it) {
            auto d = decode(it.value());
            if (!d)
                return std::nullopt;
            out.insert(it.key(), *d);
        }
        return QVariant(out);
    }
    return std::nullopt;
}

// The file's format; another version is a file this store cannot read.
constexpr double fileVersion = 1;
// What is set aside, damaged, is kept beside the store under this suffix:
// "<file>.corrupt", then "<file>.corrupt.2" and on, so that no copy
// replaces an earlier one.
constexpr auto corruptSuffix = QLatin1String(".corrupt");
constexpr int maximumAsideNumber = 1000;

QString numberedAsidePath(const QString& base, int number)
{
    return number == 1 ? base : base + QLatin1Char('.') + QString::number(number);
}

// Moves (or copies) `path` to the first free name of `base`; the new path,
// empty when it could not be placed there. Neither QFile::rename() nor
// QFile::copy() replaces an existing file.
QString placeAside(const QString& path, const QString& base, bool (*place)(const QString&, const QString&))
{
    for (int number = 1; number <= maximumAsideNumber; ++number) {
        const QString candidate = numberedAsidePath(base, number);
        if (QFile::exists(candidate))
            continue;
        if (place(path, candidate))
            return candidate;
        if (!QFile::exists(candidate))
            return {};
    }
    return {};
}

QString moveAside(const QString& path, const QString& base)
{
    return placeAside(path, base, [](const QString& from, const QString& to) { return QFile::rename(from, to); });
}

QString copyAside(const QString& path, const QString& base)
{
    return placeAside(path, base, [](const QString& from, const QString& to) { return QFile::copy(from, to); });
}

} // namespace

Preferences::Preferences(QString filePath, QObject* parent) : QObject(parent), filePath_(std::move(filePath))
{
    load();
}

Preferences::~Preferences() = default;

QString Preferences::defaultFilePath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("Vantrel/preferences.json"));
}

void Preferences::load()
{
    QFile file(filePath_);
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcPreferences) << "cannot read preferences:" << file.errorString();
        return;
    }
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    file.close();
    // The file as save() writes it: {"version": 1, "values": {...}}.
    const QJsonObject root = document.object();
    const QJsonValue version = root.value(QLatin1String("version"));
    const QJsonValue values = root.value(QLatin1String("values"));
    if (error.error != QJsonParseError::NoError || !document.isObject() || !version.isDouble() ||
        version.toDouble() != fileVersion || !values.isObject()) {
        const QString aside = moveAside(filePath_, filePath_ + corruptSuffix);
        qCWarning(lcPreferences).noquote()
            << QStringLiteral("preferences file is damaged; starting empty and keeping it as %1")
                   .arg(aside.isEmpty() ? QStringLiteral("(nothing: it could not be moved)")
                                        : QFileInfo(aside).fileName());
        return;
    }
    const QJsonObject stored = values.toObject();
    QStringList unreadable;
    for (auto it = stored.begin(); it != stored.end(); ++it) {
        if (auto v = decode(it.value()))
            values_.insert(it.key(), *v);
        else
            unreadable.append(it.key());
    }
    if (unreadable.isEmpty())
        return;
    // The next save drops what could not be read: a copy keeps it.
    const QString copy = copyAside(filePath_, filePath_ + corruptSuffix);
    qCWarning(lcPreferences).noquote() << QStringLiteral("skipping unreadable preferences %1; the file is kept as %2")
                                              .arg(unreadable.join(QLatin1String(", ")),
                                                   copy.isEmpty() ? QStringLiteral("(nothing: it could not be copied)")
                                                                  : QFileInfo(copy).fileName());
    if (!copy.isEmpty()) {
        // Written without them now, so that the next start makes no copy.
        std::lock_guard lock(mutex_);
        save();
    }
}

QString Preferences::keepAside(const QString& key) const
{
    const std::optional<QVariant> stored = value(key);
    if (!stored)
        return {};
    const QByteArray bytes = stored->typeId() == QMetaType::QByteArray
                                 ? stored->toByteArray()
                                 : QJsonDocument(encode(*stored)).toJson(QJsonDocument::Indented);
    QString name = key;
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    const QString base = filePath_ + QLatin1Char('.') + name + corruptSuffix;
    for (int number = 1; number <= maximumAsideNumber; ++number) {
        QFile file(numberedAsidePath(base, number));
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            if (file.exists())
                continue;
            qCWarning(lcPreferences) << "cannot keep preference" << key << "aside:" << file.errorString();
            return {};
        }
        if (file.write(bytes) != bytes.size() || !file.flush()) {
            qCWarning(lcPreferences) << "cannot keep preference" << key << "aside:" << file.errorString();
            file.close();
            file.remove();
            return {};
        }
        return file.fileName();
    }
    qCWarning(lcPreferences) << "cannot keep preference" << key << "aside: too many earlier copies";
    return {};
}

bool Preferences::save()
{
    QJsonObject values;
    for (auto it = values_.cbegin(); it != values_.cend(); ++it)
        values.insert(it.key(), encode(it.value()));
    const QJsonObject root{{QLatin1String("version"), 1}, {QLatin1String("values"), values}};

    QDir().mkpath(QFileInfo(filePath_).absolutePath());
    QSaveFile file(filePath_);
    if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(root).toJson(QJsonDocument::Indented)) < 0 ||
        !file.commit()) {
        lastSaveError_ = file.errorString();
        qCWarning(lcPreferences) << "cannot save preferences:" << lastSaveError_;
        return false;
    }
    lastSaveError_.clear();
    return true;
}

bool Preferences::contains(const QString& key) const
{
    std::lock_guard lock(mutex_);
    return values_.contains(key);
}

std::optional<QVariant> Preferences::value(const QString& key) const
{
    std::lock_guard lock(mutex_);
    const auto it = values_.constFind(key);
    if (it == values_.cend())
        return std::nullopt;
    return it.value();
}

bool Preferences::boolValue(const QString& key, bool defaultValue) const
{
    const auto v = value(key);
    return v && v->typeId() == QMetaType::Bool ? v->toBool() : defaultValue;
}

bool Preferences::coercedBoolValue(const QString& key, bool defaultValue) const
{
    const auto v = value(key);
    if (!v)
        return defaultValue;
    switch (v->typeId()) {
    case QMetaType::Bool:
        return v->toBool();
    case QMetaType::LongLong:
        return v->toLongLong() != 0;
    case QMetaType::Double:
        return v->toDouble() != 0.0;
    case QMetaType::QString: {
        const QString text = v->toString().trimmed();
        if (text.compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0 ||
            text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return true;
        bool isNumber = false;
        const qlonglong number = text.toLongLong(&isNumber);
        return isNumber && number != 0;
    }
    default:
        return false;
    }
}

qint64 Preferences::integerValue(const QString& key, qint64 defaultValue) const
{
    const auto v = value(key);
    return v && v->typeId() == QMetaType::LongLong ? v->toLongLong() : defaultValue;
}

double Preferences::realValue(const QString& key, double defaultValue) const
{
    const auto v = value(key);
    if (v && (v->typeId() == QMetaType::Double || v->typeId() == QMetaType::LongLong))
        return v->toDouble();
    return defaultValue;
}

QString Preferences::stringValue(const QString& key, const QString& defaultValue) const
{
    const auto v = value(key);
    return v && v->typeId() == QMetaType::QString ? v->toString() : defaultValue;
}

QByteArray Preferences::dataValue(const QString& key, const QByteArray& defaultValue) const
{
    const auto v = value(key);
    return v && v->typeId() == QMetaType::QByteArray ? v->toByteArray() : defaultValue;
}

QVariantList Preferences::arrayValue(const QString& key, const QVariantList& defaultValue) const
{
    const auto v = value(key);
    return v && v->typeId() == QMetaType::QVariantList ? v->toList() : defaultValue;
}

QVariantMap Preferences::dictionaryValue(const QString& key, const QVariantMap& defaultValue) const
{
    const auto v = value(key);
    return v && v->typeId() == QMetaType::QVariantMap ? v->toMap() : defaultValue;
}

bool Preferences::setValue(const QString& key, const QVariant& value)
{
    const auto stored = normalised(value);
    if (!stored)
        return false;
    {
        std::lock_guard lock(mutex_);
        const auto it = values_.constFind(key);
        if (it != values_.cend() && it.value().typeId() == stored->typeId() && it.value() == *stored)
            return true;
        values_.insert(key, *stored);
        save();
    }
    emit valueChanged(key);
    return true;
}

void Preferences::remove(const QString& key)
{
    {
        std::lock_guard lock(mutex_);
        if (values_.remove(key) == 0)
            return;
        save();
    }
    emit valueChanged(key);
}

QString Preferences::lastSaveError() const
{
    std::lock_guard lock(mutex_);
    return lastSaveError_;
}

} // namespace kestrum
