#include "Kestrum/core/TemporarySibling.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace kestrum;

TEST(TemporarySibling, NewNamesHaveTheOneFormAndAreNeverReused)
{
    const QRegularExpression form(
        QStringLiteral("^\\.vantrel-[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}(\\.JPG|\\.)?$"));
    for (const QString& name : {temporarySiblingName(), temporarySiblingName(u"JPG"), temporarySiblingName(u"")}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_TRUE(form.match(name).hasMatch());
        EXPECT_TRUE(isTemporarySiblingName(name));
    }
    EXPECT_TRUE(temporarySiblingName(u"jpg").endsWith(u".jpg"));
    EXPECT_TRUE(temporarySiblingName(u"").endsWith(u'.'));
    EXPECT_NE(temporarySiblingName(), temporarySiblingName());
}

TEST(TemporarySibling, OnlyOurExactFormIsRecognised)
{
    struct Case {
        const char16_t* name;
        bool ours;
    };
    const Case cases[] = {
        {u".vantrel-0F8E2C1A-7B3D-4E5F-9A6B-1C2D3E4F5A6B", true},
        {u".vantrel-0F8E2C1A-7B3D-4E5F-9A6B-1C2D3E4F5A6B.JPG", true},
        {u".vantrel-0f8e2c1a-7b3d-4e5f-9a6b-1c2d3e4f5a6b.jpg", true},
        {u".vantrel-0F8E2C1A-7B3D-4E5F-9A6B-1C2D3E4F5A6B.", true},
        // ExifTool's packet and its own temporary next to ours.
        {u".vantrel-0F8E2C1A-7B3D-4E5F-9A6B-1C2D3E4F5A6B.JPG.xmp", true},
        // The names of earlier releases' copies and staging folders.
        {u".vantrel-transfer-0f8e2c1a-7b3d-4e5f-9a6b-1c2d3e4f5a6b", true},
        {u".vantrel-staging-0f8e2c1a-7b3d-4e5f-9a6b-1c2d3e4f5a6b", true},
        // A user's or another program's names.
        {u".vantrel-notes.txt", false},
        {u".vantrel-", false},
        {u"vantrel-0F8E2C1A-7B3D-4E5F-9A6B-1C2D3E4F5A6B.JPG", false},
        {u".Vantrel-0F8E2C1A-7B3D-4E5F-9A6B-1C2D3E4F5A6B.JPG", false},
        {u"..vantrel-0F8E2C1A-7B3D-4E5F-9A6B-1C2D3E4F5A6B", false},
        {u".IMG.xmp.123.tmp", false},
        {u".IMG_0001.JPG", false},
        {u".vantrel-0F8E2C1A-7B3D-4E5F-9A6B-1C2D3E4F5A6", false},   // one digit short
        {u".vantrel-0F8E2C1A-7B3D-4E5F-9A6B-1C2D3E4F5A6G", false},  // not hexadecimal
        {u".vantrel-0F8E2C1A07B3D-4E5F-9A6B-1C2D3E4F5A6B", false},  // a digit where a dash belongs
        {u".vantrel-0F8E2C1A-7B3D-4E5F-9A6B-1C2D3E4F5A6BC", false}, // more after the UUID
        {u".vantrel-0F8E2C1A-7B3D-4E5F-9A6B-1C2D3E4F5A6B-copy", false},
        {u".vantrel-transfer-0f8e2c1a-7b3d-4e5f-9a6b-1c2d3e4f5a6b.jpg", false},
        {u".vantrel-staging-notes", false},
        {u".vantrel-other-0f8e2c1a-7b3d-4e5f-9a6b-1c2d3e4f5a6b", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.name).toStdString());
        EXPECT_EQ(isTemporarySiblingName(QString::fromUtf16(c.name)), c.ours);
    }
}
