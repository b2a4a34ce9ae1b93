#include "Kestrum/core/PatchValue.h"

#include <gtest/gtest.h>

using kestrum::Json;
using Patch = kestrum::PatchValue<QString>;

TEST(PatchValue, DefaultsToUnchangedAndAppliesEachCase)
{
    EXPECT_TRUE(Patch().isUnchanged());
    const std::optional<QString> current = QStringLiteral("old");
    EXPECT_EQ(Patch().applied(current), current);
    EXPECT_EQ(Patch::set(QStringLiteral("new")).applied(current), QStringLiteral("new"));
    EXPECT_EQ(Patch::remove().applied(current), std::nullopt);
    // An empty text is a value, not a deletion.
    EXPECT_EQ(Patch::set(QString("")).applied(std::nullopt), QString(""));
    EXPECT_NE(Patch::set(QString("")), Patch::remove());
    EXPECT_EQ(Patch::fromOptional(std::nullopt), Patch::remove());
}

TEST(PatchValue, EqualityComparesCaseAndValue)
{
    EXPECT_EQ(Patch::set(QStringLiteral("a")), Patch::set(QStringLiteral("a")));
    EXPECT_NE(Patch::set(QStringLiteral("a")), Patch::set(QStringLiteral("b")));
    EXPECT_EQ(Patch::unchanged(), Patch());
    EXPECT_NE(Patch::unchanged(), Patch::remove());
}

TEST(PatchValue, CodesEachCaseAndRejectsUnknownShapes)
{
    struct Case {
        Patch patch;
        const char* json;
    };
    const Case cases[] = {
        {Patch::set(QStringLiteral("x")), R"({"set":{"_0":"x"}})"},
        {Patch::unchanged(), R"({"unchanged":{}})"},
        {Patch::remove(), R"({"delete":{}})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(Json(c.patch).dump(), c.json);
        EXPECT_EQ(kestrum::decodeJson<Patch>(c.json), c.patch);
    }
    for (const char* bad : {R"({"replace":{}})", R"({"set":{}})", R"({"set":{"_0":1}})", R"("set")",
                            R"({"set":{"_0":"a"},"delete":{}})"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(kestrum::decodeJson<Patch>(bad), kestrum::DecodingError);
    }
}
