#include "Kestrum/query/SelectionFile.h"

#include "Kestrum/core/Preferences.h"
#include "Kestrum/model/PathText.h"
#include "Kestrum/query/SelectionFileError.h"
#include "Kestrum/sessionmodel/SessionCullable.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringList>
#include <QUrl>

#include <limits>
#include <unordered_map>
#include <utility>

namespace kestrum::SelectionFile {

namespace {

constexpr QChar selectionFieldSeparator = u'\t';
constexpr QChar selectionLineSeparator = u'\n';

bool isSelectionLineBreak(QChar c)
{
    switch (c.unicode()) {
    case 0x000A: // line feed
    case 0x000D: // carriage return
    case 0x0085: // next line
    case 0x2028: // line separator
    case 0x2029: // paragraph separator
        return true;
    default:
        return false;
    }
}

// A decimal integer with an optional sign and ASCII digits only, within the
// rating range; nothing for empty, other, overflowing or out-of-range text.
std::optional<std::int64_t> selectionRating(QStringView text)
{
    bool negative = false;
    if (!text.isEmpty() && (text.front() == u'+' || text.front() == u'-')) {
        negative = text.front() == u'-';
        text = text.mid(1);
    }
    if (text.isEmpty())
        return std::nullopt;
    // Accumulated as a negative number, whose range is one larger.
    std::int64_t value = 0;
    constexpr auto lowest = std::numeric_limits<std::int64_t>::min();
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        const int digit = c.unicode() - u'0';
        if (value < (lowest + digit) / 10)
            return std::nullopt;
        value = value * 10 - digit;
    }
    // Ratings run from -1 (rejected) to 5; anything else is no rating.
    if (value == lowest)
        return std::nullopt;
    const std::int64_t rating = negative ? value : -value;
    if (rating < -1 || rating > 5)
        return std::nullopt;
    return rating;
}

std::optional<ColorLabel> selectionColorLabel(QStringView text)
{
    if (text.isEmpty())
        return std::nullopt;
    if (text.compare(u"none", Qt::CaseInsensitive) == 0)
        return ColorLabel::none;
    // Exact raw names only ("red" is no label); empty text was handled above.
    return colorLabelFromRawValue(text);
}

std::optional<bool> selectionBoolean(QStringView text)
{
    const QString lowered = text.toString().toLower();
    if (lowered == u"1" || lowered == u"true" || lowered == u"yes" || lowered == u"y")
        return true;
    if (lowered == u"0" || lowered == u"false" || lowered == u"no" || lowered == u"n")
        return false;
    return std::nullopt;
}

QString selectionWorkflowLine(const SelectionFileEntry& entry)
{
    const auto flag = [](const std::optional<bool>& value) {
        return value.value_or(false) ? QStringLiteral("1") : QStringLiteral("0");
    };
    const QStringList fields{entry.fileName(), QString::number(entry.rating.value_or(0)),
                             englishName(entry.colorLabel.value_or(ColorLabel::none)), flag(entry.isFlagged),
                             flag(entry.isFavorite)};
    return fields.join(selectionFieldSeparator);
}

// The asset that names an item, or null when it has no assets.
const MediaAsset* representativeAsset(const std::vector<MediaAsset>& assets)
{
    const MediaAsset* latestProcessed = nullptr;
    for (const auto& asset : assets) {
        if (asset.kind != MediaAssetKind::processed)
            continue;
        // An absent date is the most distant past; on equal dates the
        // earlier asset stays.
        if (!latestProcessed ||
            (asset.modificationDate &&
             (!latestProcessed->modificationDate || *asset.modificationDate > *latestProcessed->modificationDate)))
            latestProcessed = &asset;
    }
    if (latestProcessed)
        return latestProcessed;
    for (const auto& asset : assets) {
        if (!isSidecarKind(asset.kind))
            return &asset;
    }
    return assets.empty() ? nullptr : &assets.front();
}

} // namespace

bool includeWorkflowState(const Preferences& preferences)
{
    return preferences.boolValue(QString::fromLatin1(includeWorkflowStatePreferenceKey), true);
}

QString fileName(QStringView text)
{
    const QStringView trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {};
    QString component = lastPathComponent(trimmed);
    return component.isEmpty() ? trimmed.toString() : component;
}

QString baseName(QStringView text)
{
    const QString name = fileName(text);
    if (name.isEmpty())
        return {};
    QString base = lastPathComponent(deletingPathExtension(name));
    return base.isEmpty() ? name : base;
}

QString matchKey(QStringView text)
{
    return baseName(text).toLower();
}

std::optional<QString> assetFileName(const MediaAsset& asset)
{
    if (asset.displayName) {
        const QStringView trimmed = QStringView(*asset.displayName).trimmed();
        if (!trimmed.isEmpty())
            return lastPathComponent(trimmed);
    }
    const QString& rawValue = asset.ref.rawValue;
    const QUrl url(rawValue, QUrl::StrictMode);
    if (url.isValid() && !url.scheme().isEmpty()) {
        QString component = lastPathComponent(url.path(QUrl::FullyDecoded));
        if (!component.isEmpty())
            return component;
    }
    QString component = lastPathComponent(rawValue);
    if (component.isEmpty())
        return std::nullopt;
    return component;
}

QString identifier(const SessionCullable& item)
{
    if (const MediaAsset* asset = representativeAsset(item.cullable.assets)) {
        const auto name = assetFileName(*asset);
        if (name && !name->isEmpty())
            return *name;
    }
    return item.cullable.baseName.value_or(QString());
}

std::vector<SelectionFileEntry> entries(const std::vector<SessionCullable>& items, bool includesWorkflowState)
{
    std::vector<SelectionFileEntry> result;
    result.reserve(items.size());
    for (const auto& item : items) {
        SelectionFileEntry entry(identifier(item));
        if (includesWorkflowState) {
            const XMPPayload* payload = nullptr;
            if (const auto& details = item.details; details && details->metadata)
                payload = &details->metadata->payload;
            if (!payload) {
                entry.rating = 0;
                entry.colorLabel = ColorLabel::none;
                entry.isFlagged = false;
                entry.isFavorite = false;
            } else {
                entry.rating = payload->workflow.rating.value_or(0);
                entry.colorLabel = payload->workflow.label.value_or(ColorLabel::none);
                entry.isFlagged = payload->vantrel.isFlagged == true;
                entry.isFavorite = payload->vantrel.isFavorite == true;
            }
        }
        result.push_back(std::move(entry));
    }
    return result;
}

QString serialize(const std::vector<SelectionFileEntry>& entries, bool includesWorkflowState)
{
    QStringList lines;
    lines.reserve(qsizetype(entries.size()));
    for (const auto& entry : entries)
        lines.push_back(includesWorkflowState ? selectionWorkflowLine(entry) : entry.fileName());
    return lines.join(selectionLineSeparator);
}

SelectionFileParseResult parse(QStringView text)
{
    SelectionFileParseResult result;
    qsizetype start = 0;
    const auto parseLine = [&result](QStringView line) {
        line = line.trimmed();
        if (line.isEmpty())
            return;
        const auto fields = line.split(selectionFieldSeparator);
        const QStringView first = fields.at(0).trimmed();
        if (first.isEmpty())
            return;
        if (fields.size() >= 2)
            result.includesWorkflowState = true;
        const auto field = [&fields](qsizetype index) {
            return index < fields.size() ? std::optional(fields.at(index).trimmed()) : std::nullopt;
        };
        SelectionFileEntry entry(first.toString());
        if (const auto rating = field(1))
            entry.rating = selectionRating(*rating);
        if (const auto label = field(2))
            entry.colorLabel = selectionColorLabel(*label);
        if (const auto flag = field(3))
            entry.isFlagged = selectionBoolean(*flag);
        if (const auto favorite = field(4))
            entry.isFavorite = selectionBoolean(*favorite);
        result.entries.push_back(std::move(entry));
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (isSelectionLineBreak(text.at(i))) {
            parseLine(text.mid(start, i - start));
            start = i + 1;
        }
    }
    parseLine(text.mid(start));
    return result;
}

SelectionFileMatchResult match(const SelectionFileParseResult& parsed, const std::vector<SessionCullable>& items)
{
    std::unordered_map<QString, std::vector<CullableRef>> refsByKey;
    for (const auto& item : items) {
        const QString itemIdentifier = identifier(item);
        const QString key = matchKey(item.cullable.baseName ? *item.cullable.baseName : itemIdentifier);
        refsByKey[key].push_back(item.cullable.ref);
        // A base name with a dot ("IMG_1.edit") is keyed without its last
        // part, so the item's own file name ("IMG_1.edit.jpg"), as a save
        // writes it, must find the item too.
        const QString fileKey = matchKey(itemIdentifier);
        if (fileKey != key)
            refsByKey[fileKey].push_back(item.cullable.ref);
    }

    SelectionFileMatchResult result;
    for (const auto& entry : parsed.entries) {
        const QString key = matchKey(entry.identifier);
        const auto found = key.isEmpty() ? refsByKey.end() : refsByKey.find(key);
        if (found == refsByKey.end() || found->second.empty()) {
            ++result.missingEntries;
            continue;
        }
        ++result.matchedEntries;
        for (const auto& ref : found->second) {
            result.matchedCullableRefs.insert(ref);
            result.latestEntryByCullableRef.insert_or_assign(ref, entry);
        }
    }
    return result;
}

QString readText(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw SelectionFileError(SelectionFileError::Kind::readFailed, path, file.errorString());
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw SelectionFileError(SelectionFileError::Kind::readFailed, path, file.errorString());
    // The default decoder drops a leading byte order mark.
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        throw SelectionFileError(SelectionFileError::Kind::notUTF8, path);
    return text;
}

void writeText(const QString& path, const QString& text)
{
    QSaveFile file(path);
    const QByteArray bytes = text.toUtf8();
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw SelectionFileError(SelectionFileError::Kind::writeFailed, path, file.errorString());
}

} // namespace kestrum::SelectionFile
