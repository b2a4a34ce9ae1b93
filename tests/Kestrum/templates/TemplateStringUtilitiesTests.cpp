#include "Kestrum/templates/TemplateRenderOptions.h"
#include "Kestrum/templates/TemplateRenderer.h"
#include "Kestrum/templates/TemplateStringUtilities.h"

#include <gtest/gtest.h>

using namespace kestrum;
using TemplateStringUtilities::sanitizePathComponent;

TEST(SanitizePathComponent, ReplacesSeparatorsAndControlsByOneDashPerRun)
{
    struct Case {
        QString text;
        QString expected;
    } cases[] = {
        {"a//b", "a-b"},
        {"a/:b", "a-b"},
        {"2024/05:10", "2024-05-10"},
        {"/a/", "-a-"},
        {"a/ /b", "a- -b"},
        {"Client: A/B", "Client- A-B"},
        {"a\tb", "a-b"},
        {QString("a") + QChar(0) + "b", "a-b"},
        {"\ta b\t", "a b"},
        {"a\u200Bb", "a-b"}, // a format character
        {"Caf\u00E9 \U0001F600", "Caf\u00E9 \U0001F600"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(sanitizePathComponent(c.text), c.expected);
    }
}

TEST(SanitizePathComponent, NeverNamesTheFolderItselfItsParentOrAHiddenFile)
{
    struct Case {
        QString text;
        QString expected;
    } cases[] = {
        {"", "_"},          {" \n\t ", "_"},       {".", "_"},     {"..", "_"},        {"...", "_"},
        {" .. ", "_"},      {".hidden", "hidden"}, {". . x", "x"}, {"../etc", "-etc"}, {"a..b", "a..b"},
        {"name.", "name."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(sanitizePathComponent(c.text), c.expected);
    }
}

TEST(SanitizePathComponent, CapsAt255BytesWithoutSplittingACharacter)
{
    EXPECT_EQ(sanitizePathComponent(QString(300, u'a')), QString(255, u'a'));

    // "é" is two bytes: 127 of them are 254 bytes, a 128th would exceed 255.
    const QString accented = sanitizePathComponent(QString(200, QChar(0x00E9)));
    EXPECT_EQ(accented, QString(127, QChar(0x00E9)));

    // A decomposed "e" + combining acute is one character of three bytes:
    // it is kept or dropped whole.
    QString decomposed;
    for (int i = 0; i < 100; ++i)
        decomposed += QStringLiteral("e\u0301");
    const QString capped = sanitizePathComponent(decomposed);
    EXPECT_EQ(capped.toUtf8().size(), 255);
    EXPECT_TRUE(capped.endsWith(QStringLiteral("e\u0301")));

    const QString emoji = sanitizePathComponent(QString("a") + QString(100, u' ').replace(u' ', "\U0001F600"));
    EXPECT_LE(emoji.toUtf8().size(), 255);
    EXPECT_FALSE(emoji.back().isHighSurrogate());

    // One character longer than the cap (a letter under 300 combining marks)
    // is cut between code points rather than leaving nothing.
    const QString stacked = sanitizePathComponent(QStringLiteral("x") + QString(300, QChar(0x0301)));
    EXPECT_FALSE(stacked.isEmpty());
    EXPECT_LE(stacked.toUtf8().size(), 255);
    EXPECT_TRUE(stacked.startsWith(u'x'));
    const QString stackedEmoji = sanitizePathComponent(QString(200, u' ').replace(u' ', "🏴󠁧"));
    EXPECT_FALSE(stackedEmoji.isEmpty());
    EXPECT_LE(stackedEmoji.toUtf8().size(), 255);
    EXPECT_FALSE(stackedEmoji.back().isHighSurrogate());
}

TEST(TokenInsertion, NeverSplitsAToken)
{
    const QString text = "a{Date}b";
    struct Case {
        qsizetype cursor;
        qsizetype offset;
    } cases[] = {{0, 0}, {1, 1}, {2, 7}, {4, 7}, {7, 7}, {8, 8}, {-4, 0}, {99, 8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cursor);
        EXPECT_EQ(TemplateStringUtilities::tokenInsertionOffset(text, c.cursor), c.offset);
    }
    EXPECT_EQ(TemplateStringUtilities::tokenInsertionOffset("", 3), 0);
    EXPECT_EQ(TemplateStringUtilities::tokenInsertionOffset("ab {Da", 5), 6); // unclosed: the end
    EXPECT_EQ(TemplateStringUtilities::tokenInsertionOffset("{a{b}", 2), 2);  // another "{" first
}

TEST(TokenInsertion, InsertsAndPlacesTheCursorAfterTheToken)
{
    EXPECT_EQ(TemplateStringUtilities::insertToken("{Year}", "x{Date}y", 2),
              (TemplateStringUtilities::TokenInsertion{"x{Date}{Year}y", 13}));
    EXPECT_EQ(TemplateStringUtilities::insertToken("{Year}", "ab {Da", 5),
              (TemplateStringUtilities::TokenInsertion{"ab {Da{Year}", 12}));
    EXPECT_EQ(TemplateStringUtilities::insertToken("{Year}", "", 0),
              (TemplateStringUtilities::TokenInsertion{"{Year}", 6}));

    // A cursor inside a surrogate pair is not a character boundary: the
    // token goes to the end.
    const QString emoji = "a\U0001F600b";
    EXPECT_EQ(TemplateStringUtilities::insertToken("{Y}", emoji, 2),
              (TemplateStringUtilities::TokenInsertion{emoji + "{Y}", 5}));
}

TEST(SanitizePathComponent, NamesRenderedFromHostileMetadataStayOneVisibleComponent)
{
    // Whatever an item's metadata holds, the rendered and cleaned file name
    // is one component of the destination folder that is neither hidden nor
    // a reference to a folder, and that no file system refuses for length.
    const QString hostile[] = {
        "../../etc/passwd",
        "..",
        ".",
        " . ",
        ".bashrc",
        "\n.hidden",
        "/",
        "a/../../b",
        QString(".") + QChar(0) + "x",
        "\u202Egpj.exe", // a right-to-left override
        "\u200B.profile",
        QString(400, u'.'),
        QString(300, QChar(0x00E9)),
        "C:\\Windows\\..",
    };
    TemplateRenderOptions options;
    options.outputStyle = TemplateOutputStyle::path;
    for (const QString& text : hostile) {
        SCOPED_TRACE(text.toStdString());
        for (const QString& templateText : {QStringLiteral("{IPTC.Headline}"), QStringLiteral("{Session.Client}"),
                                            QStringLiteral("{IPTC.Headline | upper}")}) {
            const TemplateVariableMap values{{"IPTC.Headline", text}, {"Session.Client", text}};
            const QString name = sanitizePathComponent(TemplateRenderer::substitute(templateText, values, options));
            EXPECT_FALSE(name.isEmpty());
            EXPECT_FALSE(name.contains(u'/'));
            EXPECT_FALSE(name.startsWith(u'.'));
            EXPECT_LE(name.toUtf8().size(), 255);
            for (const char32_t c : name.toUcs4()) {
                EXPECT_NE(QChar::category(c), QChar::Other_Control);
                EXPECT_NE(QChar::category(c), QChar::Other_Format);
            }
        }
    }
}
