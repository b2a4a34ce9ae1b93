#include "Kestrum/model/FinderLabel.h"

#include "Kestrum/core/Json.h"
#include "Kestrum/model/ColorLabel.h"
#include "Kestrum/model/FinderLabelError.h"
#include "tests/support/TestSupport.h"

#include <QFile>
#include <QUrl>

#include <sys/xattr.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <ostream>

namespace kestrum {
inline void PrintTo(FinderLabel label, std::ostream* os)
{
    *os << "FinderLabel(" << rawValue(label) << ')';
}
} // namespace kestrum

using kestrum::FinderLabel;

TEST(FinderLabel, RawValuesAreLabelNumbers)
{
    for (std::size_t i = 0; i < kestrum::allFinderLabels.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(kestrum::rawValue(kestrum::allFinderLabels[i]), int(i));
        EXPECT_EQ(kestrum::finderLabelFromRawValue(qint64(i)), kestrum::allFinderLabels[i]);
        EXPECT_EQ(kestrum::finderLabelFromLabelNumber(qint64(i)), kestrum::allFinderLabels[i]);
    }
    EXPECT_EQ(kestrum::rawValue(FinderLabel::red), 6);
    EXPECT_EQ(kestrum::finderLabelFromRawValue(8), std::nullopt);
    EXPECT_EQ(kestrum::finderLabelFromRawValue(-1), std::nullopt);
    EXPECT_EQ(kestrum::finderLabelFromLabelNumber(9), FinderLabel::none);
    EXPECT_EQ(kestrum::finderLabelFromLabelNumber(-3), FinderLabel::none);
    EXPECT_EQ(kestrum::finderLabelFromLabelNumber(std::nullopt), FinderLabel::none);
}

TEST(FinderLabel, CodesAsItsLabelNumber)
{
    EXPECT_EQ(kestrum::Json(FinderLabel::orange), kestrum::Json(7));
    EXPECT_EQ(kestrum::encodeJson(FinderLabel::none), "0");
    for (const FinderLabel label : kestrum::allFinderLabels)
        EXPECT_EQ(kestrum::decodeJson<FinderLabel>(kestrum::encodeJson(label)), label);

    for (const char* corrupt : {"8", "-1", "18446744073709551615", "99999999999"}) {
        SCOPED_TRACE(corrupt);
        try {
            kestrum::decodeJson<FinderLabel>(corrupt);
            ADD_FAILURE() << "decoded";
        } catch (const kestrum::DecodingError& error) {
            EXPECT_EQ(error.kind, kestrum::DecodingError::Kind::dataCorrupted);
        }
    }
    EXPECT_THROW(kestrum::decodeJson<FinderLabel>("\"red\""), kestrum::DecodingError);
    EXPECT_THROW(kestrum::decodeJson<FinderLabel>("2.5"), kestrum::DecodingError);
}

TEST(FinderLabel, FromColorLabel)
{
    using kestrum::ColorLabel;
    const std::pair<ColorLabel, FinderLabel> cases[] = {
        {ColorLabel::red, FinderLabel::red},       {ColorLabel::orange, FinderLabel::orange},
        {ColorLabel::yellow, FinderLabel::yellow}, {ColorLabel::green, FinderLabel::green},
        {ColorLabel::blue, FinderLabel::blue},     {ColorLabel::purple, FinderLabel::purple},
        {ColorLabel::none, FinderLabel::none},
    };
    for (const auto& [colorLabel, expected] : cases) {
        SCOPED_TRACE(kestrum::englishName(colorLabel).toStdString());
        EXPECT_EQ(kestrum::finderLabelFromColorLabel(colorLabel), expected);
    }
}

TEST(FinderLabel, FromTagNames)
{
    struct Case {
        QStringList tags;
        FinderLabel expected;
    };
    const Case cases[] = {
        {{"Work", "Red\n6"}, FinderLabel::red},
        {{"Rot\n6"}, FinderLabel::red}, // the number decides, whatever the word
        {{"Rot"}, FinderLabel::none},
        {{"GREY"}, FinderLabel::gray},
        {{"Gray"}, FinderLabel::gray},
        {{"Red\n0"}, FinderLabel::none}, // 0 is no label, and "red\n0" is no colour word
        {{"Red\n9"}, FinderLabel::none},
        {{"Blue", "Red"}, FinderLabel::blue}, // the first tag that names a label decides
        {{"Work", "Home", "orange"}, FinderLabel::orange},
        {{"Grün\n+2"}, FinderLabel::green}, // a sign is allowed
        {{"x\n-4"}, FinderLabel::none},
        {{"x\n 4"}, FinderLabel::none}, // only digits after the line feed
        {{"x\n4\n"}, FinderLabel::none},
        {{"x\n99999999999999999999"}, FinderLabel::none},
        {{"x\n", "Purple"}, FinderLabel::purple},
        {{"a\nb\n5"}, FinderLabel::none}, // the text after the first line feed counts
        {{" Red"}, FinderLabel::none},
        {{"Redish", "YELLOW"}, FinderLabel::yellow},
        {{}, FinderLabel::none},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tags.join(u'|').toStdString());
        EXPECT_EQ(kestrum::finderLabelFromTagNames(c.tags), c.expected);
    }
}

namespace {

// A temporary file and its raw tags attribute.
class FinderLabelFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        path = folder.write(QStringLiteral("IMG_0001.JPG"), "jpeg");
        url = QUrl::fromLocalFile(path);
        const QByteArray probe = "probe";
        if (::setxattr(QFile::encodeName(path).constData(), "user.xdg.tags", probe.constData(), size_t(probe.size()),
                       0) != 0) {
            const int error = errno;
            if (error == ENOTSUP)
                GTEST_SKIP() << "this file system has no user extended attributes";
            FAIL() << std::strerror(error);
        }
        ::removexattr(QFile::encodeName(path).constData(), "user.xdg.tags");
    }

    void setRawTags(const QByteArray& value)
    {
        ASSERT_EQ(::setxattr(QFile::encodeName(path).constData(), "user.xdg.tags", value.constData(),
                             size_t(value.size()), 0),
                  0);
    }

    // The attribute's bytes; nothing when the file has none.
    std::optional<QByteArray> rawTags() const
    {
        QByteArray buffer(4096, '\0');
        const ssize_t size =
            ::getxattr(QFile::encodeName(path).constData(), "user.xdg.tags", buffer.data(), size_t(buffer.size()));
        if (size < 0)
            return std::nullopt;
        buffer.truncate(size);
        return buffer;
    }

    vantrel::test::TempFolder folder;
    QString path;
    QUrl url;
};

} // namespace

TEST_F(FinderLabelFileTest, ReadsTheLabelFromTheFileTags)
{
    EXPECT_EQ(kestrum::readFinderLabel(url), FinderLabel::none); // no attribute
    setRawTags("Work,Yellow,Red");
    EXPECT_EQ(kestrum::readFinderLabel(url), FinderLabel::yellow);
    setRawTags(QByteArray("Work,Gr\xc3\xbcn\n2") + '\0'); // some writers add a NUL
    EXPECT_EQ(kestrum::readFinderLabel(url), FinderLabel::green);
    setRawTags("Label\n9");
    EXPECT_EQ(kestrum::readFinderLabel(url), FinderLabel::none);

    EXPECT_EQ(kestrum::readFinderLabel(QUrl::fromLocalFile(folder.filePath(QStringLiteral("missing.jpg")))),
              FinderLabel::none);
    EXPECT_EQ(kestrum::readFinderLabel(QUrl(QStringLiteral("ftp://host/a.jpg"))), FinderLabel::none);
}

TEST_F(FinderLabelFileTest, WritingReplacesOnlyTheColourTag)
{
    struct Case {
        QByteArray before; // empty: no attribute
        FinderLabel label;
        std::optional<QByteArray> after;
    };
    const Case cases[] = {
        {"", FinderLabel::red, "Red"},
        {"Work,Home", FinderLabel::gray, "Work,Home,Gray"},
        {"Work,Blue,Home", FinderLabel::orange, "Work,Orange,Home"},
        {"Blue,Work,grey,Red\n6", FinderLabel::purple, "Purple,Work"},
        {"Work,Blue,Home", FinderLabel::none, "Work,Home"},
        {"Blue", FinderLabel::none, std::nullopt},
        {"", FinderLabel::none, std::nullopt},
        {"Red\n0,Work", FinderLabel::yellow, "Red\n0,Work,Yellow"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before.toStdString() + " -> " + std::to_string(kestrum::rawValue(c.label)));
        ::removexattr(QFile::encodeName(path).constData(), "user.xdg.tags");
        if (!c.before.isEmpty())
            setRawTags(c.before);
        kestrum::applyFinderLabel(c.label, url);
        EXPECT_EQ(rawTags(), c.after);
        EXPECT_EQ(kestrum::readFinderLabel(url), c.label);
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "jpeg"); // the contents are left alone
}

TEST_F(FinderLabelFileTest, WriteFailuresAreReported)
{
    const QString missing = folder.filePath(QStringLiteral("missing.jpg"));
    try {
        kestrum::applyFinderLabel(FinderLabel::red, QUrl::fromLocalFile(missing));
        ADD_FAILURE() << "wrote a label to a missing file";
    } catch (const kestrum::FinderLabelError& error) {
        EXPECT_EQ(error.kind, kestrum::FinderLabelError::Kind::writeFailed);
        EXPECT_EQ(error.errorNumber, ENOENT);
        EXPECT_EQ(error.message(),
                  QStringLiteral("The label of “%1” couldn’t be set: No such file or directory.").arg(missing));
    }
    EXPECT_FALSE(QFile::exists(missing));

    try {
        kestrum::applyFinderLabel(FinderLabel::red, QUrl(QStringLiteral("ftp://host/a.jpg")));
        ADD_FAILURE() << "wrote a label to a remote file";
    } catch (const kestrum::FinderLabelError& error) {
        EXPECT_EQ(error.kind, kestrum::FinderLabelError::Kind::notLocalFile);
        EXPECT_EQ(error.message(), "The label can’t be set because “ftp://host/a.jpg” isn’t a local file.");
    }
}
