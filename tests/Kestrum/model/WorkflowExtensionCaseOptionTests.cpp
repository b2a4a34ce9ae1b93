#include "Kestrum/core/Json.h"
#include "Kestrum/model/WorkflowExtensionCaseOption.h"

#include <QSet>

#include <gtest/gtest.h>

using kestrum::WorkflowExtensionCaseOption;

TEST(WorkflowExtensionCaseOption, ListsCasesInOrderWithTheirRawValues)
{
    const char* const rawValues[] = {"Don't Change", "Lowercase", "Uppercase"};
    ASSERT_EQ(kestrum::allWorkflowExtensionCaseOptions.size(), 3u);
    EXPECT_EQ(kestrum::allWorkflowExtensionCaseOptions[0], WorkflowExtensionCaseOption::preserve);
    EXPECT_EQ(kestrum::allWorkflowExtensionCaseOptions[1], WorkflowExtensionCaseOption::lowercase);
    EXPECT_EQ(kestrum::allWorkflowExtensionCaseOptions[2], WorkflowExtensionCaseOption::uppercase);
    QSet<WorkflowExtensionCaseOption> distinct;
    for (size_t i = 0; i < 3; ++i) {
        const auto option = kestrum::allWorkflowExtensionCaseOptions[i];
        SCOPED_TRACE(rawValues[i]);
        EXPECT_EQ(kestrum::rawValue(option), rawValues[i]);
        EXPECT_EQ(kestrum::workflowExtensionCaseOptionFromRawValue(QString::fromUtf8(rawValues[i])), option);
        EXPECT_EQ(kestrum::Json(option), rawValues[i]);
        EXPECT_EQ(kestrum::Json(rawValues[i]).get<WorkflowExtensionCaseOption>(), option);
        distinct.insert(option);
    }
    EXPECT_EQ(distinct.size(), 3);
}

TEST(WorkflowExtensionCaseOption, RejectsCaseNamesAndNearMisses)
{
    for (const char* text : {"preserve", "lowercase", "Don\u2019t Change", "Dont Change", " Lowercase", ""}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(kestrum::workflowExtensionCaseOptionFromRawValue(QString::fromUtf8(text)), std::nullopt);
        EXPECT_THROW(kestrum::Json(text).get<WorkflowExtensionCaseOption>(), kestrum::DecodingError);
    }
    EXPECT_THROW(kestrum::Json(1).get<WorkflowExtensionCaseOption>(), kestrum::DecodingError);
}

TEST(WorkflowExtensionCaseOption, ChangesTheCaseOfTheWholeSuffix)
{
    struct Case {
        QString suffix;
        WorkflowExtensionCaseOption option;
        QString expected;
    };
    const Case cases[] = {
        {".CR3.xmp", WorkflowExtensionCaseOption::preserve, ".CR3.xmp"},
        {".CR3.xmp", WorkflowExtensionCaseOption::lowercase, ".cr3.xmp"},
        {".CR3.xmp", WorkflowExtensionCaseOption::uppercase, ".CR3.XMP"},
        {"_edit.Jpg", WorkflowExtensionCaseOption::lowercase, "_edit.jpg"},
        {QString::fromUtf8(".\u00c9T\u00c9"), WorkflowExtensionCaseOption::lowercase,
         QString::fromUtf8(".\u00e9t\u00e9")},
        {"", WorkflowExtensionCaseOption::uppercase, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.suffix.toStdString() + " " + kestrum::rawValue(c.option).toStdString());
        EXPECT_EQ(kestrum::applyingExtensionCase(c.suffix, c.option), c.expected);
    }
}
