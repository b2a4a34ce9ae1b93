#include "Kestrum/templates/PhotoMechanicTemplateTranslator.h"

#include "Kestrum/templates/TemplatePattern.h"

#include <QSet>

#include <algorithm>

namespace kestrum {

namespace {

struct TranslationRow {
    const char16_t* name;
    const char16_t* replacement;
};

// Photo Mechanic variable names (lower case) and the tokens they become.
// Several names lead to one token (long names and their short forms).
const TranslationRow rows[] = {
    {u"year4", u"{Year}"},
    {u"yr4", u"{Year}"},
    {u"year2", u"{YearShort}"},
    {u"yr2", u"{YearShort}"},
    {u"month0", u"{MonthPadded}"},
    {u"mn0", u"{MonthPadded}"},
    {u"monthname", u"{MonthName}"},
    {u"mnn", u"{MonthName}"},
    {u"monthname3", u"{MonthShort}"},
    {u"mnn3", u"{MonthShort}"},
    {u"day0", u"{DayPadded}"},
    {u"ampm", u"{AMPM}"},
    {u"hour", u"{Hour12}"},
    {u"hour0", u"{Hour12Padded}"},
    {u"hr0", u"{Hour12Padded}"},
    {u"hour24", u"{Hour24}"},
    {u"h24", u"{Hour24}"},
    {u"minute", u"{Minute}"},
    {u"min", u"{Minute}"},
    {u"second", u"{Second}"},
    {u"sec", u"{Second}"},
    {u"subsecond", u"{SubSecond}"},
    {u"ssec", u"{SubSecond}"},
    {u"date", u"{FullDate}"},
    {u"shot", u"{FullDate}"},
    {u"datesort", u"{DateSort}"},
    {u"dats", u"{DateSort}"},
    {u"datesortdash", u"{DateSortDashed}"},
    {u"dtsd", u"{DateSortDashed}"},
    {u"time", u"{Time}"},
    {u"timesort", u"{TimeSort}"},
    {u"tims", u"{TimeSort}"},
    {u"timesortdash", u"{TimeSortDashed}"},
    {u"tmsd", u"{TimeSortDashed}"},
    {u"timesortlong", u"{TimeSortLong}"},
    {u"tmsl", u"{TimeSortLong}"},
    {u"dow", u"{DayOfWeek}"},
    {u"dow3", u"{DayOfWeekShort}"},
    {u"monthnameap", u"{MonthNameAP}"},
    {u"mnap", u"{MonthNameAP}"},
    {u"datemil", u"{DateMilitary}"},
    {u"datm", u"{DateMilitary}"},
    {u"today", u"{Today}"},
    {u"tday", u"{Today}"},
    {u"todaysort", u"{TodaySort}"},
    {u"tdys", u"{TodaySort}"},
    {u"todayyear4", u"{TodayYear}"},
    {u"tyr4", u"{TodayYear}"},
    {u"todayyear2", u"{TodayYearShort}"},
    {u"tyr2", u"{TodayYearShort}"},
    {u"todaymonth", u"{TodayMonth}"},
    {u"tmn", u"{TodayMonth}"},
    {u"todaymonth0", u"{TodayMonthPadded}"},
    {u"tmn0", u"{TodayMonthPadded}"},
    {u"todaymonthname", u"{TodayMonthName}"},
    {u"tmnn", u"{TodayMonthName}"},
    {u"todaymonthname3", u"{TodayMonthShort}"},
    {u"tmn3", u"{TodayMonthShort}"},
    {u"todaymonthnameap", u"{TodayMonthNameAP}"},
    {u"tmap", u"{TodayMonthNameAP}"},
    {u"todayday", u"{TodayDay}"},
    {u"tdy", u"{TodayDay}"},
    {u"todayday0", u"{TodayDayPadded}"},
    {u"tdy0", u"{TodayDayPadded}"},
    {u"todaydow", u"{TodayDayOfWeek}"},
    {u"tdow", u"{TodayDayOfWeek}"},
    {u"todaydow3", u"{TodayDayOfWeekShort}"},
    {u"tdw3", u"{TodayDayOfWeekShort}"},
    {u"todaymil", u"{TodayMilitary}"},
    {u"tdym", u"{TodayMilitary}"},
    {u"yesterday", u"{Yesterday}"},
    {u"ystd", u"{Yesterday}"},
    {u"tomorrow", u"{Tomorrow}"},
    {u"tmrw", u"{Tomorrow}"},
    {u"now", u"{Now}"},
    {u"nowsort", u"{NowTimeSort}"},
    {u"nows", u"{NowTimeSort}"},
    {u"nowhour24", u"{NowHour24}"},
    {u"nh24", u"{NowHour24}"},
    {u"nowhour", u"{NowHour12}"},
    {u"nhr", u"{NowHour12}"},
    {u"nowhour0", u"{NowHour12Padded}"},
    {u"nhr0", u"{NowHour12Padded}"},
    {u"nowminute", u"{NowMinute}"},
    {u"nmin", u"{NowMinute}"},
    {u"nowsecond", u"{NowSecond}"},
    {u"nsec", u"{NowSecond}"},
    {u"nowampm", u"{NowAMPM}"},
    {u"nap", u"{NowAMPM}"},
    {u"nowsortlong", u"{NowTimeSortLong}"},
    {u"nwsl", u"{NowTimeSortLong}"},
    {u"nowsubsecond", u"{NowSubSecond}"},
    {u"nsub", u"{NowSubSecond}"},
    {u"month", u"{MonthNumber}"},
    {u"mn", u"{MonthNumber}"},
    {u"day", u"{Day}"},
    {u"moddate", u"{ModifiedDate}"},
    {u"mdat", u"{ModifiedDate}"},
    {u"modtime", u"{ModifiedTime}"},
    {u"mtim", u"{ModifiedTime}"},
    {u"moddatesort", u"{ModifiedDateSort}"},
    {u"mdts", u"{ModifiedDateSort}"},
    {u"modtimesort", u"{ModifiedTimeSort}"},
    {u"mtms", u"{ModifiedTimeSort}"},
    {u"filename", u"{FileName}.{FileExtension}"},
    {u"file", u"{FileName}.{FileExtension}"},
    {u"filenamebase", u"{FileName}"},
    {u"fbas", u"{FileName}"},
    {u"filesize", u"{FileSize}"},
    {u"size", u"{FileSize}"},
    {u"bytes", u"{FileSizeBytes}"},
    {u"byte", u"{FileSizeBytes}"},
    {u"height", u"{Height}"},
    {u"h", u"{Height}"},
    {u"y", u"{Height}"},
    {u"width", u"{Width}"},
    {u"w", u"{Width}"},
    {u"x", u"{Width}"},
    {u"pixels", u"{PixelCount}"},
    {u"pxls", u"{PixelCount}"},
    {u"maxdim", u"{MaxDimension}"},
    {u"maxd", u"{MaxDimension}"},
    {u"aspect", u"{AspectRatio}"},
    {u"aspt", u"{AspectRatio}"},
    {u"type", u"{FileType}"},
    {u"rating", u"{Rating}"},
    {u"stars", u"{Rating}"},
    {u"rate", u"{Rating}"},
    {u"numstars", u"{Rating}"},
    {u"num*", u"{Rating}"},
    {u"label", u"{ColorLabel}"},
    {u"labl", u"{ColorLabel}"},
    {u"colorclass", u"{ColorLabel}"},
    {u"color", u"{ColorLabel}"},
    {u"colr", u"{ColorLabel}"},
    {u"lock", u"{IsLocked}"},
    {u"folder", u"{Folder}"},
    {u"fldr", u"{Folder}"},
    {u"foldernum", u"{FolderNum}"},
    {u"fldn", u"{FolderNum}"},
    {u"folderpath", u"{FolderPath}"},
    {u"fpth", u"{FolderPath}"},
    {u"path", u"{FilePath}"},
    {u"parentfolderpath", u"{ParentFolder}"},
    {u"pfpt", u"{ParentFolder}"},
    {u"make", u"{CameraMake}"},
    {u"model", u"{CameraModel}"},
    {u"modl", u"{CameraModel}"},
    {u"iso", u"{ISO}"},
    {u"aperture", u"{Aperture}"},
    {u"f", u"{Aperture}"},
    {u"shutter", u"{ShutterSpeed}"},
    {u"ss", u"{ShutterSpeed}"},
    {u"focallength", u"{FocalLength}"},
    {u"lens", u"{FocalLength}"},
    {u"lens35", u"{FocalLength35}"},
    {u"35mm", u"{FocalLength35}"},
    {u"lenstype", u"{LensModel}"},
    {u"lt", u"{LensModel}"},
    {u"comp", u"{ExposureComp}"},
    {u"meteringmode", u"{MeteringMode}"},
    {u"mmod", u"{MeteringMode}"},
    {u"program", u"{ExposureProgram}"},
    {u"mode", u"{ExposureProgram}"},
    {u"prgm", u"{ExposureProgram}"},
    {u"flash", u"{Flash}"},
    {u"flsh", u"{Flash}"},
    {u"whitebalance", u"{WhiteBalance}"},
    {u"white", u"{WhiteBalance}"},
    {u"baln", u"{WhiteBalance}"},
    {u"software", u"{Software}"},
    {u"soft", u"{Software}"},
    {u"firmware", u"{Firmware}"},
    {u"firm", u"{Firmware}"},
    {u"serialnum", u"{SerialNumber}"},
    {u"serial", u"{SerialNumber}"},
    {u"snum", u"{SerialNumber}"},
    {u"av", u"{ApexAperture}"},
    {u"tv", u"{ApexTime}"},
    {u"ev", u"{ExposureValue}"},
    {u"ev100", u"{ExposureValue100}"},
    {u"gps", u"{HasGPS}"},
    {u"latitude", u"{GPSLatitude}"},
    {u"glat", u"{GPSLatitude}"},
    {u"longitude", u"{GPSLongitude}"},
    {u"glon", u"{GPSLongitude}"},
    {u"altitude", u"{GPSAltitude}"},
    {u"galt", u"{GPSAltitude}"},
    {u"locationtaken", u"{TakenLocation}"},
    {u"lctk", u"{TakenLocation}"},
    {u"citytaken", u"{TakenCity}"},
    {u"cttk", u"{TakenCity}"},
    {u"statetaken", u"{TakenState}"},
    {u"sttk", u"{TakenState}"},
    {u"countrytaken", u"{TakenCountry}"},
    {u"cntk", u"{TakenCountry}"},
    {u"countrycodetaken", u"{TakenCountryCode}"},
    {u"cctk", u"{TakenCountryCode}"},
    {u"frame", u"{FrameNumber}"},
    {u"fnum", u"{FrameNumber}"},
    {u"frame4", u"{FrameNumber}"},
    {u"fnm4", u"{FrameNumber}"},
    {u"mediatype", u"{MediaType}"},
    {u"mtyp", u"{MediaType}"},
    {u"sequence", u"{Sequence}"},
    {u"seqn", u"{Sequence}"},
    {u"auto", u"{Sequence}"},
    {u"ingestseq", u"{IngestSequence}"},
    {u"iseq", u"{IngestSequence}"},
    {u"total", u"{Total}"},
    {u"totl", u"{Total}"},
    {u"alttext", u"{IPTC.AltText}"},
    {u"alt", u"{IPTC.AltText}"},
    {u"byline", u"{IPTC.Creator}"},
    {u"name", u"{IPTC.Creator}"},
    {u"photog", u"{IPTC.Creator}"},
    {u"phtg", u"{IPTC.Creator}"},
    {u"identity", u"{IPTC.Creator}"},
    {u"idn", u"{IPTC.Creator}"},
    {u"caption", u"{IPTC.Caption}"},
    {u"capt", u"{IPTC.Caption}"},
    {u"description", u"{IPTC.Caption}"},
    {u"captionwriter", u"{IPTC.DescriptionWriter}"},
    {u"cwrt", u"{IPTC.DescriptionWriter}"},
    {u"category", u"{IPTC.Category}"},
    {u"catg", u"{IPTC.Category}"},
    {u"city", u"{IPTC.City}"},
    {u"copyright", u"{IPTC.Copyright}"},
    {u"copy", u"{IPTC.Copyright}"},
    {u"copyrighturl", u"{IPTC.WebStatementOfRights}"},
    {u"curl", u"{IPTC.WebStatementOfRights}"},
    {u"country", u"{IPTC.Country}"},
    {u"cnty", u"{IPTC.Country}"},
    {u"countrycode", u"{IPTC.CountryCode}"},
    {u"ccod", u"{IPTC.CountryCode}"},
    {u"credit", u"{IPTC.CreditLine}"},
    {u"cred", u"{IPTC.CreditLine}"},
    {u"event", u"{IPTC.EventName}"},
    {u"evnt", u"{IPTC.EventName}"},
    {u"extendeddesc", u"{IPTC.ExtendedDescription}"},
    {u"extd", u"{IPTC.ExtendedDescription}"},
    {u"genre", u"{IPTC.IntellectualGenre}"},
    {u"gene", u"{IPTC.IntellectualGenre}"},
    {u"scene", u"{IPTC.SceneCodes}"},
    {u"scen", u"{IPTC.SceneCodes}"},
    {u"imagesuppliername", u"{IPTC.ImageSuppliers}"},
    {u"isnm", u"{IPTC.ImageSuppliers}"},
    {u"imagesupplierid", u"{IPTC.ImageSupplierIds}"},
    {u"isid", u"{IPTC.ImageSupplierIds}"},
    {u"imagesupplierimageid", u"{IPTC.ImageSupplierImageId}"},
    {u"isii", u"{IPTC.ImageSupplierImageId}"},
    {u"headline", u"{IPTC.Headline}"},
    {u"head", u"{IPTC.Headline}"},
    {u"instructions", u"{IPTC.Instructions}"},
    {u"inst", u"{IPTC.Instructions}"},
    {u"keywords", u"{IPTC.Keywords}"},
    {u"keyw", u"{IPTC.Keywords}"},
    {u"subject", u"{IPTC.Keywords}"},
    {u"subj", u"{IPTC.Keywords}"},
    {u"location", u"{IPTC.Sublocation}"},
    {u"loc", u"{IPTC.Sublocation}"},
    {u"object", u"{IPTC.Title}"},
    {u"objt", u"{IPTC.Title}"},
    {u"slug", u"{IPTC.Title}"},
    {u"mining", u"{IPTC.DataMining}"},
    {u"modelages", u"{IPTC.ModelAges}"},
    {u"moda", u"{IPTC.ModelAges}"},
    {u"modelreleaseid", u"{IPTC.ModelReleaseIds}"},
    {u"mrid", u"{IPTC.ModelReleaseIds}"},
    {u"modelinfo", u"{IPTC.AdditionalModelInfo}"},
    {u"modi", u"{IPTC.AdditionalModelInfo}"},
    {u"persons", u"{IPTC.PersonNames}"},
    {u"prsn", u"{IPTC.PersonNames}"},
    {u"province", u"{IPTC.ProvinceState}"},
    {u"prov", u"{IPTC.ProvinceState}"},
    {u"state", u"{IPTC.ProvinceState}"},
    {u"stat", u"{IPTC.ProvinceState}"},
    {u"source", u"{IPTC.Source}"},
    {u"srce", u"{IPTC.Source}"},
    {u"sourcetype", u"{IPTC.DigitalSourceType}"},
    {u"srct", u"{IPTC.DigitalSourceType}"},
    {u"title", u"{IPTC.CreatorJobTitle}"},
    {u"titl", u"{IPTC.CreatorJobTitle}"},
    {u"transref", u"{IPTC.JobId}"},
    {u"tref", u"{IPTC.JobId}"},
    {u"usage", u"{IPTC.UsageTerms}"},
    {u"usag", u"{IPTC.UsageTerms}"},
    {u"contactaddress", u"{IPTC.ContactAddress}"},
    {u"ciad", u"{IPTC.ContactAddress}"},
    {u"contactcity", u"{IPTC.ContactCity}"},
    {u"cicy", u"{IPTC.ContactCity}"},
    {u"contactcountry", u"{IPTC.ContactCountry}"},
    {u"cicn", u"{IPTC.ContactCountry}"},
    {u"contactemail", u"{IPTC.ContactEmail}"},
    {u"ciem", u"{IPTC.ContactEmail}"},
    {u"contactphone", u"{IPTC.ContactPhone}"},
    {u"ciph", u"{IPTC.ContactPhone}"},
    {u"contactstate", u"{IPTC.ContactRegion}"},
    {u"cist", u"{IPTC.ContactRegion}"},
    {u"contactweb", u"{IPTC.ContactWebsite}"},
    {u"ciwb", u"{IPTC.ContactWebsite}"},
    {u"contactzip", u"{IPTC.ContactPostalCode}"},
    {u"cizp", u"{IPTC.ContactPostalCode}"},
    {u"iptcdate", u"{IPTC.DateCreated}"},
    {u"idat", u"{IPTC.DateCreated}"},
    {u"iptcdatesort", u"{IPTC.DateSort}"},
    {u"idts", u"{IPTC.DateSort}"},
    {u"iptcday", u"{IPTC.Day}"},
    {u"iday", u"{IPTC.Day}"},
    {u"iptcday0", u"{IPTC.DayPadded}"},
    {u"idy0", u"{IPTC.DayPadded}"},
    {u"iptcdow", u"{IPTC.DayOfWeek}"},
    {u"idow", u"{IPTC.DayOfWeek}"},
    {u"iptcdow3", u"{IPTC.DayOfWeekShort}"},
    {u"idw3", u"{IPTC.DayOfWeekShort}"},
    {u"iptctime", u"{IPTC.Time}"},
    {u"itim", u"{IPTC.Time}"},
    {u"iptctimesort", u"{IPTC.TimeSort}"},
    {u"itms", u"{IPTC.TimeSort}"},
    {u"iptchour", u"{IPTC.Hour12}"},
    {u"ihr", u"{IPTC.Hour12}"},
    {u"iptchour0", u"{IPTC.Hour12Padded}"},
    {u"ihr0", u"{IPTC.Hour12Padded}"},
    {u"iptchour24", u"{IPTC.Hour24}"},
    {u"ih24", u"{IPTC.Hour24}"},
    {u"iptcminute", u"{IPTC.Minute}"},
    {u"imin", u"{IPTC.Minute}"},
    {u"iptcsecond", u"{IPTC.Second}"},
    {u"isec", u"{IPTC.Second}"},
    {u"iptcampm", u"{IPTC.AMPM}"},
    {u"iap", u"{IPTC.AMPM}"},
    {u"iptcmonth", u"{IPTC.Month}"},
    {u"imn", u"{IPTC.Month}"},
    {u"iptcmonth0", u"{IPTC.MonthPadded}"},
    {u"imn0", u"{IPTC.MonthPadded}"},
    {u"iptcmonthname", u"{IPTC.MonthName}"},
    {u"imnn", u"{IPTC.MonthName}"},
    {u"iptcmonthname3", u"{IPTC.MonthShort}"},
    {u"imn3", u"{IPTC.MonthShort}"},
    {u"iptcmonthnameap", u"{IPTC.MonthNameAP}"},
    {u"imap", u"{IPTC.MonthNameAP}"},
    {u"iptcyear2", u"{IPTC.YearShort}"},
    {u"iyr2", u"{IPTC.YearShort}"},
    {u"iptcyear4", u"{IPTC.Year}"},
    {u"iyr4", u"{IPTC.Year}"},
    {u"wiredate", u"{IPTC.WireDate}"},
    {u"wdat", u"{IPTC.WireDate}"},
    {u"jobname", u"{Session.ProjectName}"},
    {u"job", u"{Session.ProjectName}"},
    {u"username", u"{Session.Photographer}"},
    {u"urna", u"{Session.Photographer}"},
    {u"clientname", u"{Session.Client}"},
    {u"clna", u"{Session.Client}"},
    {u"usercustom1", u"{Session.Custom1}"},
    {u"urc1", u"{Session.Custom1}"},
    {u"clientcustom1", u"{Session.Custom1}"},
    {u"clc1", u"{Session.Custom1}"},
    {u"usercustom2", u"{Session.Custom2}"},
    {u"urc2", u"{Session.Custom2}"},
    {u"clientcustom2", u"{Session.Custom2}"},
    {u"clc2", u"{Session.Custom2}"},
    {u"usercustom3", u"{Session.Custom3}"},
    {u"urc3", u"{Session.Custom3}"},
    {u"clientcustom3", u"{Session.Custom3}"},
    {u"clc3", u"{Session.Custom3}"},
};

const QHash<QString, QString>& table()
{
    static const QHash<QString, QString> map = [] {
        QHash<QString, QString> result;
        result.reserve(std::size(rows));
        for (const TranslationRow& row : rows)
            result.insert(QString::fromUtf16(row.name), QString::fromUtf16(row.replacement));
        return result;
    }();
    return map;
}

const QRegularExpression& translatorTokenPattern()
{
    static const QRegularExpression pattern = TemplatePattern::compile(QStringLiteral(R"(\{([^{}]+)\})"));
    return pattern;
}

bool startsWithLowerCaseLetter(const QString& name)
{
    if (name.isEmpty())
        return false;
    const char32_t first = name.at(0).isHighSurrogate() && name.size() > 1
                               ? QChar::surrogateToUcs4(name.at(0), name.at(1))
                               : char32_t(name.at(0).unicode());
    return QChar::isLower(first);
}

// Whether some "{" is followed by a lower-case letter, which every token the
// table can translate needs; most templates have none and are returned
// without matching. A surrogate pair is left to the full check.
bool mayHoldTranslatableToken(const QString& text)
{
    for (qsizetype at = text.indexOf(u'{'); at >= 0 && at + 1 < text.size(); at = text.indexOf(u'{', at + 1)) {
        const QChar next = text.at(at + 1);
        if (next.isHighSurrogate() || next.isLower())
            return true;
    }
    return false;
}

} // namespace

PhotoMechanicTemplateTranslator::TranslationResult
PhotoMechanicTemplateTranslator::translate(const QString& templateText)
{
    TranslationResult result{templateText, {}, {}};
    if (!mayHoldTranslatableToken(templateText))
        return result;
    const QRegularExpression& pattern = translatorTokenPattern();
    if (!pattern.isValid())
        return result;
    const auto found = TemplatePattern::matches(pattern, templateText);
    QSet<QString> unsupported;
    for (auto it = found.crbegin(); it != found.crend(); ++it) {
        if (it->lastCapturedIndex() != 1)
            continue;
        const QString inner = it->captured(1);
        QString name = inner;
        QString suffix;
        qsizetype split = inner.indexOf(QLatin1String(" | "));
        if (split < 0)
            split = inner.indexOf(u':');
        if (split >= 0) {
            name = inner.first(split);
            suffix = inner.sliced(split);
        }
        if (name.contains(u'.') || !startsWithLowerCaseLetter(name))
            continue;
        const auto row = table().constFind(name.toLower());
        if (row == table().constEnd()) {
            unsupported.insert(name);
            continue;
        }
        const QString& replacement = *row;
        const QString token =
            suffix.isEmpty() ? replacement : u'{' + replacement.sliced(1, replacement.size() - 2) + suffix + u'}';
        result.templateText.replace(it->capturedStart(), it->capturedLength(), token);
        result.translatedVariables.insert(inner, token);
    }
    result.unsupportedVariables = QStringList(unsupported.cbegin(), unsupported.cend());
    std::sort(result.unsupportedVariables.begin(), result.unsupportedVariables.end());
    return result;
}

QString PhotoMechanicTemplateTranslator::translatedTemplate(const QString& templateText)
{
    return translate(templateText).templateText;
}

bool PhotoMechanicTemplateTranslator::isKnownName(const QString& name)
{
    return table().contains(name.toLower());
}

} // namespace kestrum
