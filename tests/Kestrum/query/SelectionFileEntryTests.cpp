#include "Kestrum/core/Json.h"
#include "Kestrum/query/SelectionFileEntry.h"

#include "tests/Kestrum/query/SelectionFilePrinters.h"

#include <gtest/gtest.h>

using namespace kestrum;

TEST(SelectionFileEntryTest, InitializerTrimsOnlyTheIdentifier)
{
    const SelectionFileEntry entry(QStringLiteral(" \t IMG_0001.JPG\u00A0\r\n"), -1, ColorLabel::red, false, true);
    EXPECT_EQ(entry.identifier, u"IMG_0001.JPG");
    EXPECT_EQ(entry.rating, -1);
    EXPECT_EQ(entry.colorLabel, ColorLabel::red);
    EXPECT_EQ(entry.isFlagged, false);
    EXPECT_EQ(entry.isFavorite, true);
    // Inner white space is part of the name.
    EXPECT_EQ(SelectionFileEntry(QStringLiteral(" My Photo 1.jpg ")).identifier, u"My Photo 1.jpg");
}

TEST(SelectionFileEntryTest, FileNameAndBaseName)
{
    struct Case {
        QString identifier;
        QString fileName;
        QString baseName;
    };
    const std::vector<Case> cases{
        {"IMG_0001.JPG", "IMG_0001.JPG", "IMG_0001"},
        {"/Volumes/Card/DCIM/IMG_0001.CR3", "IMG_0001.CR3", "IMG_0001"},
        {"shots/day1/", "day1", "day1"},
        {"IMG_0001.edit.jpg", "IMG_0001.edit.jpg", "IMG_0001.edit"},
        {"IMG_0001", "IMG_0001", "IMG_0001"},
        {".hidden", ".hidden", ".hidden"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.identifier.toStdString());
        const SelectionFileEntry entry(c.identifier);
        EXPECT_EQ(entry.fileName(), c.fileName);
        EXPECT_EQ(entry.baseName(), c.baseName);
    }
}

TEST(SelectionFileEntryTest, EqualityAndHashing)
{
    const SelectionFileEntry full(QStringLiteral("a.jpg"), 3, ColorLabel::red, true, false);
    EXPECT_EQ(full, SelectionFileEntry(QStringLiteral("a.jpg"), 3, ColorLabel::red, true, false));
    EXPECT_EQ(qHash(full), qHash(SelectionFileEntry(QStringLiteral("a.jpg"), 3, ColorLabel::red, true, false)));

    // Canonically equivalent names are equal and hash alike.
    const SelectionFileEntry composed(QStringLiteral("caf\u00E9.jpg"));
    const SelectionFileEntry decomposed(QStringLiteral("cafe\u0301.jpg"));
    EXPECT_EQ(composed, decomposed);
    EXPECT_EQ(qHash(composed), qHash(decomposed));
    EXPECT_EQ(std::hash<SelectionFileEntry>()(composed), std::hash<SelectionFileEntry>()(decomposed));

    // Absent differs from a present default value in every field.
    const SelectionFileEntry bare(QStringLiteral("a.jpg"));
    EXPECT_NE(bare, SelectionFileEntry(QStringLiteral("a.jpg"), 0));
    EXPECT_NE(bare, SelectionFileEntry(QStringLiteral("a.jpg"), std::nullopt, ColorLabel::none));
    EXPECT_NE(bare, SelectionFileEntry(QStringLiteral("a.jpg"), std::nullopt, std::nullopt, false));
    EXPECT_NE(bare, SelectionFileEntry(QStringLiteral("a.jpg"), std::nullopt, std::nullopt, std::nullopt, false));
    EXPECT_NE(qHash(bare), qHash(SelectionFileEntry(QStringLiteral("a.jpg"), 0)));
}

TEST(SelectionFileEntryTest, JSONCoding)
{
    const SelectionFileEntry full(QStringLiteral("IMG_1.JPG"), -1, ColorLabel::purple, true, false);
    const Json encoded = full;
    EXPECT_EQ(encoded, Json::parse(R"({"identifier":"IMG_1.JPG","rating":-1,"colorLabel":"Purple",)"
                                   R"("isFlagged":true,"isFavorite":false})"));
    EXPECT_EQ(encoded.get<SelectionFileEntry>(), full);

    // Absent values write no key; the label none is its empty raw text.
    EXPECT_EQ(Json(SelectionFileEntry(QStringLiteral("a"))), Json::parse(R"({"identifier":"a"})"));
    EXPECT_EQ(Json(SelectionFileEntry(QStringLiteral("a"), std::nullopt, ColorLabel::none)),
              Json::parse(R"({"identifier":"a","colorLabel":""})"));

    // Decoding keeps the identifier as stored and reads missing keys as absent.
    const auto decoded = decodeJson<SelectionFileEntry>(R"({"identifier":"  spaced.jpg ","colorLabel":""})");
    EXPECT_EQ(decoded.identifier, u"  spaced.jpg ");
    EXPECT_EQ(decoded.colorLabel, ColorLabel::none);
    EXPECT_FALSE(decoded.rating);
    EXPECT_FALSE(decoded.isFlagged);
    EXPECT_FALSE(decoded.isFavorite);

    for (const char* bad : {R"({"rating":1})", R"({"identifier":"a","colorLabel":"red"})",
                            R"({"identifier":"a","rating":"3"})", R"({"identifier":"a","isFlagged":1})"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(decodeJson<SelectionFileEntry>(bad), DecodingError);
    }
}
