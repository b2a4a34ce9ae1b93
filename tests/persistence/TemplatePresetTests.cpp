// The template preset value, its kind and the built-in presets.
#include "persistence/records/TemplatePresetBuiltIns.h"
#include "persistence/records/TemplatePresetRecord.h"

#include "tests/support/UTCDateTime.h"

#include <gtest/gtest.h>

#include <QSet>

#include <unordered_set>

using namespace vantrel::persistence;

TEST(TemplatePreset, KindsAreNamedByTheirExactRawText)
{
    const struct {
        const char* raw;
        std::optional<TemplatePresetKind> kind;
    } cases[] = {
        {"folder", TemplatePresetKind::folder},
        {"filename", TemplatePresetKind::filename},
        {"Folder", std::nullopt},
        {"rename", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.raw);
        EXPECT_EQ(kestrum::enumFromString<TemplatePresetKind>(QString::fromLatin1(c.raw)), c.kind);
        if (c.kind) {
            EXPECT_EQ(kestrum::toString(*c.kind), QString::fromLatin1(c.raw));
        }
    }
}

TEST(TemplatePreset, ARecordIsAFolderPresetOnlyForTheTextFolder)
{
    for (const char* raw : {"folder", "filename", "rename", "ingest", "Folder", ""}) {
        SCOPED_TRACE(raw);
        const TemplatePresetRecord record{
            QUuid::createUuid(),      QStringLiteral("Name"),         QString::fromLatin1(raw),
            QStringLiteral("{Year}"), vantrel::test::utc(2025, 1, 1), vantrel::test::utc(2025, 1, 2)};
        const TemplatePreset preset = TemplatePreset::fromRecord(record);
        EXPECT_EQ(preset, (TemplatePreset{record.id, QStringLiteral("Name"),
                                          qstrcmp(raw, "folder") == 0 ? TemplatePresetKind::folder
                                                                      : TemplatePresetKind::filename,
                                          QStringLiteral("{Year}")}));
    }
}

TEST(TemplatePreset, EqualityAndHashCoverAllFourFields)
{
    const TemplatePreset base{QUuid::createUuid(), QStringLiteral("A"), TemplatePresetKind::folder,
                              QStringLiteral("{Year}")};
    TemplatePreset renamed = base;
    renamed.name = QStringLiteral("B");
    TemplatePreset otherKind = base;
    otherKind.kind = TemplatePresetKind::filename;
    TemplatePreset otherTemplate = base;
    otherTemplate.templateText = QStringLiteral("{Month}");
    for (const TemplatePreset& changed : {renamed, otherKind, otherTemplate})
        EXPECT_NE(changed, base);
    EXPECT_EQ(qHash(base), qHash(TemplatePreset(base)));
    const QSet<TemplatePreset> set{base, renamed, otherKind, otherTemplate, base};
    EXPECT_EQ(set.size(), 4);
    const std::unordered_set<TemplatePreset> stdSet{base, renamed, base};
    EXPECT_EQ(stdSet.size(), 2u);
}

TEST(TemplatePreset, TheBuiltInsAreTheTenFixedPresetsInOrder)
{
    using Kind = TemplatePresetKind;
    const struct {
        const char* id;
        Kind kind;
        const char* name;
        const char* templateText;
    } expected[] = {
        {"00000000-0000-0000-0000-000000000101", Kind::folder, "Year / Month Name", "{Year}/{MonthName}"},
        {"00000000-0000-0000-0000-000000000102", Kind::folder, "Year / Month", "{Year}/{MonthPadded}"},
        {"00000000-0000-0000-0000-000000000103", Kind::folder, "Year / Month / Day",
         "{Year}/{MonthPadded}/{DayPadded}"},
        {"00000000-0000-0000-0000-000000000104", Kind::folder, "Project / Date",
         "{Session.ProjectName}/{Year}-{MonthPadded}-{DayPadded}"},
        {"00000000-0000-0000-0000-000000000105", Kind::folder, "Client / Event", "{Session.Client}/{Session.Event}"},
        {"00000000-0000-0000-0000-000000000106", Kind::filename, "Original Filename", "{FileName}"},
        {"00000000-0000-0000-0000-000000000107", Kind::filename, "Date + Filename",
         "{Year}{MonthPadded}{DayPadded}_{FileName}"},
        {"00000000-0000-0000-0000-000000000108", Kind::filename, "DateTime + Filename",
         "{Year}{MonthPadded}{DayPadded}_{Hour}{Minute}{Second}_{FileName}"},
        {"00000000-0000-0000-0000-000000000109", Kind::filename, "Client + Filename", "{Session.Client}_{FileName}"},
        {"00000000-0000-0000-0000-000000000110", Kind::filename, "Event + Sequence", "{Session.Event}_{Sequence}"},
    };
    const auto& builtIns = TemplatePreset::builtInDefinitions();
    ASSERT_EQ(builtIns.size(), std::size(expected));
    for (std::size_t index = 0; index < builtIns.size(); ++index) {
        SCOPED_TRACE(expected[index].name);
        EXPECT_EQ(builtIns[index], (TemplatePreset{QUuid::fromString(QLatin1String(expected[index].id)),
                                                   QString::fromUtf8(expected[index].name), expected[index].kind,
                                                   QString::fromUtf8(expected[index].templateText)}));
    }
    EXPECT_EQ(&builtIns, &TemplatePreset::builtInDefinitions());
}
