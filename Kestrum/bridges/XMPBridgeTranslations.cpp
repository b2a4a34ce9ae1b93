// A language alternative made of a default text and one translation loses
// the translation in the toolkit: parsing and serializing both give the
// translation the default's text. The bridge puts such arrays right from
// the packet text it parsed, and after serializing from the values the
// document held before.

#include "Kestrum/bridges/XMPBridgeSupport.h"

#include <QByteArray>
#include <QString>
#include <QXmlStreamReader>

#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

namespace kestrum::xmpbridge {
namespace {

constexpr QLatin1StringView rdfNamespace("http://www.w3.org/1999/02/22-rdf-syntax-ns#");
constexpr QLatin1StringView xmlNamespace("http://www.w3.org/XML/1998/namespace");
constexpr QLatin1StringView defaultLanguage("x-default");

// What identifies a language alternative in both the document and the text:
// the property holding it, its default text and its translation's language.
struct AlternativeKey {
    QString propertyNamespace;
    QString propertyName;
    QString defaultText;
    QString language; // lower case
    friend bool operator==(const AlternativeKey&, const AlternativeKey&) = default;
};

// An alternative of the document made of the default item and one
// translation.
struct DocumentAlternative {
    AlternativeKey key;
    std::string schema;
    std::string translationPath;
    QString translation;
};

// The same, as the packet text holds it.
struct TextAlternative {
    AlternativeKey key;
    QString translation;
    // Where the translation's text lies in the text (QString offsets); -1
    // for an empty element tag.
    qint64 begin = -1;
    qint64 end = -1;
    bool used = false;
};

std::optional<std::string> valueAt(XmpPtr document, const std::string& schema, const std::string& path)
{
    ToolkitString value;
    if (!value.get() || !xmp_get_property(document, schema.c_str(), path.c_str(), value.get(), nullptr))
        return std::nullopt;
    return std::string(value.view());
}

// The namespace and local name of the property that holds the array at
// `path` ("dc:title", "Iptc4xmpExt:LocationShown[1]/Iptc4xmpExt:LocationName");
// nothing for an array that is an item of another array.
std::optional<std::pair<QString, QString>> holderOf(std::string_view path)
{
    const auto slash = path.rfind('/');
    const std::string_view step = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const auto colon = step.find(':');
    if (step.empty() || step.back() == ']' || colon == std::string_view::npos)
        return std::nullopt;
    ToolkitString uri;
    const std::string prefix(step.substr(0, colon));
    if (!uri.get() || !xmp_prefix_namespace_uri(prefix.c_str(), uri.get()))
        return std::nullopt;
    return std::pair{QString::fromUtf8(uri.view()), QString::fromUtf8(step.substr(colon + 1))};
}

std::vector<DocumentAlternative> documentAlternatives(XmpPtr document)
{
    std::vector<DocumentAlternative> alternatives;
    XmpIteratorPtr iterator = xmp_iterator_new(document, nullptr, nullptr, XMP_ITER_OMITQUALIFIERS);
    if (!iterator)
        return alternatives;
    ToolkitString schema, path, value;
    std::uint32_t options = 0;
    while (xmp_iterator_next(iterator, schema.get(), path.get(), value.get(), &options)) {
        if (!XMP_IS_ARRAY_ALTTEXT(options))
            continue;
        const std::string schemaText(schema.view());
        const std::string pathText(path.view());
        if (valueAt(document, schemaText, arrayItemPath(pathText, 3)))
            continue;
        // The toolkit keeps the default item first.
        const auto defaultText = valueAt(document, schemaText, arrayItemPath(pathText, 1));
        const auto firstLanguage = valueAt(document, schemaText, arrayItemPath(pathText, 1) + "/?xml:lang");
        const auto translation = valueAt(document, schemaText, arrayItemPath(pathText, 2));
        const auto language = valueAt(document, schemaText, arrayItemPath(pathText, 2) + "/?xml:lang");
        if (!defaultText || !translation || firstLanguage != "x-default" || !language || *language == "x-default")
            continue;
        const auto holder = holderOf(pathText);
        if (!holder)
            continue;
        alternatives.push_back(
            {{holder->first, holder->second, QString::fromUtf8(*defaultText), QString::fromUtf8(*language).toLower()},
             schemaText,
             arrayItemPath(pathText, 2),
             QString::fromUtf8(*translation)});
    }
    xmp_iterator_free(iterator);
    return alternatives;
}

struct TextItem {
    QString language; // lower case
    QString text;
    qint64 begin = -1;
    qint64 end = -1;
};

// Reads the items of an rdf:Alt whose start the reader has just passed, up
// to and including its end. Nothing when an item is not a plain text with a
// language of its own.
std::optional<std::vector<TextItem>> readAltItems(QXmlStreamReader& reader)
{
    std::vector<TextItem> items;
    bool plain = true;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::EndElement)
            break;
        if (token != QXmlStreamReader::StartElement)
            continue;
        if (reader.namespaceUri() != rdfNamespace || reader.name() != u"li") {
            plain = false;
            reader.skipCurrentElement();
            continue;
        }
        TextItem item;
        item.language = reader.attributes().value(QString(xmlNamespace), QStringLiteral("lang")).toString().toLower();
        if (item.language.isEmpty())
            plain = false;
        const qint64 afterStartTag = reader.characterOffset();
        while (!reader.atEnd()) {
            const QXmlStreamReader::TokenType inner = reader.readNext();
            if (inner == QXmlStreamReader::Characters) {
                item.text += reader.text();
            } else if (inner == QXmlStreamReader::StartElement) {
                plain = false;
                reader.skipCurrentElement();
            } else if (inner == QXmlStreamReader::EndElement) {
                // An empty element tag ends where it starts.
                const qint64 endTagLength = reader.qualifiedName().size() + 3;
                if (reader.characterOffset() - endTagLength >= afterStartTag) {
                    item.begin = afterStartTag;
                    item.end = reader.characterOffset() - endTagLength;
                }
                break;
            }
        }
        items.push_back(std::move(item));
    }
    if (!plain || reader.hasError())
        return std::nullopt;
    return items;
}

// The alternatives of the text made of a default text and one translation,
// in the order of the text. A text cut short or followed by padding keeps
// what was read before.
std::vector<TextAlternative> textAlternatives(QXmlStreamReader& reader)
{
    std::vector<TextAlternative> alternatives;
    std::vector<std::pair<QString, QString>> open; // namespace and local name of each open element
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::EndElement) {
            if (!open.empty())
                open.pop_back();
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        if (reader.namespaceUri() != rdfNamespace || reader.name() != u"Alt" || open.empty()) {
            open.emplace_back(reader.namespaceUri().toString(), reader.name().toString());
            continue;
        }
        const auto items = readAltItems(reader);
        if (!items || items->size() != 2)
            continue;
        const bool defaultFirst = (*items)[0].language == defaultLanguage;
        const TextItem& defaultItem = defaultFirst ? (*items)[0] : (*items)[1];
        const TextItem& translation = defaultFirst ? (*items)[1] : (*items)[0];
        if (defaultItem.language != defaultLanguage || translation.language == defaultLanguage)
            continue;
        alternatives.push_back({{open.back().first, open.back().second, defaultItem.text, translation.language},
                                translation.text,
                                translation.begin,
                                translation.end});
    }
    return alternatives;
}

// The next alternative of the text with the key: both lists follow the
// order of the packet, so equal keys pair up in it.
TextAlternative* nextWithKey(std::vector<TextAlternative>& alternatives, const AlternativeKey& key)
{
    for (TextAlternative& alternative : alternatives) {
        if (!alternative.used && alternative.key == key) {
            alternative.used = true;
            return &alternative;
        }
    }
    return nullptr;
}

// The text as the toolkit writes element content: markup characters, tab,
// line feed and carriage return as references, other control characters as
// spaces.
QString escaped(const QString& text)
{
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        if (c == u'&')
            result += u"&amp;";
        else if (c == u'<')
            result += u"&lt;";
        else if (c == u'>')
            result += u"&gt;";
        else if (c == u'\t')
            result += u"&#x9;";
        else if (c == u'\n')
            result += u"&#xA;";
        else if (c == u'\r')
            result += u"&#xD;";
        else if (c.unicode() < 0x20)
            result += u' ';
        else
            result += c;
    }
    return result;
}

void restoreFromText(XmpPtr document, std::string_view packet)
{
    const std::vector<DocumentAlternative> parsed = documentAlternatives(document);
    const bool anyLost = std::any_of(parsed.begin(), parsed.end(),
                                     [](const DocumentAlternative& a) { return a.translation == a.key.defaultText; });
    if (!anyLost)
        return;
    QXmlStreamReader reader(QByteArray::fromRawData(packet.data(), qsizetype(packet.size())));
    std::vector<TextAlternative> written = textAlternatives(reader);
    for (const DocumentAlternative& alternative : parsed) {
        const TextAlternative* original = nextWithKey(written, alternative.key);
        if (original && alternative.translation == alternative.key.defaultText &&
            original->translation != alternative.translation)
            xmp_set_property(document, alternative.schema.c_str(), alternative.translationPath.c_str(),
                             original->translation.toUtf8().constData(), 0);
    }
}

} // namespace

void restoreLoneTranslations(XmpPtr document, std::string_view packet) noexcept
{
    if (!document || packet.empty())
        return;
    // A failure here leaves the document as the toolkit parsed it.
    try {
        restoreFromText(document, packet);
    } catch (...) {
    }
}

bool serializeKeepingTranslations(XmpPtr document, std::string& packet,
                                  const std::function<bool(XmpPtr, std::string&)>& serialize)
{
    const std::vector<DocumentAlternative> before = documentAlternatives(document);
    const bool anyToKeep = std::any_of(before.begin(), before.end(),
                                       [](const DocumentAlternative& a) { return a.translation != a.key.defaultText; });
    const bool serialized = serialize(document, packet);
    if (!anyToKeep)
        return serialized;
    // The serializer changed the document too.
    for (const DocumentAlternative& alternative : before) {
        if (alternative.translation != alternative.key.defaultText)
            xmp_set_property(document, alternative.schema.c_str(), alternative.translationPath.c_str(),
                             alternative.translation.toUtf8().constData(), 0);
    }
    if (!serialized)
        return false;

    QString text = QString::fromUtf8(packet);
    QXmlStreamReader reader(text);
    std::vector<TextAlternative> written = textAlternatives(reader);
    std::vector<std::pair<const TextAlternative*, QString>> replacements;
    for (const DocumentAlternative& alternative : before) {
        const TextAlternative* lost = nextWithKey(written, alternative.key);
        if (lost && lost->begin >= 0 && alternative.translation != lost->translation)
            replacements.emplace_back(lost, escaped(alternative.translation));
    }
    std::sort(replacements.begin(), replacements.end(),
              [](const auto& a, const auto& b) { return a.first->begin > b.first->begin; });
    for (const auto& [lost, translation] : replacements)
        text.replace(lost->begin, lost->end - lost->begin, translation);
    packet = text.toStdString();
    return true;
}

} // namespace kestrum::xmpbridge
