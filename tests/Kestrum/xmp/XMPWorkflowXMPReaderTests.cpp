#include "Kestrum/xmp/XMPWorkflowXMPReader.h"

#include "tests/Kestrum/metadata/IPTCTestSupport.h"
#include "tests/Kestrum/xmp/XMPTestDocuments.h"

#include <QTimeZone>

#include <gtest/gtest.h>

using namespace kestrum;
using namespace vantrel::test;

namespace {

template <typename Value> struct BodyCase {
    const char* body;
    std::optional<Value> expected;
};

// Each case's description body reads as its expected `field`.
template <typename Value, std::size_t N>
void expectBodiesRead(const BodyCase<Value> (&cases)[N], std::optional<Value> XMPWorkflow::*field)
{
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        auto meta = xmpDocument(c.body);
        ASSERT_TRUE(meta);
        EXPECT_EQ(readXMPWorkflow(*meta).*field, c.expected);
    }
}

} // namespace

TEST(XMPWorkflowXMPReader, RatingFollowsPickThenRating)
{
    const BodyCase<std::int64_t> cases[] = {
        {"<xmp:Rating>3</xmp:Rating>", 3},
        {"<xmpDM:pick>-1</xmpDM:pick><xmp:Rating>4</xmp:Rating>", -1},
        {"<xmpDM:pick>-1</xmpDM:pick>", -1},
        {"<xmpDM:pick>1</xmpDM:pick><xmp:Rating>4</xmp:Rating>", 4},
        {"<xmpDM:pick>2</xmpDM:pick><xmp:Rating>5</xmp:Rating>", 5},
        {"<xmpDM:pick>1</xmpDM:pick>", std::nullopt},
        {"<xmp:Rating>7</xmp:Rating>", 7},
        {"<xmp:Rating>-1</xmp:Rating>", -1},
        {"<xmp:Rating>0x10</xmp:Rating>", 16},
        {"<xmp:Rating>2.7</xmp:Rating>", 2},
        {"<xmp:Rating>-0.5</xmp:Rating>", 0},
        {"<xmp:Rating>-2.5</xmp:Rating>", -2},
        {"<xmp:Rating>five</xmp:Rating>", std::nullopt},
        {"<xmp:Rating>3 stars</xmp:Rating>", std::nullopt},
        {"<xmp:Rating>1e300</xmp:Rating>", std::nullopt},
        {"<xmp:Rating></xmp:Rating>", std::nullopt},
    };
    expectBodiesRead(cases, &XMPWorkflow::rating);
}

TEST(XMPWorkflowXMPReader, OnlyAFullyMatchingLabelTextIsALabel)
{
    const BodyCase<ColorLabel> cases[] = {
        {"<xmp:Label>Red</xmp:Label>", ColorLabel::red},       {"<xmp:Label>Orange</xmp:Label>", ColorLabel::orange},
        {"<xmp:Label>Yellow</xmp:Label>", ColorLabel::yellow}, {"<xmp:Label>Green</xmp:Label>", ColorLabel::green},
        {"<xmp:Label>Blue</xmp:Label>", ColorLabel::blue},     {"<xmp:Label>Purple</xmp:Label>", ColorLabel::purple},
        {"<xmp:Label></xmp:Label>", ColorLabel::none},         {"<xmp:Label>red</xmp:Label>", std::nullopt},
        {"<xmp:Label>Select</xmp:Label>", std::nullopt},       {"<xmp:Label> Red</xmp:Label>", std::nullopt},
        {"", std::nullopt},
    };
    expectBodiesRead(cases, &XMPWorkflow::label);
}

TEST(XMPWorkflowXMPReader, SoftwareAgentComesFromTheLastHistoryEvent)
{
    const auto event = [](const char* agent) {
        return agent ? QStringLiteral("<rdf:li rdf:parseType=\"Resource\"><stEvt:action>saved</stEvt:action>"
                                      "<stEvt:softwareAgent>%1</stEvt:softwareAgent></rdf:li>")
                           .arg(agent)
                     : QStringLiteral("<rdf:li rdf:parseType=\"Resource\"><stEvt:action>saved</stEvt:action></rdf:li>");
    };
    auto three = xmpDocument("<xmpMM:History><rdf:Seq>" + event("Tool 1") + event("Tool 2") + event("Tool 3") +
                             "</rdf:Seq></xmpMM:History>");
    ASSERT_TRUE(three);
    EXPECT_EQ(readXMPWorkflow(*three).softwareAgent, QString("Tool 3"));

    auto lastWithout = xmpDocument("<xmpMM:History><rdf:Seq>" + event("Tool 1") + event(nullptr) +
                                   "</rdf:Seq></xmpMM:History>");
    ASSERT_TRUE(lastWithout);
    EXPECT_EQ(readXMPWorkflow(*lastWithout).softwareAgent, std::nullopt);
}

TEST(XMPWorkflowXMPReader, ReadsTextsAndDates)
{
    auto meta = xmpDocument("<xmp:CreatorTool>Camera 1.0</xmp:CreatorTool>"
                            "<xmp:CreateDate>2024-05-01T08:00:00Z</xmp:CreateDate>"
                            "<xmp:ModifyDate>2024-05-02T10:00:00.5+02:00</xmp:ModifyDate>"
                            "<xmp:MetadataDate>2024-05-03</xmp:MetadataDate>");
    ASSERT_TRUE(meta);
    XMPWorkflow expected;
    expected.creatorTool = "Camera 1.0";
    expected.createDate = QDateTime(QDate(2024, 5, 1), QTime(8, 0), QTimeZone::utc());
    expected.modifyDate = QDateTime(QDate(2024, 5, 2), QTime(8, 0, 0, 500), QTimeZone::utc());
    EXPECT_EQ(readXMPWorkflow(*meta), expected);
    EXPECT_EQ(readXMPWorkflow(*emptyXMPDocument()), XMPWorkflow{});
}
