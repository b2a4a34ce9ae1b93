#include "Kestrum/templates/TemplateVariables.h"

#include <gtest/gtest.h>

using namespace kestrum;

namespace {

const TemplateVariable* find(const QString& token)
{
    static const auto all = TemplateVariables::all();
    for (const auto& variable : all) {
        if (variable.value == token)
            return &variable;
    }
    return nullptr;
}

} // namespace

TEST(TemplateVariableCategory, ReadsItsDisplayTextExactly)
{
    EXPECT_EQ(enumFromString<TemplateVariableCategory>(QStringView(u"Date & Time")),
              TemplateVariableCategory::dateTime);
    EXPECT_EQ(enumFromString<TemplateVariableCategory>(QStringView(u"date & time")), std::nullopt);
    EXPECT_EQ(enumFromString<TemplateVariableCategory>(QStringView(u"Date and Time")), std::nullopt);
    EXPECT_EQ(toString(TemplateVariableCategory::iptc), "IPTC Metadata");
    EXPECT_EQ(allTemplateVariableCategories().front(), TemplateVariableCategory::dateTime);
}

TEST(TemplateVariables, CatalogHasEveryCategoryWithItsCount)
{
    using C = TemplateVariableCategory;
    const std::pair<C, size_t> counts[] = {{C::dateTime, 56}, {C::file, 24},    {C::folder, 5},
                                           {C::camera, 24},   {C::video, 8},    {C::gps, 10},
                                           {C::sequence, 4},  {C::session, 10}, {C::iptc, 94}};
    const auto& byCategory = TemplateVariables::byCategory();
    EXPECT_EQ(byCategory.size(), 9u);
    for (const auto& [category, count] : counts) {
        SCOPED_TRACE(toString(category).toStdString());
        ASSERT_EQ(byCategory.at(category).size(), count);
        for (const auto& variable : byCategory.at(category)) {
            EXPECT_EQ(variable.category, category);
            EXPECT_FALSE(variable.example.isEmpty()) << variable.value.toStdString();
            EXPECT_FALSE(variable.displayName.isEmpty()) << variable.value.toStdString();
        }
    }
    const auto all = TemplateVariables::all();
    EXPECT_EQ(all.size(), 235u);
    EXPECT_EQ(TemplateVariables::knownNames().size(), 235); // no token twice
    const auto& dates = byCategory.at(C::dateTime);
    EXPECT_EQ(dates[0].value, "{Year}");
    EXPECT_EQ(dates[1].value, "{YearShort}");
    EXPECT_EQ(dates[2].value, "{MonthNumber}");
}

TEST(TemplateVariables, KnownNamesAreExactNamesWithoutBraces)
{
    const auto& names = TemplateVariables::knownNames();
    for (const char* name : {"Session.ProjectName", "IPTC.Title", "Year", "IPTC.AIPromptInformation"})
        EXPECT_TRUE(names.contains(name)) << name;
    for (const char* name : {"{Year}", "year", "Title", "Session.Custom4"})
        EXPECT_FALSE(names.contains(name)) << name;
    EXPECT_EQ(find("{IPTC.Title}")->name(), "IPTC.Title");
}

TEST(TemplateVariables, DisplayNamesAndExamples)
{
    struct Case {
        const char* token;
        const char* displayName;
        const char* example;
    };
    const Case cases[] = {
        {"{Hour}", "Hour (24h)", "14"},
        {"{Hour24}", "Hour (24h explicit)", "14"},
        {"{GPSLatitude}", "GPS Latitude", nullptr},
        {"{FileExtension}", "File Extension", nullptr},
        {"{IPTC.AltText}", "Alt Text", nullptr},
        {"{ISO}", "ISO", nullptr},
        {"{IPTC.DigitalImageGUID}", "Digital Image GUID", nullptr},
        {"{Session.ProjectName}", "Project Name", nullptr},
        {"{NowTimeSortLong}", "Now Time Sort Long", "14304523"},
        {"{DateMilitary}", "Date (Military)", "25DEC25"},
        {"{FilePath}", "Full File Path", "/Volumes/SD/DCIM/100FUJI/DSC_0001.RAF"},
        {"{VideoShutterAngle}", "Video Shutter Angle", "180°"},
        {"{IPTC.MinorModelAgeDisclosure}", "Minor Model Age", "Age 25 or Over"},
        {"{IPTC.WireDate}", "IPTC Wire Date", "Sunday, Jun. 15, 2025"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.token);
        const auto* variable = find(QString::fromUtf8(c.token));
        ASSERT_NE(variable, nullptr);
        EXPECT_EQ(variable->displayName, QString::fromUtf8(c.displayName));
        if (c.example) {
            EXPECT_EQ(variable->example, QString::fromUtf8(c.example));
        }
    }
}
