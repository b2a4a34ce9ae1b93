#include "Kestrum/model/FinderLabel.h"

#include "Kestrum/core/Json.h"
#include "Kestrum/model/ColorLabel.h"
#include "Kestrum/model/FileTags.h"
#include "Kestrum/model/FinderLabelError.h"

#include <QUrl>

#include <cstdint>
#include <system_error>

namespace kestrum {

namespace {

// The tag each label is written as, by label number (none has none).
constexpr std::array<QLatin1StringView, 8> labelTagNames{
    QLatin1StringView(),       QLatin1StringView("Gray"),   QLatin1StringView("Green"), QLatin1StringView("Purple"),
    QLatin1StringView("Blue"), QLatin1StringView("Yellow"), QLatin1StringView("Red"),   QLatin1StringView("Orange")};

// "<anything>\n<number>": the number after the first line feed, when it is
// one (ASCII digits with an optional sign).
std::optional<qint64> numberAfterLineFeed(const QString& name)
{
    const qsizetype lineFeed = name.indexOf(u'\n');
    if (lineFeed < 0)
        return std::nullopt;
    const QStringView text = QStringView(name).mid(lineFeed + 1);
    const QStringView digits = text.startsWith(u'+') || text.startsWith(u'-') ? text.mid(1) : text;
    if (digits.isEmpty())
        return std::nullopt;
    for (const QChar c : digits) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    bool ok = false;
    const qint64 number = text.toLongLong(&ok);
    return ok ? std::optional(number) : std::nullopt;
}

std::optional<FinderLabel> labelFromColourWord(const QString& name)
{
    const QString word = name.toLower();
    if (word == u"gray" || word == u"grey")
        return FinderLabel::gray;
    if (word == u"green")
        return FinderLabel::green;
    if (word == u"purple")
        return FinderLabel::purple;
    if (word == u"blue")
        return FinderLabel::blue;
    if (word == u"yellow")
        return FinderLabel::yellow;
    if (word == u"red")
        return FinderLabel::red;
    if (word == u"orange")
        return FinderLabel::orange;
    return std::nullopt;
}

std::optional<FinderLabel> labelOfTag(const QString& name)
{
    if (const auto number = numberAfterLineFeed(name); number && *number >= 1 && *number <= 7)
        return finderLabelFromRawValue(*number);
    return labelFromColourWord(name);
}

} // namespace

std::optional<FinderLabel> finderLabelFromRawValue(qint64 labelNumber)
{
    if (labelNumber < 0 || labelNumber > 7)
        return std::nullopt;
    return allFinderLabels[std::size_t(labelNumber)];
}

FinderLabel finderLabelFromLabelNumber(std::optional<qint64> labelNumber)
{
    return labelNumber ? finderLabelFromRawValue(*labelNumber).value_or(FinderLabel::none) : FinderLabel::none;
}

FinderLabel finderLabelFromColorLabel(ColorLabel colorLabel)
{
    switch (colorLabel) {
    case ColorLabel::red:
        return FinderLabel::red;
    case ColorLabel::orange:
        return FinderLabel::orange;
    case ColorLabel::yellow:
        return FinderLabel::yellow;
    case ColorLabel::green:
        return FinderLabel::green;
    case ColorLabel::blue:
        return FinderLabel::blue;
    case ColorLabel::purple:
        return FinderLabel::purple;
    case ColorLabel::none:
        return FinderLabel::none;
    }
    return FinderLabel::none;
}

FinderLabel finderLabelFromTagNames(const QStringList& tagNames)
{
    for (const QString& name : tagNames) {
        if (const auto label = labelOfTag(name))
            return *label;
    }
    return FinderLabel::none;
}

FinderLabel readFinderLabel(const QUrl& fileURL)
{
    if (!fileURL.isLocalFile())
        return FinderLabel::none;
    try {
        return finderLabelFromTagNames(readFileTagNames(fileURL.toLocalFile()));
    } catch (const std::system_error&) {
        return FinderLabel::none;
    }
}

void applyFinderLabel(FinderLabel label, const QUrl& fileURL)
{
    if (!fileURL.isLocalFile())
        throw FinderLabelError(FinderLabelError::Kind::notLocalFile, fileURL.toString());
    const QString path = fileURL.toLocalFile();
    try {
        const QStringList current = readFileTagNames(path);
        // The new colour tag takes the place of the first colour tag, or
        // goes last when there was none.
        QStringList updated;
        bool placed = false;
        const QString newTag = labelTagNames[std::size_t(rawValue(label))];
        for (const QString& tag : current) {
            if (!labelOfTag(tag)) {
                updated.append(tag);
            } else if (!placed) {
                placed = true;
                if (!newTag.isEmpty())
                    updated.append(newTag);
            }
        }
        if (!placed && !newTag.isEmpty())
            updated.append(newTag);
        writeFileTagNames(path, updated);
    } catch (const std::system_error& error) {
        throw FinderLabelError(FinderLabelError::Kind::writeFailed, path, error.code().value());
    }
}

void to_json(nlohmann::json& json, FinderLabel label)
{
    json = rawValue(label);
}

void from_json(const nlohmann::json& json, FinderLabel& label)
{
    if (!json.is_number_integer())
        throwTypeMismatch("integer", json.type_name());
    std::optional<FinderLabel> decoded;
    if (json.is_number_unsigned())
        decoded = json.get<std::uint64_t>() <= 7 ? finderLabelFromRawValue(json.get<qint64>()) : std::nullopt;
    else
        decoded = finderLabelFromRawValue(json.get<qint64>());
    if (!decoded)
        throw DecodingError(DecodingError::Kind::dataCorrupted,
                            QStringLiteral("Cannot initialize FinderLabel from invalid Int value %1")
                                .arg(QString::fromStdString(json.dump())));
    label = *decoded;
}

} // namespace kestrum
