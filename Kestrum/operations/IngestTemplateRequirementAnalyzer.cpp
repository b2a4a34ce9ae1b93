#include "Kestrum/operations/IngestTemplateRequirementAnalyzer.h"

#include "Kestrum/templates/PhotoMechanicTemplateTranslator.h"

namespace kestrum {

namespace {

bool uses(const QString& text, const QString& name)
{
    const QString opening = QLatin1Char('{') + name;
    for (const auto* suffix : {"}", " |", "|", ":"}) {
        if (text.contains(opening + QLatin1String(suffix)))
            return true;
    }
    return false;
}

bool usesAny(const QString& text, const QStringList& names)
{
    for (const auto& name : names) {
        if (uses(text, name))
            return true;
    }
    return false;
}

} // namespace

const QStringList& IngestTemplateRequirementAnalyzer::exifVariableNames()
{
    static const QStringList names{
        "Year",
        "YearShort",
        "MonthNumber",
        "Month",
        "MonthPadded",
        "MonthShort",
        "MonthName",
        "Day",
        "DayPadded",
        "FullDate",
        "DateSort",
        "DateSortDashed",
        "Hour",
        "Hour12",
        "Hour12Padded",
        "Hour24",
        "Minute",
        "Second",
        "SubSecond",
        "AMPM",
        "Time",
        "TimeSort",
        "TimeSortDashed",
        "TimeSortLong",
        "DateTime",
        "MonthNameAP",
        "DateMilitary",
        "DayOfWeek",
        "DayOfWeekShort",
        "WeekOfYear",
        "Quarter",
        "Width",
        "Height",
        "PixelCount",
        "MaxDimension",
        "Megapixels",
        "AspectRatio",
        "CameraMake",
        "CameraModel",
        "LensModel",
        "LensMake",
        "Firmware",
        "SerialNumber",
        "ISO",
        "Aperture",
        "ShutterSpeed",
        "FocalLength",
        "FocalLength35",
        "ExposureComp",
        "MeteringMode",
        "ExposureProgram",
        "Flash",
        "WhiteBalance",
        "ColorSpace",
        "Orientation",
        "Software",
        "ApexAperture",
        "ApexTime",
        "ExposureValue",
        "ExposureValue100",
        "UserComment",
        "GPSLatitude",
        "GPSLongitude",
        "GPSAltitude",
        "GPSCoordinates",
        "HasGPS",
        "TakenLocation",
        "TakenCity",
        "TakenState",
        "TakenCountry",
        "TakenCountryCode",
        "VideoDuration",
        "VideoDurationSeconds",
        "VideoFrameRate",
        "VideoCodec",
        "VideoBitRate",
        "VideoHasAudio",
        "VideoWhiteBalance",
        "VideoShutterAngle",
    };
    return names;
}

const QStringList& IngestTemplateRequirementAnalyzer::metadataVariableNames()
{
    static const QStringList names{"Rating", "IsRejected", "ColorLabel", "IsFlagged", "IsFavorite"};
    return names;
}

QString IngestTemplateRequirementAnalyzer::combinedTemplateText(const QString& templateText,
                                                                const std::optional<QString>& secondTemplate)
{
    return PhotoMechanicTemplateTranslator::translate(templateText).templateText + QLatin1Char(' ') +
           PhotoMechanicTemplateTranslator::translate(secondTemplate.value_or(QString())).templateText;
}

bool IngestTemplateRequirementAnalyzer::requiresEXIF(const QString& templateText,
                                                     const std::optional<QString>& secondTemplate)
{
    return usesAny(combinedTemplateText(templateText, secondTemplate), exifVariableNames());
}

bool IngestTemplateRequirementAnalyzer::requiresDetails(const QString& templateText,
                                                        const std::optional<QString>& secondTemplate)
{
    const QString text = combinedTemplateText(templateText, secondTemplate);
    return usesAny(text, exifVariableNames()) || usesAny(text, metadataVariableNames()) ||
           text.contains(QLatin1String("{IPTC."));
}

} // namespace kestrum
