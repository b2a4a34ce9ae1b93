#include "app/browser/MetadataSectionBuilder.h"

#include "Kestrum/core/TextCompare.h"
#include "Kestrum/metadata/EXIFData.h"
#include "app/state/CullableDisplayText.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

namespace vantrel::MetadataSectionBuilder {

namespace {

using Presentations = std::vector<MediaGridItemPresentation>;

std::optional<QString> trimmedNonEmpty(const std::optional<QString>& text)
{
    if (!text)
        return std::nullopt;
    QString trimmed = text->trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

const kestrum::EXIFData* mainEXIF(const MediaGridItemPresentation& presentation)
{
    const auto& details = presentation.snapshot.details;
    if (!details || !details->exif)
        return nullptr;
    return &details->exif->data;
}

template <typename Value> struct ValueGroup {
    Value value;
    Presentations items;
};

// The shared procedure of the value builders: group by the derived value in
// order of first appearance, sort the groups stably, an unknown section last.
template <typename Value>
std::vector<MediaGridSection>
valueSections(const Presentations& presentations, bool descending, const QString& prefix, const QString& unknownTitle,
              const std::function<std::optional<Value>(const MediaGridItemPresentation&)>& valueOf,
              const std::function<QString(const Value&)>& keyText, const std::function<QString(const Value&)>& title,
              const std::function<bool(const Value&, const Value&, bool)>& order)
{
    std::vector<ValueGroup<Value>> groups;
    QHash<Value, size_t> groupIndexByValue;
    Presentations unknown;
    for (const MediaGridItemPresentation& presentation : presentations) {
        const std::optional<Value> value = valueOf(presentation);
        if (!value) {
            unknown.push_back(presentation);
            continue;
        }
        const auto found = groupIndexByValue.constFind(*value);
        if (found != groupIndexByValue.constEnd()) {
            groups[*found].items.push_back(presentation);
        } else {
            groupIndexByValue.insert(*value, groups.size());
            groups.push_back({*value, {presentation}});
        }
    }
    std::stable_sort(groups.begin(), groups.end(), [&](const ValueGroup<Value>& a, const ValueGroup<Value>& b) {
        return order(a.value, b.value, descending);
    });
    std::vector<MediaGridSection> sections;
    sections.reserve(groups.size() + 1);
    for (ValueGroup<Value>& group : groups)
        sections.push_back({prefix + u'-' + keyText(group.value), title(group.value), std::move(group.items)});
    if (!unknown.empty())
        sections.push_back({prefix + QStringLiteral("-unknown"), unknownTitle, std::move(unknown)});
    return sections;
}

std::vector<MediaGridSection>
textValueSections(const Presentations& presentations, bool descending, const QString& prefix,
                  const QString& unknownTitle,
                  const std::function<std::optional<QString>(const MediaGridItemPresentation&)>& valueOf)
{
    const auto same = [](const QString& value) { return value; };
    return valueSections<QString>(presentations, descending, prefix, unknownTitle, valueOf, same, same,
                                  &MediaGridSection::nameOrder);
}

} // namespace

std::vector<MediaGridSection> stackSections(const Presentations& presentations, bool descending)
{
    struct StackGroup {
        QString stackID;
        std::optional<QDateTime> date;
        Presentations items;
    };
    std::vector<StackGroup> groups;
    QHash<QString, size_t> groupIndexByID;
    Presentations ungrouped;
    for (const MediaGridItemPresentation& presentation : presentations) {
        const auto& details = presentation.snapshot.details;
        const std::optional<QString> stackID =
            details && details->metadata ? trimmedNonEmpty(details->metadata->payload.vantrel.stackId) : std::nullopt;
        if (!stackID) {
            ungrouped.push_back(presentation);
            continue;
        }
        const auto found = groupIndexByID.constFind(*stackID);
        if (found != groupIndexByID.constEnd()) {
            groups[*found].items.push_back(presentation);
        } else {
            groupIndexByID.insert(*stackID, groups.size());
            groups.push_back({*stackID, presentation.snapshot.captureDate(), {presentation}});
        }
    }
    std::stable_sort(groups.begin(), groups.end(), [descending](const StackGroup& a, const StackGroup& b) {
        return MediaGridSection::stackDateOrder(a.date, b.date, descending);
    });
    std::vector<MediaGridSection> sections;
    sections.reserve(groups.size() + 1);
    for (StackGroup& group : groups) {
        QString title = QStringLiteral("Stack: ") + presentationTitle(group.items.front());
        sections.push_back({QStringLiteral("stack-") + group.stackID, std::move(title), std::move(group.items)});
    }
    if (!ungrouped.empty())
        sections.push_back({QStringLiteral("ungrouped"), QStringLiteral("Ungrouped"), std::move(ungrouped)});
    return sections;
}

std::vector<MediaGridSection> cameraSections(const Presentations& presentations, bool descending)
{
    return textValueSections(presentations, descending, QStringLiteral("camera"), QStringLiteral("Unknown Camera"),
                             [](const MediaGridItemPresentation& presentation) -> std::optional<QString> {
                                 const kestrum::EXIFData* exif = mainEXIF(presentation);
                                 return exif ? cameraName(*exif) : std::nullopt;
                             });
}

std::vector<MediaGridSection> lensSections(const Presentations& presentations, bool descending)
{
    return textValueSections(presentations, descending, QStringLiteral("lens"), QStringLiteral("Unknown Lens"),
                             [](const MediaGridItemPresentation& presentation) -> std::optional<QString> {
                                 const kestrum::EXIFData* exif = mainEXIF(presentation);
                                 return exif ? trimmedNonEmpty(exif->lensModel) : std::nullopt;
                             });
}

std::vector<MediaGridSection> isoSections(const Presentations& presentations, bool descending)
{
    const auto digits = [](const qint64& iso) { return QString::number(iso); };
    return valueSections<qint64>(
        presentations, descending, QStringLiteral("iso"), QStringLiteral("Unknown ISO"),
        [](const MediaGridItemPresentation& presentation) -> std::optional<qint64> {
            const kestrum::EXIFData* exif = mainEXIF(presentation);
            return exif ? exif->iso : std::nullopt;
        },
        digits, [&](const qint64& iso) { return QStringLiteral("ISO ") + digits(iso); }, &MediaGridSection::isoOrder);
}

std::vector<MediaGridSection> locationSections(const Presentations& presentations, bool descending)
{
    return textValueSections(presentations, descending, QStringLiteral("loc"), QStringLiteral("Unknown Location"),
                             [](const MediaGridItemPresentation& presentation) -> std::optional<QString> {
                                 const kestrum::EXIFData* exif = mainEXIF(presentation);
                                 if (!exif || !exif->gpsLatitude || !exif->gpsLongitude)
                                     return std::nullopt;
                                 return locationKey(*exif->gpsLatitude, *exif->gpsLongitude);
                             });
}

std::optional<QString> cameraName(const kestrum::EXIFData& exif)
{
    const std::optional<QString> make = trimmedNonEmpty(exif.make);
    const std::optional<QString> model = trimmedNonEmpty(exif.model);
    if (make && model)
        return kestrum::localizedCaseInsensitiveContains(*model, *make) ? *model : *make + u' ' + *model;
    return make ? make : model;
}

QString locationKey(double latitude, double longitude)
{
    // std::round rounds halves away from zero; a value just below zero stays
    // negative zero and is written "-0.00".
    const auto rounded = [](double value) { return std::round(value * 100.0) / 100.0; };
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f, %.*f", 2, rounded(latitude), 2, rounded(longitude));
    return QString::fromLatin1(buffer);
}

QString presentationTitle(const MediaGridItemPresentation& presentation)
{
    if (presentation.representedAsset && presentation.representedAsset->displayName)
        return *presentation.representedAsset->displayName;
    return displayTitle(presentation.snapshot);
}

} // namespace vantrel::MetadataSectionBuilder
