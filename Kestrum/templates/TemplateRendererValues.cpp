#include "Kestrum/templates/TemplateRenderer.h"

#include "Kestrum/model/PathText.h"
#include "Kestrum/templates/TemplatePattern.h"
#include "Kestrum/templates/TemplateRenderOptions.h"
#include "Kestrum/templates/TemplateSubject.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <limits>

namespace kestrum {

namespace {

// Kinds in the order that picks the file the file variables describe;
// `companion` is not listed and comes last.
constexpr std::array<MediaAssetKind, 6> describedKindOrder{MediaAssetKind::raw,         MediaAssetKind::processed,
                                                           MediaAssetKind::video,       MediaAssetKind::thumbnail,
                                                           MediaAssetKind::unsupported, MediaAssetKind::xmp};

std::size_t describedKindRank(MediaAssetKind kind)
{
    const auto it = std::find(describedKindOrder.begin(), describedKindOrder.end(), kind);
    return std::size_t(it - describedKindOrder.begin());
}

QString colorLabelText(ColorLabel label)
{
    return label == ColorLabel::none ? QStringLiteral("None") : rawValue(label);
}

std::optional<QString> flagText(const std::optional<bool>& flag)
{
    if (!flag)
        return std::nullopt;
    return *flag ? QStringLiteral("1") : QStringLiteral("0");
}

// The first match of `pattern` in `text`, or nothing.
std::optional<QString> firstMatch(const QRegularExpression& pattern, const QString& text)
{
    if (!pattern.isValid())
        return std::nullopt;
    const auto match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(0);
}

// Compiled once, read-only afterwards.
const QRegularExpression& trailingDigits()
{
    static const QRegularExpression pattern = TemplatePattern::compile(QStringLiteral("\\d+$"));
    return pattern;
}

const QRegularExpression& leadingDigits()
{
    static const QRegularExpression pattern = TemplatePattern::compile(QStringLiteral("^\\d+"));
    return pattern;
}

// The last component of a local path ("/a/b" gives "b"); empty for the root.
QString lastComponent(const QString& path)
{
    return path.mid(path.lastIndexOf(u'/') + 1);
}

qint64 byteCount(const Cullable& cullable, const TemplateRenderOptions& options)
{
    if (options.asset && options.asset->byteSize)
        return *options.asset->byteSize;
    qint64 total = 0;
    for (const auto& asset : cullable.assets) {
        const qint64 size = asset.byteSize.value_or(0);
        if (__builtin_add_overflow(total, size, &total))
            return std::numeric_limits<qint64>::max();
    }
    return total;
}

void addItemVariables(TemplateVariableMap& map, const TemplateSubject& subject, const TemplateRenderOptions& options,
                      const std::optional<MediaAsset>& described)
{
    const auto set = [&map](const QString& name, const std::optional<QString>& value) {
        setTemplateVariable(map, name, value);
    };
    const XMPPayload& payload = subject.xmpPayload;
    const Cullable& item = subject.cullable;

    const auto& rating = payload.workflow.rating;
    set(QStringLiteral("Rating"), rating ? std::optional<QString>(QString::number(*rating)) : std::nullopt);
    set(QStringLiteral("IsRejected"),
        rating ? std::optional<QString>(*rating == -1 ? QStringLiteral("1") : QStringLiteral("0")) : std::nullopt);
    set(QStringLiteral("ColorLabel"),
        payload.workflow.label ? std::optional<QString>(colorLabelText(*payload.workflow.label)) : std::nullopt);
    set(QStringLiteral("IsFlagged"), flagText(payload.vantrel.isFlagged));
    set(QStringLiteral("IsFavorite"), flagText(payload.vantrel.isFavorite));
    set(QStringLiteral("FileName"), item.baseName);
    set(QStringLiteral("FileExtension"), described ? described->fileExtension : std::nullopt);
    if (!described)
        set(QStringLiteral("FileType"), std::nullopt);
    else if (described->kind == MediaAssetKind::raw)
        set(QStringLiteral("FileType"), QStringLiteral("RAW"));
    else
        set(QStringLiteral("FileType"),
            described->fileExtension ? described->fileExtension->toUpper() : QStringLiteral("Unknown"));

    const qint64 bytes = byteCount(item, options);
    if (bytes > 0) {
        set(QStringLiteral("FileSize"), TemplateRenderer::fileSizeText(bytes));
        set(QStringLiteral("FileSizeBytes"), QString::number(bytes));
    }
    set(QStringLiteral("IsLocked"),
        described && described->isUserImmutable ? QStringLiteral("1") : QStringLiteral("0"));
    set(QStringLiteral("FrameNumber"),
        item.baseName ? firstMatch(trailingDigits(), *item.baseName).value_or(QString()) : QString());
    set(QStringLiteral("MediaType"), TemplateRenderer::mediaTypeText(item));

    if (!described)
        return;
    const auto path = localPathFromFileURLText(described->ref.rawValue);
    if (!path)
        return;
    const QString folderPath = parentPath(*path);
    const QString folder = lastComponent(folderPath);
    const QString parentFolder = folderPath == u'/' ? QString() : lastComponent(parentPath(folderPath));
    set(QStringLiteral("FilePath"), *path);
    set(QStringLiteral("Folder"), folder.isEmpty() ? std::nullopt : std::optional<QString>(folder));
    set(QStringLiteral("FolderPath"), folderPath);
    set(QStringLiteral("ParentFolder"), parentFolder.isEmpty() ? std::nullopt : std::optional<QString>(parentFolder));
    if (const auto digits = firstMatch(leadingDigits(), folder))
        set(QStringLiteral("FolderNum"), *digits);
}

} // namespace

QString TemplateRenderer::render(const QString& templateText, const TemplateSubject& subject,
                                 const TemplateRenderOptions& options) const
{
    return substitute(templateText, variableValues(subject, options), options);
}

std::optional<MediaAsset> TemplateRenderer::primaryAsset(const Cullable& cullable)
{
    const MediaAsset* best = nullptr;
    for (const auto& asset : cullable.assets) {
        if (!best || describedKindRank(asset.kind) < describedKindRank(best->kind))
            best = &asset;
    }
    if (!best)
        return std::nullopt;
    return *best;
}

TemplateVariableMap TemplateRenderer::variableValues(const TemplateSubject& subject,
                                                     const TemplateRenderOptions& options) const
{
    const std::optional<MediaAsset> described = options.asset ? options.asset : primaryAsset(subject.cullable);

    // The first valid date of the chain; a date that could not be read
    // passes the choice on rather than blanking every date name.
    std::optional<QDateTime> captureDate;
    const auto consider = [&captureDate](const std::optional<QDateTime>& date) {
        if (!captureDate && date && date->isValid())
            captureDate = date;
    };
    if (subject.exif) {
        if (const auto timestamp = subject.exif->captureTimestamp())
            consider(timestamp->date);
    }
    consider(subject.xmpPayload.iptcCore.dateCreated);
    consider(subject.xmpPayload.workflow.createDate);
    if (described)
        consider(described->creationDate);

    TemplateVariableMap map;
    // Room for every name an item with rich metadata has, so that filling
    // the map does not rehash it.
    map.reserve(256);
    if (captureDate)
        addDateVariables(map, QString(), *captureDate,
                         subject.exif ? subject.exif->subSecTimeOriginal : std::optional<QString>());
    addCurrentDateVariables(map);
    if (described && described->modificationDate)
        addModificationDateVariables(map, *described->modificationDate);
    addIPTCVariables(map, subject.xmpPayload, captureDate, true);
    addCameraVariables(map, subject.exif, options.outputStyle);
    addVideoVariables(map, subject.video, options.outputStyle);
    addGPSVariables(map, subject.exif);
    addItemVariables(map, subject, options, described);

    if (options.sequence)
        map.insert(QStringLiteral("Sequence"), options.sequence->textForIndex(options.sequenceIndex));
    if (options.ingestSequence && options.ingestSequenceIndex)
        map.insert(QStringLiteral("IngestSequence"),
                   options.ingestSequence->textForIndex(*options.ingestSequenceIndex));
    if (options.imageNumber && *options.imageNumber > 0)
        map.insert(QStringLiteral("ImageNumber"), QString::number(*options.imageNumber));
    if (options.batchSize)
        map.insert(QStringLiteral("Total"), QString::number(*options.batchSize));

    for (auto it = options.sessionVariables.constBegin(); it != options.sessionVariables.constEnd(); ++it)
        map.insert(QStringLiteral("Session.") + it.key(), it.value());
    return map;
}

} // namespace kestrum
