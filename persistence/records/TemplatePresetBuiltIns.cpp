#include "persistence/records/TemplatePresetBuiltIns.h"

#include "persistence/records/TemplatePresetRecord.h"

namespace vantrel::persistence {

namespace {

TemplatePreset builtInTemplatePreset(const char* id, TemplatePresetKind kind, const char* name, const char* text)
{
    return {QUuid::fromString(QLatin1String(id)), QString::fromUtf8(name), kind, QString::fromUtf8(text)};
}

} // namespace

TemplatePreset TemplatePreset::fromRecord(const TemplatePresetRecord& record)
{
    return {record.id, record.name, record.kind(), record.template_};
}

size_t qHash(const TemplatePreset& preset, size_t seed) noexcept
{
    return qHashMulti(seed, preset.id, preset.name, kestrum::toString(preset.kind), preset.templateText);
}

const std::vector<TemplatePreset>& TemplatePreset::builtInDefinitions()
{
    using Kind = TemplatePresetKind;
    static const std::vector<TemplatePreset> presets{
        builtInTemplatePreset("00000000-0000-0000-0000-000000000101", Kind::folder, "Year / Month Name",
                              "{Year}/{MonthName}"),
        builtInTemplatePreset("00000000-0000-0000-0000-000000000102", Kind::folder, "Year / Month",
                              "{Year}/{MonthPadded}"),
        builtInTemplatePreset("00000000-0000-0000-0000-000000000103", Kind::folder, "Year / Month / Day",
                              "{Year}/{MonthPadded}/{DayPadded}"),
        builtInTemplatePreset("00000000-0000-0000-0000-000000000104", Kind::folder, "Project / Date",
                              "{Session.ProjectName}/{Year}-{MonthPadded}-{DayPadded}"),
        builtInTemplatePreset("00000000-0000-0000-0000-000000000105", Kind::folder, "Client / Event",
                              "{Session.Client}/{Session.Event}"),
        builtInTemplatePreset("00000000-0000-0000-0000-000000000106", Kind::filename, "Original Filename",
                              "{FileName}"),
        builtInTemplatePreset("00000000-0000-0000-0000-000000000107", Kind::filename, "Date + Filename",
                              "{Year}{MonthPadded}{DayPadded}_{FileName}"),
        builtInTemplatePreset("00000000-0000-0000-0000-000000000108", Kind::filename, "DateTime + Filename",
                              "{Year}{MonthPadded}{DayPadded}_{Hour}{Minute}{Second}_{FileName}"),
        builtInTemplatePreset("00000000-0000-0000-0000-000000000109", Kind::filename, "Client + Filename",
                              "{Session.Client}_{FileName}"),
        builtInTemplatePreset("00000000-0000-0000-0000-000000000110", Kind::filename, "Event + Sequence",
                              "{Session.Event}_{Sequence}"),
    };
    return presets;
}

} // namespace vantrel::persistence
