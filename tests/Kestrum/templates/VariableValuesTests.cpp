#include "Kestrum/model/PathText.h"
#include "Kestrum/templates/TemplateRenderOptions.h"
#include "Kestrum/templates/TemplateSubject.h"
#include "TemplateTestSupport.h"
#include "VariableExpectations.h"

#include <gtest/gtest.h>

using namespace kestrum;
using namespace kestrum::testing;

namespace {

MediaAsset fileAsset(const QString& path, MediaAssetKind kind, std::optional<qint64> size = std::nullopt)
{
    return MediaAsset(MediaAssetRef{MediaEndpointID{}, fileURLText(path)}, kind, path.section('/', -1), std::nullopt,
                      size);
}

TemplateSubject subjectWith(std::vector<MediaAsset> assets, std::optional<QString> baseName = QString("IMG_0042"))
{
    TemplateSubject subject;
    subject.cullable.baseName = std::move(baseName);
    subject.cullable.assets = std::move(assets);
    return subject;
}

TemplateVariableMap values(const TemplateSubject& subject, const TemplateRenderOptions& options = {})
{
    return fixedRenderer(utc(2025, 12, 25, 14, 30, 45, 500)).variableValues(subject, options);
}

} // namespace

TEST(VariableValues, DescribedAssetIsTheOptionsAssetElseThePrimaryOne)
{
    const auto raw = fileAsset("/Volumes/SD/DCIM/100FUJI/IMG_0042.RAF", MediaAssetKind::raw, 30'000'000);
    const auto jpeg = fileAsset("/Volumes/SD/DCIM/100FUJI/IMG_0042.jpg", MediaAssetKind::processed, 5'000'000);
    const auto xmp = fileAsset("/Volumes/SD/DCIM/100FUJI/IMG_0042.xmp", MediaAssetKind::xmp, 1'000);
    const auto subject = subjectWith({xmp, jpeg, raw});

    expectVariables(values(subject), {{"FileName", "IMG_0042"},
                                      {"FileExtension", "RAF"},
                                      {"FileType", "RAW"},
                                      {"FileSizeBytes", "35001000"},
                                      {"FileSize", "33MB"},
                                      {"IsLocked", "0"},
                                      {"FrameNumber", "0042"},
                                      {"MediaType", "Photo"},
                                      {"FilePath", "/Volumes/SD/DCIM/100FUJI/IMG_0042.RAF"},
                                      {"Folder", "100FUJI"},
                                      {"FolderPath", "/Volumes/SD/DCIM/100FUJI"},
                                      {"ParentFolder", "DCIM"},
                                      {"FolderNum", "100"}});

    TemplateRenderOptions forJPEG;
    forJPEG.asset = jpeg;
    expectVariables(values(subject, forJPEG),
                    {{"FileExtension", "jpg"}, {"FileType", "JPG"}, {"FileSizeBytes", "5000000"}, {"FileSize", "4MB"}});

    EXPECT_EQ(
        TemplateRenderer::primaryAsset(subjectWith({xmp, fileAsset("/a/b.pp3", MediaAssetKind::companion)}).cullable)
            ->kind,
        MediaAssetKind::xmp);
    const auto thumb1 = fileAsset("/a/t1.jpg", MediaAssetKind::thumbnail);
    const auto thumb2 = fileAsset("/a/t2.jpg", MediaAssetKind::thumbnail);
    EXPECT_EQ(TemplateRenderer::primaryAsset(subjectWith({thumb1, thumb2}).cullable), thumb1);
}

TEST(VariableValues, ItemVariables)
{
    struct Case {
        const char* what;
        TemplateSubject subject;
        std::initializer_list<Expectation> expected;
    };
    auto rejected = subjectWith({});
    rejected.xmpPayload.workflow.rating = -1;
    rejected.xmpPayload.workflow.label = ColorLabel::none;
    rejected.xmpPayload.vantrel.isFlagged = true;
    rejected.xmpPayload.vantrel.isFavorite = false;
    auto zeroRating = subjectWith({});
    zeroRating.xmpPayload.workflow.rating = 0;
    zeroRating.xmpPayload.workflow.label = ColorLabel::purple;
    auto locked = subjectWith({fileAsset("/p/x", MediaAssetKind::unsupported)}, QString("Wedding"));
    locked.cullable.assets.mutableValues()[0].isUserImmutable = true;
    locked.cullable.assets.mutableValues()[0].fileExtension = std::nullopt;
    auto video = subjectWith({fileAsset("/p/2024-05-01 Wedding/clip.mov", MediaAssetKind::video, 0)});
    auto camera = subjectWith({MediaAsset(MediaAssetRef{MediaEndpointID{}, "ptp://cam/1/DSC_1.NEF"},
                                          MediaAssetKind::raw, QString("DSC_1.NEF"))});
    auto rootFile = subjectWith({fileAsset("/IMG_1.jpg", MediaAssetKind::processed)});
    const Case cases[] = {
        {"no rating, no assets",
         subjectWith({}, std::nullopt),
         {{"Rating", {}},
          {"IsRejected", {}},
          {"ColorLabel", {}},
          {"IsFlagged", {}},
          {"FileName", {}},
          {"FileType", {}},
          {"FileExtension", {}},
          {"FileSize", {}},
          {"IsLocked", "0"},
          {"FrameNumber", ""},
          {"MediaType", "Photo"},
          {"FilePath", {}}}},
        {"rejected",
         rejected,
         {{"Rating", "-1"}, {"IsRejected", "1"}, {"ColorLabel", "None"}, {"IsFlagged", "1"}, {"IsFavorite", "0"}}},
        {"rating 0", zeroRating, {{"Rating", "0"}, {"IsRejected", "0"}, {"ColorLabel", "Purple"}}},
        {"locked file without extension",
         locked,
         {{"IsLocked", "1"}, {"FileType", "Unknown"}, {"FrameNumber", ""}, {"Folder", "p"}, {"ParentFolder", {}}}},
        {"video folder with a date",
         video,
         {{"MediaType", "Video"}, {"FolderNum", "2024"}, {"FileSizeBytes", {}}, {"FileType", "MOV"}}},
        {"camera item",
         camera,
         {{"FileType", "RAW"},
          {"FilePath", {}},
          {"Folder", {}},
          {"FolderPath", {}},
          {"ParentFolder", {}},
          {"FolderNum", {}}}},
        {"file at the root", rootFile, {{"FilePath", "/IMG_1.jpg"}, {"FolderPath", "/"}, {"Folder", {}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        expectVariables(values(c.subject), c.expected);
    }
}

TEST(VariableValues, NumberingAndSessionVariables)
{
    TemplateRenderOptions options;
    options.sequence = TemplateSequence(1, 3);
    options.sequenceIndex = 4;
    options.ingestSequence = TemplateSequence(100, 1);
    options.imageNumber = 0;
    options.batchSize = 0;
    options.sessionVariables = {{"Client", ""}, {"Shoot", "Spring"}};
    expectVariables(values(subjectWith({}), options), {{"Sequence", "005"},
                                                       {"IngestSequence", {}},
                                                       {"ImageNumber", {}},
                                                       {"Total", "0"},
                                                       {"Session.Client", ""},
                                                       {"Session.Shoot", "Spring"}});

    options.ingestSequenceIndex = 2;
    options.imageNumber = 42;
    expectVariables(values(subjectWith({}), options), {{"IngestSequence", "102"}, {"ImageNumber", "42"}});
}

TEST(VariableValues, CaptureDateChain)
{
    auto subject = subjectWith({fileAsset("/p/a.jpg", MediaAssetKind::processed)});
    subject.cullable.assets.mutableValues()[0].creationDate = utc(2020, 1, 1, 1);
    subject.cullable.assets.mutableValues()[0].modificationDate = utc(2021, 2, 2, 2, 2, 2);
    expectVariables(values(subject), {{"FullDate", "2020-01-01"},
                                      {"IPTC.DateCreated", "2020-01-01"},
                                      {"ModifiedDateTime", "2021-02-02_02-02-02"},
                                      {"SubSecond", {}}});

    subject.xmpPayload.workflow.createDate = utc(2022, 3, 3);
    EXIFData unreadable;
    unreadable.dateTimeOriginal = QDateTime(); // an unreadable date passes the choice on
    subject.exif = unreadable;
    EXPECT_EQ(values(subject).value("FullDate"), "2022-03-03");

    subject.xmpPayload.iptcCore.dateCreated = utc(2023, 4, 4);
    expectVariables(values(subject), {{"FullDate", "2023-04-04"}, {"SubSecond", {}}});

    EXIFData exif;
    exif.dateTimeDigitized = utc(2024, 5, 5, 14, 30, 45, 250);
    exif.subSecTimeOriginal = "5";
    subject.exif = exif;
    expectVariables(values(subject), {{"FullDate", "2024-05-05"},
                                      {"SubSecond", "5"},
                                      {"TimeSortLong", "143045250"},
                                      {"IPTC.DateCreated", "2023-04-04"},
                                      {"HasGPS", "0"}});

    const auto bare = values(subjectWith({}));
    expectVariables(bare, {{"Year", {}},
                           {"FullDate", {}},
                           {"ModifiedDate", {}},
                           {"IPTC.Year", {}},
                           {"Today", "2025-12-25"},
                           {"Yesterday", "2025-12-24"},
                           {"Tomorrow", "2025-12-26"},
                           {"NowSubSecond", "500"},
                           {"HasGPS", "0"}});
}
