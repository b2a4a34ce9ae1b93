#include "app/tabs/TabSessionCoding.h"

#include "Kestrum/core/Json.h"
#include "app/tabs/TabSessionDecodingError.h"

#include <functional>
#include <utility>

namespace vantrel::TabSessionPersistence {

namespace {

using kestrum::Json;
using kestrum::OrderedJson;
using ErrorKind = TabSessionDecodingError::Kind;

const QString invalidVariantDescription = QStringLiteral("Invalid number of keys found, expected one.");

// ---- Writing ----

std::string utf8(const QString& text)
{
    return text.toStdString();
}

void putText(OrderedJson& j, const char* key, const std::optional<QString>& text)
{
    if (text)
        j[key] = utf8(*text);
}

OrderedJson caseObject(const char* caseName, OrderedJson payload)
{
    OrderedJson inner = OrderedJson::object();
    inner["_0"] = std::move(payload);
    OrderedJson outer = OrderedJson::object();
    outer[caseName] = std::move(inner);
    return outer;
}

// The engine's own coding of a value, carried into the ordered document.
template <typename T> OrderedJson engineJson(const T& value)
{
    // Filled after construction: a conversion that throws inside the
    // converting constructor would leave what it built unfreed.
    Json j;
    to_json(j, value);
    return OrderedJson::parse(j.dump());
}

OrderedJson encodeFilesystemSource(const SavedFilesystemSource& source)
{
    OrderedJson j = OrderedJson::object();
    j["id"] = utf8(source.id);
    j["title"] = utf8(source.title);
    j["displayPath"] = utf8(source.displayPath);
    putText(j, "folderPath", source.folderPath);
    if (source.bookmarkData)
        j["bookmarkData"] = source.bookmarkData->toBase64().toStdString();
    kestrum::putOptional(j, "accessMode", source.accessMode);
    putText(j, "relativePath", source.relativePath);
    j["isRecursive"] = source.isRecursive;
    return j;
}

OrderedJson encodeFTPSource(const SavedFTPSource& source)
{
    OrderedJson j = OrderedJson::object();
    j["id"] = utf8(source.id);
    j["title"] = utf8(source.title);
    j["displayPath"] = utf8(source.displayPath);
    j["serverID"] = utf8(source.serverID.toString(QUuid::WithoutBraces).toUpper());
    j["remotePath"] = utf8(source.remotePath);
    kestrum::putOptional(j, "mode", source.mode);
    kestrum::putOptional(j, "isRecursive", source.isRecursive);
    return j;
}

OrderedJson encodeScope(const SavedApplePhotosScope& scope)
{
    return std::visit(
        [](const auto& value) -> OrderedJson {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, SavedApplePhotosScope::AllPhotos>) {
                OrderedJson j = OrderedJson::object();
                j["allPhotos"] = OrderedJson::object();
                return j;
            } else if constexpr (std::is_same_v<T, SavedApplePhotosScope::Album>) {
                return caseObject("album", utf8(value.localIdentifier));
            } else {
                return caseObject("smartAlbum", utf8(value.localIdentifier));
            }
        },
        scope.value);
}

OrderedJson encodeApplePhotosSource(const SavedApplePhotosSource& source)
{
    OrderedJson j = OrderedJson::object();
    j["id"] = utf8(source.id);
    j["title"] = utf8(source.title);
    j["displayPath"] = utf8(source.displayPath);
    j["scope"] = encodeScope(source.scope);
    return j;
}

OrderedJson encodeSource(const SavedSource& source)
{
    return std::visit(
        [](const auto& value) -> OrderedJson {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, SavedFilesystemSource>)
                return caseObject("filesystem", encodeFilesystemSource(value));
            else if constexpr (std::is_same_v<T, SavedApplePhotosSource>)
                return caseObject("applePhotos", encodeApplePhotosSource(value));
            else
                return caseObject("ftp", encodeFTPSource(value));
        },
        source.value);
}

OrderedJson encodeTab(const SavedTab& tab)
{
    OrderedJson j = OrderedJson::object();
    j["source"] = encodeSource(tab.source);
    j["filter"] = engineJson(tab.filter);
    j["sort"] = engineJson(tab.sort);
    j["grouping"] = tab.grouping;
    putText(j, "viewMode", tab.viewMode);
    kestrum::putOptional(j, "separatesRAWAndNonRAW", tab.separatesRAWAndNonRAW);
    return j;
}

// ---- Reading ----

// A session beyond these sizes is damaged: no one keeps hundreds of tabs open,
// a tab takes well under a kilobyte (500 of them some 300 KB) and a path on
// Linux is at most 4 KB. They bound the time and memory a damaged session can
// take before it is turned down; the size in all is checked before the
// document is parsed.
constexpr std::size_t maximumSessionBytes = 2 * 1024 * 1024;
constexpr std::size_t maximumSessionTabCount = 500;
// Of every text (titles, paths, identifiers, Base64 bookmarks), in UTF-8 bytes.
constexpr std::size_t maximumSessionTextBytes = 8 * 1024;

// Walks the document keeping the coding path of the value being read.
class SessionReader {
public:
    [[noreturn]] void fail(ErrorKind kind, const QString& description) const
    {
        throw TabSessionDecodingError(kind, path_, description);
    }

    // Runs `read` with `component` appended to the coding path.
    template <typename F> auto at(const QString& component, F&& read) -> decltype(read())
    {
        path_.append(component);
        auto result = read();
        path_.removeLast();
        return result;
    }

    const Json& object(const Json& value) const
    {
        if (value.is_null())
            fail(ErrorKind::valueNotFound, QStringLiteral("Expected an object but found null."));
        if (!value.is_object())
            fail(ErrorKind::typeMismatch,
                 QStringLiteral("Expected an object but found %1.").arg(QLatin1String(value.type_name())));
        return value;
    }

    // A required member: absent fails with key not found, null with value
    // not found.
    template <typename F> auto required(const Json& object, const char* key, F&& read)
    {
        const auto it = object.find(key);
        if (it == object.end())
            fail(ErrorKind::keyNotFound,
                 QStringLiteral("No value associated with key \"%1\".").arg(QLatin1String(key)));
        return at(QString::fromLatin1(key), [&] {
            if (it->is_null())
                fail(ErrorKind::valueNotFound, QStringLiteral("Expected a value but found null."));
            return read(*it);
        });
    }

    // An optional member: absent or null has no value.
    template <typename F> auto optional(const Json& object, const char* key, F&& read)
    {
        using Result = decltype(read(object));
        const auto it = object.find(key);
        if (it == object.end() || it->is_null())
            return std::optional<Result>();
        return at(QString::fromLatin1(key), [&] { return std::optional<Result>(read(*it)); });
    }

    QString string(const Json& value) const
    {
        if (!value.is_string())
            fail(ErrorKind::typeMismatch,
                 QStringLiteral("Expected a string but found %1.").arg(QLatin1String(value.type_name())));
        const auto& text = value.get_ref<const std::string&>();
        if (text.size() > maximumSessionTextBytes)
            fail(ErrorKind::dataCorrupted, QStringLiteral("A text of %1 bytes exceeds the limit of %2 bytes.")
                                               .arg(text.size())
                                               .arg(maximumSessionTextBytes));
        return QString::fromStdString(text);
    }

    bool boolean(const Json& value) const
    {
        if (!value.is_boolean())
            fail(ErrorKind::typeMismatch,
                 QStringLiteral("Expected a Boolean but found %1.").arg(QLatin1String(value.type_name())));
        return value.get<bool>();
    }

    qint64 integer(const Json& value) const
    {
        return engine([&] { return kestrum::decodeValue<qint64>(value); });
    }

    // One of the cases of a closed set, by its stored name.
    template <typename E> E closedCase(const Json& value) const
    {
        const QString text = string(value);
        const auto decoded = kestrum::enumFromString<E>(QStringView(text));
        if (!decoded)
            fail(ErrorKind::dataCorrupted, QStringLiteral("Cannot initialize from invalid value %1.").arg(text));
        return *decoded;
    }

    // A value read by the engine's own coding; its errors carry this path.
    template <typename F> auto engine(F&& read) const -> decltype(read())
    {
        try {
            return read();
        } catch (const kestrum::DecodingError& error) {
            const ErrorKind kind = error.kind == kestrum::DecodingError::Kind::keyNotFound ? ErrorKind::keyNotFound
                                   : error.kind == kestrum::DecodingError::Kind::dataCorrupted
                                       ? ErrorKind::dataCorrupted
                                       : ErrorKind::typeMismatch;
            fail(kind, error.message());
        } catch (const kestrum::Error& error) {
            fail(ErrorKind::dataCorrupted, error.message());
        } catch (const std::exception& error) {
            fail(ErrorKind::typeMismatch, QString::fromUtf8(error.what()));
        }
    }

    // The one member of a variant object named after a case: its name and
    // its value, which must be an object. Other members are ignored.
    std::pair<std::string, const Json*> variantCase(const Json& value, std::initializer_list<const char*> cases) const
    {
        object(value);
        std::pair<std::string, const Json*> found{{}, nullptr};
        int count = 0;
        for (const char* name : cases) {
            const auto it = value.find(name);
            if (it == value.end())
                continue;
            found = {name, &*it};
            ++count;
        }
        if (count != 1)
            fail(ErrorKind::typeMismatch, invalidVariantDescription);
        return found;
    }

private:
    QStringList path_;
};

// The payload of a case: the case object's required member "_0".
template <typename F>
auto readPayload(SessionReader& reader, const std::pair<std::string, const Json*>& found, F&& read)
{
    return reader.at(QString::fromStdString(found.first), [&] {
        if (!found.second->is_object())
            reader.object(*found.second);
        return reader.required(*found.second, "_0", read);
    });
}

SavedFilesystemSource readFilesystemSource(SessionReader& r, const Json& value)
{
    const Json& j = r.object(value);
    auto text = [&r](const Json& v) { return r.string(v); };
    SavedFilesystemSource source;
    source.id = r.required(j, "id", text);
    source.title = r.required(j, "title", text);
    source.displayPath = r.required(j, "displayPath", text);
    source.folderPath = r.optional(j, "folderPath", text);
    source.bookmarkData = r.optional(j, "bookmarkData", [&r](const Json& v) {
        const auto decoded =
            QByteArray::fromBase64Encoding(r.string(v).toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            r.fail(ErrorKind::dataCorrupted, QStringLiteral("Encountered Data is not valid Base64."));
        return *decoded;
    });
    source.accessMode =
        r.optional(j, "accessMode", [&r](const Json& v) { return r.closedCase<kestrum::ScopedURL::AccessMode>(v); });
    source.relativePath = r.optional(j, "relativePath", text);
    source.isRecursive = r.required(j, "isRecursive", [&r](const Json& v) { return r.boolean(v); });
    return source;
}

SavedFTPSource readFTPSource(SessionReader& r, const Json& value)
{
    const Json& j = r.object(value);
    auto text = [&r](const Json& v) { return r.string(v); };
    SavedFTPSource source;
    source.id = r.required(j, "id", text);
    source.title = r.required(j, "title", text);
    source.displayPath = r.required(j, "displayPath", text);
    source.serverID = r.required(j, "serverID", [&r](const Json& v) {
        const QString uuidText = r.string(v);
        const QUuid uuid = QUuid::fromString(uuidText);
        if (uuidText.size() != 36 || (uuid.isNull() && uuidText != QUuid().toString(QUuid::WithoutBraces)))
            r.fail(ErrorKind::dataCorrupted, QStringLiteral("Attempted to decode UUID from invalid UUID string."));
        return uuid;
    });
    source.remotePath = r.required(j, "remotePath", text);
    source.mode = r.optional(j, "mode", [&r](const Json& v) { return r.closedCase<FTPSourceOpenMode>(v); });
    source.isRecursive = r.optional(j, "isRecursive", [&r](const Json& v) { return r.boolean(v); });
    return source;
}

SavedApplePhotosScope readScope(SessionReader& r, const Json& value)
{
    const auto found = r.variantCase(value, {"allPhotos", "album", "smartAlbum"});
    auto text = [&r](const Json& v) { return r.string(v); };
    if (found.first == "allPhotos") {
        r.at(QStringLiteral("allPhotos"), [&] { return &r.object(*found.second); });
        return {SavedApplePhotosScope::AllPhotos{}};
    }
    if (found.first == "album")
        return {SavedApplePhotosScope::Album{readPayload(r, found, text)}};
    return {SavedApplePhotosScope::SmartAlbum{readPayload(r, found, text)}};
}

SavedApplePhotosSource readApplePhotosSource(SessionReader& r, const Json& value)
{
    const Json& j = r.object(value);
    auto text = [&r](const Json& v) { return r.string(v); };
    SavedApplePhotosSource source;
    source.id = r.required(j, "id", text);
    source.title = r.required(j, "title", text);
    source.displayPath = r.required(j, "displayPath", text);
    source.scope = r.required(j, "scope", [&r](const Json& v) { return readScope(r, v); });
    return source;
}

SavedSource readSource(SessionReader& r, const Json& value)
{
    const auto found = r.variantCase(value, {"filesystem", "applePhotos", "ftp"});
    if (found.first == "filesystem")
        return {readPayload(r, found, [&r](const Json& v) { return readFilesystemSource(r, v); })};
    if (found.first == "applePhotos")
        return {readPayload(r, found, [&r](const Json& v) { return readApplePhotosSource(r, v); })};
    return {readPayload(r, found, [&r](const Json& v) { return readFTPSource(r, v); })};
}

SavedTab readTab(SessionReader& r, const Json& value)
{
    const Json& j = r.object(value);
    SavedTab tab;
    tab.source = r.required(j, "source", [&r](const Json& v) { return readSource(r, v); });
    tab.filter = r.required(j, "filter", [&r](const Json& v) {
        r.object(v);
        return r.engine([&] { return v.get<kestrum::FilterConfig>(); });
    });
    tab.sort = r.required(j, "sort", [&r](const Json& v) {
        r.object(v);
        return r.engine([&] { return v.get<kestrum::CullableSortDescriptor>(); });
    });
    tab.grouping = r.required(j, "grouping", [&r](const Json& v) { return r.closedCase<GridGroupingKey>(v); });
    tab.viewMode = r.optional(j, "viewMode", [&r](const Json& v) { return r.string(v); });
    tab.separatesRAWAndNonRAW = r.optional(j, "separatesRAWAndNonRAW", [&r](const Json& v) { return r.boolean(v); });
    return tab;
}

} // namespace

QByteArray encodeSavedSession(const SavedSession& session)
{
    OrderedJson j = OrderedJson::object();
    j["version"] = session.version;
    OrderedJson tabs = OrderedJson::array();
    for (const SavedTab& tab : session.tabs)
        tabs.push_back(encodeTab(tab));
    j["tabs"] = std::move(tabs);
    j["activeIndex"] = session.activeIndex;
    return QByteArray::fromStdString(j.dump());
}

SavedSession decodeSavedSession(const QByteArray& data)
{
    SessionReader r;
    if (std::size_t(data.size()) > maximumSessionBytes)
        r.fail(ErrorKind::dataCorrupted, QStringLiteral("A session of %1 bytes exceeds the limit of %2 bytes.")
                                             .arg(data.size())
                                             .arg(maximumSessionBytes));
    Json document;
    try {
        document = Json::parse(data.constData(), data.constData() + data.size());
    } catch (const std::exception&) {
        r.fail(ErrorKind::dataCorrupted, QStringLiteral("The given data was not valid JSON."));
    }
    const Json& j = r.object(document);
    SavedSession session;
    session.version = r.required(j, "version", [&r](const Json& v) { return r.integer(v); });
    session.tabs = r.required(j, "tabs", [&r](const Json& v) {
        if (!v.is_array())
            r.fail(ErrorKind::typeMismatch,
                   QStringLiteral("Expected an array but found %1.").arg(QLatin1String(v.type_name())));
        if (v.size() > maximumSessionTabCount)
            r.fail(ErrorKind::dataCorrupted,
                   QStringLiteral("%1 tabs exceed the limit of %2.").arg(v.size()).arg(maximumSessionTabCount));
        std::vector<SavedTab> tabs;
        tabs.reserve(v.size());
        for (std::size_t i = 0; i < v.size(); ++i)
            tabs.push_back(r.at(QString::number(i), [&] { return readTab(r, v.at(i)); }));
        return tabs;
    });
    session.activeIndex = r.required(j, "activeIndex", [&r](const Json& v) { return r.integer(v); });
    return session;
}

} // namespace vantrel::TabSessionPersistence
