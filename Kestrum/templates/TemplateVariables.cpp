#include "Kestrum/templates/TemplateVariables.h"

namespace kestrum {

namespace {

struct VariableRow {
    const char* token;
    const char* displayName; // nullptr: the plain reading of the name
    const char* example;
};

// Rows of each category, in catalogue order.
const VariableRow dateTimeRows[] = {
    {"{Year}", nullptr, "2025"},
    {"{YearShort}", "Year (2 digits)", "25"},
    {"{MonthNumber}", nullptr, "3"},
    {"{MonthPadded}", nullptr, "03"},
    {"{MonthShort}", "Month Abbr", "Dec"},
    {"{MonthName}", nullptr, "December"},
    {"{Day}", nullptr, "25"},
    {"{DayPadded}", nullptr, "05"},
    {"{FullDate}", nullptr, "2025-12-25"},
    {"{DateSort}", nullptr, "20251225"},
    {"{DateSortDashed}", nullptr, "2025-12-25"},
    {"{Hour}", "Hour (24h)", "14"},
    {"{Hour12}", "Hour (12h)", "2"},
    {"{Hour12Padded}", "Hour (12h padded)", "02"},
    {"{Hour24}", "Hour (24h explicit)", "14"},
    {"{Minute}", nullptr, "30"},
    {"{Second}", nullptr, "45"},
    {"{SubSecond}", "Sub-Second", "45"},
    {"{AMPM}", "AM/PM", "PM"},
    {"{Time}", nullptr, "14-30-45"},
    {"{TimeSort}", nullptr, "143045"},
    {"{TimeSortDashed}", nullptr, "14-30-45"},
    {"{TimeSortLong}", nullptr, "143045000"},
    {"{DateTime}", "Date & Time", "2025-12-25_14-30-45"},
    {"{MonthNameAP}", "Month (AP Style)", "Dec."},
    {"{DateMilitary}", "Date (Military)", "25DEC25"},
    {"{DayOfWeek}", "Day of Week", "Thursday"},
    {"{DayOfWeekShort}", "Day of Week Abbr", "Thu"},
    {"{WeekOfYear}", "Week of Year", "52"},
    {"{Quarter}", nullptr, "Q4"},
    {"{Today}", nullptr, "2025-12-25"},
    {"{TodaySort}", nullptr, "20251225"},
    {"{TodayYear}", nullptr, "2025"},
    {"{TodayYearShort}", "Today Year (2 digits)", "25"},
    {"{TodayMonth}", nullptr, "12"},
    {"{TodayMonthPadded}", nullptr, "12"},
    {"{TodayMonthName}", nullptr, "December"},
    {"{TodayMonthShort}", "Today Month Abbr", "Dec"},
    {"{TodayMonthNameAP}", "Today Month (AP Style)", "Dec."},
    {"{TodayDay}", nullptr, "25"},
    {"{TodayDayPadded}", nullptr, "25"},
    {"{TodayDayOfWeek}", "Today Day of Week", "Thursday"},
    {"{TodayDayOfWeekShort}", "Today Day of Week Abbr", "Thu"},
    {"{TodayMilitary}", "Today (Military)", "25DEC25"},
    {"{Yesterday}", nullptr, "2025-12-24"},
    {"{Tomorrow}", nullptr, "2025-12-26"},
    {"{Now}", nullptr, "14-30-45"},
    {"{NowTimeSort}", nullptr, "143045"},
    {"{NowHour24}", "Now Hour (24h)", "14"},
    {"{NowHour12}", "Now Hour (12h)", "2"},
    {"{NowHour12Padded}", "Now Hour (12h padded)", "02"},
    {"{NowMinute}", nullptr, "30"},
    {"{NowSecond}", nullptr, "45"},
    {"{NowAMPM}", "Now AM/PM", "PM"},
    {"{NowTimeSortLong}", nullptr, "14304523"},
    {"{NowSubSecond}", "Now Sub-Second", "23"},
};

const VariableRow fileRows[] = {
    {"{FileName}", "Original Filename", "DSC_0001"},
    {"{FileExtension}", nullptr, "RAF"},
    {"{FileType}", nullptr, "RAW"},
    {"{FileSize}", nullptr, "24MB"},
    {"{FileSizeBytes}", "File Size (bytes)", "25165824"},
    {"{ModifiedDate}", nullptr, "2025-12-25"},
    {"{ModifiedDateSort}", nullptr, "20251225"},
    {"{ModifiedTime}", nullptr, "14-30-45"},
    {"{ModifiedTimeSort}", nullptr, "143045"},
    {"{ModifiedDateTime}", "Modified Date & Time", "2025-12-25_14-30-45"},
    {"{Width}", "Image Width", "6240"},
    {"{Height}", "Image Height", "4160"},
    {"{PixelCount}", nullptr, "25958400"},
    {"{MaxDimension}", nullptr, "6240"},
    {"{Megapixels}", nullptr, "26.0"},
    {"{AspectRatio}", nullptr, "3:2"},
    {"{Rating}", "Star Rating", "5"},
    {"{IsRejected}", nullptr, "0"},
    {"{ColorLabel}", nullptr, "Red"},
    {"{IsFlagged}", nullptr, "1"},
    {"{IsFavorite}", nullptr, "0"},
    {"{IsLocked}", nullptr, "0"},
    {"{FrameNumber}", nullptr, "0001"},
    {"{MediaType}", nullptr, "Photo"},
};

const VariableRow folderRows[] = {
    {"{Folder}", "Folder Name", "100FUJI"},
    {"{FolderNum}", "Folder Number", "100"},
    {"{FolderPath}", nullptr, "/Volumes/SD/DCIM/100FUJI"},
    {"{FilePath}", "Full File Path", "/Volumes/SD/DCIM/100FUJI/DSC_0001.RAF"},
    {"{ParentFolder}", nullptr, "DCIM"},
};

const VariableRow cameraRows[] = {
    {"{CameraMake}", "Camera Brand", "FUJIFILM"},
    {"{CameraModel}", nullptr, "X-T5"},
    {"{LensModel}", nullptr, "XF33mmF1.4 R LM WR"},
    {"{LensMake}", "Lens Brand", "FUJIFILM"},
    {"{Firmware}", "Firmware / Software", "1.10"},
    {"{SerialNumber}", "Camera Serial Number", "12345678"},
    {"{ISO}", nullptr, "400"},
    {"{Aperture}", nullptr, "f2.8"},
    {"{ShutterSpeed}", nullptr, "1/250"},
    {"{FocalLength}", nullptr, "50mm"},
    {"{FocalLength35}", "Focal Length (35mm eq.)", "75mm"},
    {"{ExposureComp}", "Exposure Compensation", "+0.7"},
    {"{MeteringMode}", nullptr, "Pattern"},
    {"{ExposureProgram}", nullptr, "Aperture Priority"},
    {"{Flash}", nullptr, "Off, Did not fire"},
    {"{WhiteBalance}", nullptr, "Auto"},
    {"{ColorSpace}", nullptr, "sRGB"},
    {"{Orientation}", nullptr, "Normal"},
    {"{Software}", nullptr, "Digital Camera X-T5 Ver1.10"},
    {"{ApexAperture}", "APEX Aperture", "3.0"},
    {"{ApexTime}", "APEX Time", "8.0"},
    {"{ExposureValue}", nullptr, "12.9"},
    {"{ExposureValue100}", "Exposure Value ISO 100", "10.9"},
    {"{UserComment}", nullptr, "Test shot"},
};

const VariableRow videoRows[] = {
    {"{VideoDuration}", nullptr, "00:01:23"},  {"{VideoDurationSeconds}", "Video Duration (seconds)", "83.4"},
    {"{VideoFrameRate}", nullptr, "29.97"},    {"{VideoCodec}", nullptr, "H.264"},
    {"{VideoBitRate}", nullptr, "100.0 Mbps"}, {"{VideoHasAudio}", nullptr, "1"},
    {"{VideoWhiteBalance}", nullptr, "5500K"}, {"{VideoShutterAngle}", nullptr, "180°"},
};

const VariableRow gpsRows[] = {
    {"{GPSLatitude}", nullptr, "48.8566"},
    {"{GPSLongitude}", nullptr, "2.3522"},
    {"{GPSAltitude}", nullptr, "35m"},
    {"{GPSCoordinates}", nullptr, "48.8566,2.3522"},
    {"{HasGPS}", nullptr, "1"},
    {"{TakenLocation}", nullptr, "Fort Point, San Francisco, California, United States"},
    {"{TakenCity}", nullptr, "San Francisco"},
    {"{TakenState}", nullptr, "California"},
    {"{TakenCountry}", nullptr, "United States"},
    {"{TakenCountryCode}", nullptr, "US"},
};

const VariableRow sequenceRows[] = {
    {"{ImageNumber}", "Grid Image Number", "42"},
    {"{Sequence}", "Sequence Number", "0001"},
    {"{IngestSequence}", "Ingest / Card Sequence", "0001"},
    {"{Total}", "Total Items", "150"},
};

const VariableRow sessionRows[] = {
    {"{Session.ProjectName}", nullptr, "Spring Wedding"},
    {"{Session.Photographer}", "Photographer Name", "Jane Doe"},
    {"{Session.Location}", nullptr, "Main Hall"},
    {"{Session.Client}", "Client Name", "Example Client"},
    {"{Session.Event}", "Event Type", "Wedding"},
    {"{Session.FilmStock}", nullptr, "Portra 400"},
    {"{Session.FilmISO}", nullptr, "400"},
    {"{Session.Custom1}", "Custom Field 1", "Custom 1"},
    {"{Session.Custom2}", "Custom Field 2", "Custom 2"},
    {"{Session.Custom3}", "Custom Field 3", "Custom 3"},
};

const VariableRow iptcRows[] = {
    {"{IPTC.Title}", nullptr, "Bridge at Dusk"},
    {"{IPTC.Headline}", nullptr, "Fog Rolls Over the Bay"},
    {"{IPTC.Caption}", nullptr, "The bridge at sunset."},
    {"{IPTC.Keywords}", nullptr, "landscape, bridge, sunset"},
    {"{IPTC.AltText}", nullptr, "Bridge in fog at sunset"},
    {"{IPTC.ExtendedDescription}", nullptr, "A long exposure of the bridge as fog rolls in."},
    {"{IPTC.DateCreated}", nullptr, "2025-06-15"},
    {"{IPTC.Year}", "IPTC Year", "2025"},
    {"{IPTC.YearShort}", "IPTC Year (2 digits)", "25"},
    {"{IPTC.Month}", "IPTC Month", "6"},
    {"{IPTC.MonthPadded}", "IPTC Month Padded", "06"},
    {"{IPTC.MonthName}", "IPTC Month Name", "June"},
    {"{IPTC.MonthShort}", "IPTC Month Abbr", "Jun"},
    {"{IPTC.MonthNameAP}", "IPTC Month (AP Style)", "June"},
    {"{IPTC.Day}", "IPTC Day", "15"},
    {"{IPTC.DayPadded}", "IPTC Day Padded", "15"},
    {"{IPTC.DayOfWeek}", "IPTC Day of Week", "Sunday"},
    {"{IPTC.DayOfWeekShort}", "IPTC Day of Week Abbr", "Sun"},
    {"{IPTC.Time}", "IPTC Time", "14-30-45"},
    {"{IPTC.TimeSort}", "IPTC Time Sort", "143045"},
    {"{IPTC.DateSort}", "IPTC Date Sort", "20250615"},
    {"{IPTC.Hour12}", "IPTC Hour (12h)", "2"},
    {"{IPTC.Hour12Padded}", "IPTC Hour (12h padded)", "02"},
    {"{IPTC.Hour24}", "IPTC Hour (24h)", "14"},
    {"{IPTC.Minute}", "IPTC Minute", "30"},
    {"{IPTC.Second}", "IPTC Second", "45"},
    {"{IPTC.AMPM}", "IPTC AM/PM", "PM"},
    {"{IPTC.WireDate}", "IPTC Wire Date", "Sunday, Jun. 15, 2025"},
    {"{IPTC.Genres}", "Genres (CV Terms)", "Feature"},
    {"{IPTC.IntellectualGenre}", nullptr, "Feature"},
    {"{IPTC.Category}", "Category (Legacy)", "sp"},
    {"{IPTC.SceneCodes}", nullptr, "011800, 011900"},
    {"{IPTC.SubjectCodes}", nullptr, "15000000"},
    {"{IPTC.Creator}", nullptr, "Jane Doe"},
    {"{IPTC.CreatorJobTitle}", nullptr, "Staff Photographer"},
    {"{IPTC.Copyright}", nullptr, "© 2025 Jane Doe"},
    {"{IPTC.ContactEmail}", nullptr, "jane.doe@example.com"},
    {"{IPTC.ContactPhone}", nullptr, "+1 555 0100"},
    {"{IPTC.ContactWebsite}", nullptr, "https://www.example.com"},
    {"{IPTC.ContactAddress}", nullptr, "1 Example Street"},
    {"{IPTC.ContactCity}", nullptr, "San Francisco"},
    {"{IPTC.ContactCountry}", nullptr, "United States"},
    {"{IPTC.ContactPostalCode}", nullptr, "94129"},
    {"{IPTC.ContactRegion}", nullptr, "California"},
    {"{IPTC.Sublocation}", nullptr, "Fort Point"},
    {"{IPTC.City}", nullptr, "San Francisco"},
    {"{IPTC.ProvinceState}", "State/Province", "California"},
    {"{IPTC.Country}", nullptr, "United States"},
    {"{IPTC.CountryCode}", nullptr, "US"},
    {"{IPTC.LocationsCreated}", nullptr, "Fort Point, San Francisco, CA, US"},
    {"{IPTC.LocationsShown}", nullptr, "Marina, San Francisco, CA, US"},
    {"{IPTC.PersonNames}", "People", "Jane Doe, John Doe"},
    {"{IPTC.PersonsWithDetails}", "People (Detailed)", "Jane Doe"},
    {"{IPTC.OrganizationNames}", "Organizations", "Example Foundation"},
    {"{IPTC.OrganizationCodes}", "Org Codes", "EXF"},
    {"{IPTC.EventName}", "Event", "City Marathon"},
    {"{IPTC.EventIds}", "Event IDs", "EV-2025-001"},
    {"{IPTC.CreditLine}", nullptr, "Jane Doe / Example Agency"},
    {"{IPTC.Source}", nullptr, "Example Agency"},
    {"{IPTC.UsageTerms}", nullptr, "Editorial use only"},
    {"{IPTC.WebStatementOfRights}", "Rights URL", "https://www.example.com/rights"},
    {"{IPTC.DataMining}", nullptr, "Prohibited"},
    {"{IPTC.CopyrightOwners}", nullptr, "Jane Doe"},
    {"{IPTC.Licensors}", nullptr, "Example Licensing"},
    {"{IPTC.ImageSuppliers}", nullptr, "Example Agency"},
    {"{IPTC.ImageSupplierIds}", "Image Supplier IDs", "https://www.example.com/supplier"},
    {"{IPTC.ImageSupplierImageId}", "Supplier Image ID", "SUP-0001"},
    {"{IPTC.ImageCreators}", nullptr, "Jane Doe"},
    {"{IPTC.ImageCreatorIds}", "Image Creator IDs", "https://www.example.com/creator"},
    {"{IPTC.ImageCreatorImageId}", "Creator Image ID", "IMG-0001"},
    {"{IPTC.Contributors}", nullptr, "John Doe"},
    {"{IPTC.OtherConstraints}", nullptr, "No archiving"},
    {"{IPTC.DigitalImageGUID}", nullptr, "3F2504E0-4F89-11D3-9A0C-0305E82C3301"},
    {"{IPTC.ModelReleaseStatus}", "Model Release", "Unlimited"},
    {"{IPTC.ModelReleaseIds}", "Model Release IDs", "MR-0001"},
    {"{IPTC.PropertyReleaseStatus}", "Property Release", "Not Applicable"},
    {"{IPTC.PropertyReleaseIds}", "Property Release IDs", "PR-0001"},
    {"{IPTC.ModelAges}", nullptr, "25, 31"},
    {"{IPTC.MinorModelAgeDisclosure}", "Minor Model Age", "Age 25 or Over"},
    {"{IPTC.AdditionalModelInfo}", nullptr, "Wears own clothing"},
    {"{IPTC.Products}", nullptr, "Trail Shoe"},
    {"{IPTC.ArtworkOrObjects}", "Artwork / Objects", "Harbour Mural"},
    {"{IPTC.AboutCvTerms}", "About (CV Terms)", "Sunset"},
    {"{IPTC.RegistryEntries}", "Registry IDs", "REG-0001"},
    {"{IPTC.MaxAvailableWidth}", nullptr, "6240"},
    {"{IPTC.MaxAvailableHeight}", nullptr, "4160"},
    {"{IPTC.Instructions}", nullptr, "Embargoed until 09:00"},
    {"{IPTC.JobId}", "Job ID", "JOB-2025-001"},
    {"{IPTC.DescriptionWriter}", "Caption By", "Jane Doe"},
    {"{IPTC.DigitalSourceType}", nullptr, "Digital Capture"},
    {"{IPTC.AISystemUsed}", "AI System", "Example Model"},
    {"{IPTC.AISystemVersionUsed}", "AI Version", "2.1"},
    {"{IPTC.AIPromptWriterName}", "AI Prompt By", "Jane Doe"},
    {"{IPTC.AIPromptInformation}", "AI Prompt", "A bridge at dusk in fog"},
};

// The name without braces and without an "IPTC." or "Session." prefix, with
// a blank before each capital that follows a lower-case letter or digit, and
// before a capital that begins a capitalised word after another capital:
// "GPSLatitude" reads "GPS Latitude".
QString plainReading(const QString& token)
{
    QString name = token.sliced(1, token.size() - 2);
    for (const auto prefix : {QLatin1String("IPTC."), QLatin1String("Session.")}) {
        if (name.startsWith(prefix))
            name = name.sliced(prefix.size());
    }
    QString result;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name[i];
        if (i > 0 && c.isUpper()) {
            const QChar before = name[i - 1];
            const bool afterLowerOrDigit = before.isLower() || before.isDigit();
            const bool beginsWord = before.isUpper() && i + 1 < name.size() && name[i + 1].isLower();
            if (afterLowerOrDigit || beginsWord)
                result.append(u' ');
        }
        result.append(c);
    }
    return result;
}

template <size_t N>
std::vector<TemplateVariable> variablesOf(const VariableRow (&rows)[N], TemplateVariableCategory category)
{
    std::vector<TemplateVariable> result;
    result.reserve(N);
    for (const VariableRow& row : rows) {
        const QString token = QString::fromUtf8(row.token);
        result.push_back({token, row.displayName ? QString::fromUtf8(row.displayName) : plainReading(token),
                          QString::fromUtf8(row.example), category});
    }
    return result;
}

} // namespace

const std::map<TemplateVariableCategory, std::vector<TemplateVariable>>& TemplateVariables::byCategory()
{
    using C = TemplateVariableCategory;
    static const std::map<C, std::vector<TemplateVariable>> catalog{
        {C::dateTime, variablesOf(dateTimeRows, C::dateTime)},
        {C::file, variablesOf(fileRows, C::file)},
        {C::folder, variablesOf(folderRows, C::folder)},
        {C::camera, variablesOf(cameraRows, C::camera)},
        {C::video, variablesOf(videoRows, C::video)},
        {C::gps, variablesOf(gpsRows, C::gps)},
        {C::sequence, variablesOf(sequenceRows, C::sequence)},
        {C::session, variablesOf(sessionRows, C::session)},
        {C::iptc, variablesOf(iptcRows, C::iptc)},
    };
    return catalog;
}

std::vector<TemplateVariable> TemplateVariables::all()
{
    std::vector<TemplateVariable> result;
    for (const auto& [category, variables] : byCategory())
        result.insert(result.end(), variables.begin(), variables.end());
    return result;
}

const QSet<QString>& TemplateVariables::knownNames()
{
    static const QSet<QString> names = [] {
        QSet<QString> set;
        for (const auto& [category, variables] : byCategory()) {
            for (const auto& variable : variables)
                set.insert(variable.name());
        }
        return set;
    }();
    return names;
}

} // namespace kestrum
