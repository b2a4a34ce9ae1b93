#pragma once

#include "app/grid/MediaGridItemPresentation.h"
#include "tests/app/support/TabItems.h"

#include <QStringList>

#include <functional>
#include <vector>

namespace vantrel::test {

// A cell of the item `name` whose main file's EXIF data `fill` sets up;
// without `fill` the item's details are not loaded.
inline MediaGridItemPresentation sectionCell(const QString& name,
                                             const std::function<void(kestrum::EXIFData&)>& fill = {})
{
    kestrum::SessionCullable item = tabItem(name);
    if (fill) {
        kestrum::CullableDetails details;
        details.ref = item.cullable.ref;
        details.exif = kestrum::MediaAssetEXIFData{};
        fill(details.exif->data);
        item = kestrum::SessionCullable(item.cullable, std::move(details));
    }
    MediaGridItemPresentation cell;
    cell.id = name;
    cell.snapshot = std::move(item);
    return cell;
}

// A cell captured at `isoDate` ("2024-06-15T23:30:00+09:00") with that
// offset recorded beside the date, or no offset when `recordOffset` is false.
inline MediaGridItemPresentation capturedCell(const QString& name, const QString& isoDate, bool recordOffset = true)
{
    return sectionCell(name, [&](kestrum::EXIFData& exif) {
        const QDateTime date = QDateTime::fromString(isoDate, Qt::ISODate);
        exif.dateTimeOriginal = date;
        if (recordOffset)
            exif.offsetTimeOriginal = isoDate.right(6);
    });
}

// Each section as "id: title [cell ids]".
template <typename Sections> QStringList describe(const Sections& sections)
{
    QStringList lines;
    for (const auto& section : sections) {
        QStringList ids;
        for (const auto& item : section.items)
            ids << item.id;
        lines << section.id + QStringLiteral(": ") + section.title + QStringLiteral(" [") + ids.join(u',') +
                     QStringLiteral("]");
    }
    return lines;
}

} // namespace vantrel::test
