// Hostile and odd files in a folder source: empty, truncated and lying
// files, broken metadata, absurd dimensions, awkward names, symbolic link
// loops and unreadable files. Every read gives a value or a per-item read
// error within a time limit, and nothing on disk changes.

#include "Kestrum/endpoint/CullableDetails.h"
#include "Kestrum/endpoint/MetadataUpdate.h"
#include "Kestrum/endpoint/RenameRequest.h"
#include "Kestrum/metadata/EXIFPatch.h"
#include "Kestrum/model/MediaAssetSelection.h"
#include "Kestrum/model/WorkflowExtensionCaseOption.h"
#include "Kestrum/renditions/ImageReadRequest.h"
#include "Kestrum/renditions/ImageRendition.h"
#include "Kestrum/renditions/RawDecodingPreference.h"
#include "Kestrum/xmp/XMPPayloadPatch.h"

#include "../renditions/TinyDNG.h"
#include "VideoFixture.h"
#include "WritingEndpointSupport.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QScopeGuard>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kestrum {
namespace {

using test::WritingFilesystemEndpoint;
using namespace std::chrono_literals;

// ---- Outcomes within a time limit ------------------------------------------------

// Runs `read` on a thread of its own and describes how it ended: "value",
// "none", the read error's message, or anything else that escaped. A read
// that does not end in time fails the test and is left running.
template <typename Read> std::string outcomeWithinLimit(Read read, std::chrono::seconds limit = 20s)
{
    auto promise = std::make_shared<std::promise<std::string>>();
    std::future<std::string> future = promise->get_future();
    std::thread([promise, read = std::move(read)]() mutable {
        try {
            promise->set_value(read() ? "value" : "none");
        } catch (const MediaEndpointReadError& error) {
            promise->set_value(error.message().toStdString());
        } catch (const std::exception& error) {
            promise->set_value(std::string("escaped: ") + typeid(error).name() + ": " + error.what());
        } catch (...) {
            promise->set_value("escaped: an unknown exception");
        }
    }).detach();
    if (future.wait_for(limit) != std::future_status::ready) {
        ADD_FAILURE() << "the read did not end within " << limit.count() << " s";
        return "hung";
    }
    return future.get();
}

const std::string unreadable = "The requested data could not be read.";
const std::string any = "*";

// ---- What is on disk -------------------------------------------------------------

// Every entry below `folder` by its raw name: file contents (hashed),
// symbolic link targets, folders; modes included.
std::map<std::string, std::string> diskState(const QString& folder)
{
    namespace fs = std::filesystem;
    std::map<std::string, std::string> state;
    std::error_code error;
    for (fs::recursive_directory_iterator
             it(QFile::encodeName(folder).toStdString(), fs::directory_options::skip_permission_denied, error),
         end;
         it != end; it.increment(error)) {
        const fs::path& path = it->path();
        struct stat status {};
        ::lstat(path.c_str(), &status);
        std::string description = std::to_string(status.st_mode) + " " + std::to_string(status.st_size) + " ";
        if (S_ISLNK(status.st_mode)) {
            description += "-> " + fs::read_symlink(path, error).string();
        } else if (S_ISREG(status.st_mode)) {
            std::ifstream stream(path, std::ios::binary);
            const std::string bytes((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
            description += QCryptographicHash::hash(QByteArray::fromStdString(bytes), QCryptographicHash::Sha1)
                               .toHex()
                               .toStdString();
        }
        state[path.string()] = description;
    }
    return state;
}

// ---- Hostile bytes ---------------------------------------------------------------

QByteArray encoded(QSize size, const char* format)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(40, 120, 200));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

QByteArray jpeg(QSize size = QSize(64, 48))
{
    return encoded(size, "JPEG");
}

QByteArray half(const QByteArray& bytes)
{
    return bytes.left(bytes.size() / 2);
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

QByteArray u16le(quint16 v)
{
    return QByteArray(reinterpret_cast<const char*>(&v), 2);
}
QByteArray u32le(quint32 v)
{
    return QByteArray(reinterpret_cast<const char*>(&v), 4);
}
QByteArray u16be(quint16 v)
{
    const char bytes[2] = {char(v >> 8), char(v & 0xff)};
    return QByteArray(bytes, 2);
}
QByteArray u32be(quint32 v)
{
    return u16be(quint16(v >> 16)) + u16be(quint16(v & 0xffff));
}

// `jpegBytes` with an APP1 segment holding `payload` right after its SOI.
QByteArray withAPP1(const QByteArray& jpegBytes, const QByteArray& payload)
{
    return jpegBytes.left(2) + QByteArray("\xff\xe1", 2) + u16be(quint16(payload.size() + 2)) + payload +
           jpegBytes.mid(2);
}

QByteArray xmpSegment(const QByteArray& packet)
{
    return QByteArray("http://ns.adobe.com/xap/1.0/", 29) + packet;
}

QByteArray xmpPacket(const QByteArray& properties)
{
    return R"(<?xpacket begin="" id="W5M0MpCehiHzreSzNTczkc9d"?><x:xmpmeta xmlns:x="adobe:ns:meta/">)"
           R"(<rdf:RDF xmlns:rdf="http://www.w3.org/1999/02/22-rdf-syntax-ns#">)"
           R"(<rdf:Description rdf:about="" xmlns:xmp="http://ns.adobe.com/xap/1.0/" )"
           R"(xmlns:dc="http://purl.org/dc/elements/1.1/" )" +
           properties + R"(</rdf:Description></rdf:RDF></x:xmpmeta><?xpacket end="w"?>)";
}

// A JPEG whose embedded XMP gives it a rating, so that its details are a value.
QByteArray ratedJPEG(int rating = 3)
{
    return withAPP1(jpeg(), xmpSegment(xmpPacket(QByteArray("xmp:Rating=\"") + QByteArray::number(rating) + "\">")));
}

// An EXIF segment whose first directory is `ifd` (little-endian, at offset 8).
QByteArray exifSegment(const QByteArray& ifd)
{
    return QByteArray("Exif\0\0II*\0", 10) + u32le(8) + ifd;
}

QByteArray ifdEntry(quint16 tag, quint16 type, quint32 count, quint32 value)
{
    return u16le(tag) + u16le(type) + u32le(count) + u32le(value);
}

QByteArray pngChunk(const char* type, const QByteArray& data)
{
    QByteArray body = QByteArray(type, 4) + data;
    // CRC-32 of type and data, as PNG wants it.
    quint32 crc = 0xffffffffu;
    for (const char byte : body) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return u32be(quint32(data.size())) + body + u32be(~crc);
}

// A PNG header that claims `width` x `height` pixels over a few bytes of data.
QByteArray hugePNG(quint32 width, quint32 height)
{
    return QByteArray("\x89PNG\r\n\x1a\n", 8) +
           pngChunk("IHDR", u32be(width) + u32be(height) + QByteArray("\x08\x02\x00\x00\x00", 5)) +
           pngChunk("IDAT", QByteArray("\x78\x9c\x63\x00\x00\x00\x01\x00\x01", 9)) + pngChunk("IEND", {});
}

// A JPEG whose frame header claims 65500 x 65500 pixels.
QByteArray hugeJPEG()
{
    QByteArray bytes = jpeg();
    const qsizetype frame = bytes.indexOf(QByteArray("\xff\xc0", 2));
    if (frame >= 0)
        bytes.replace(frame + 5, 4, u16be(65500) + u16be(65500));
    return bytes;
}

// An ISO media file that starts like `brand` and then stops.
QByteArray truncatedISOMedia(const char* brand)
{
    return u32be(24) + QByteArray("ftyp") + QByteArray(brand, 4) + u32be(0) + QByteArray(brand, 4) +
           QByteArray("mif1") + u32be(4000) + QByteArray("meta") + QByteArray(40, '\x07');
}

QByteArray binaryJunk()
{
    QByteArray bytes;
    for (int i = 0; i < 4096; ++i)
        bytes.append(char((i * 7919 + 13) & 0xff));
    return bytes;
}

// ---- Reading every way -----------------------------------------------------------

ImageReadRequest imageRequest(const CullableRef& ref, ImageRenditionTarget target)
{
    return ImageReadRequest{ref, target,
                            ImageRenditionPreferences{ImageAssetPreference::rawThenProcessed,
                                                      RawDecodingPreference::embeddedPreview(),
                                                      EmbeddedPreviewSelection::smallestSatisfyingTarget,
                                                      ProcessedImageDecodingPreference::fullImage, false}};
}

struct ItemOutcomes {
    std::string details;
    std::string thumbnail;
    std::string display;
    std::string lightweight;
};

// Reads item `stem` of `endpoint` every way it can be read.
ItemOutcomes readItem(FilesystemEndpoint endpoint, const QString& stem)
{
    const CullableRef ref{endpoint.id(), fileURLText(stem)};
    ItemOutcomes outcomes;
    outcomes.details = outcomeWithinLimit([endpoint, ref]() mutable {
        return endpoint.loadDetails(ref, ImageAssetPreference::rawThenProcessed, std::stop_token{});
    });
    outcomes.thumbnail = outcomeWithinLimit([endpoint, ref]() mutable {
        return endpoint.loadImages(imageRequest(ref, ImageRenditionTarget::thumbnail(256)), {});
    });
    outcomes.display = outcomeWithinLimit([endpoint, ref]() mutable {
        return endpoint.loadImages(imageRequest(ref, ImageRenditionTarget::display(1024)), {});
    });
    outcomes.lightweight = outcomeWithinLimit([endpoint, ref]() mutable -> std::optional<std::string> {
        const auto batch = endpoint.loadLightweightDetails({ref}, {});
        if (const auto failure = batch.failuresByRef().find(ref); failure != batch.failuresByRef().end())
            throw failure->second;
        return batch.valuesByRef().contains(ref) ? std::optional<std::string>("value") : std::nullopt;
    });
    return outcomes;
}

void expectOutcome(const std::string& actual, const std::string& expected, const char* what)
{
    SCOPED_TRACE(what);
    EXPECT_EQ(actual.rfind("escaped", 0), std::string::npos) << actual;
    if (expected != any) {
        EXPECT_EQ(actual, expected);
    }
}

// ---- Hostile media files ---------------------------------------------------------

struct HostileCase {
    const char* name;
    const char* fileName;              // the file made, stem "IMG"
    std::function<QByteArray()> bytes; // its contents
    std::string details = any;         // expected outcomes; `any` accepts every clean one
    std::string thumbnail = any;
    std::string lightweight = any;
};

TEST(HostileFiles, EmptyTruncatedAndLyingFilesGiveAValueOrAReadError)
{
    QTemporaryDir source;
    const QByteArray dng =
        test::tinyDNG({.width = 64, .height = 48, .previewJPEG = jpeg(QSize(32, 24)), .fill = QColor(200, 100, 50)});
    const QString video = source.path() + "/source.mov";
    ASSERT_TRUE(test::writeTestVideo(video, QSize(64, 48), 30, 25));
    const QByteArray tiff = encoded(QSize(64, 48), "TIFF");
    // A real HEIF file, when the encoder is installed.
    const QString heic = source.path() + "/source.heic";
    test::touch(source.path() + "/source.jpg", jpeg(QSize(640, 480)));
    QProcess::execute("heif-enc", {"-q", "50", "-o", heic, source.path() + "/source.jpg"});
    ASSERT_TRUE(QFileInfo(heic).size() > 200 || QStandardPaths::findExecutable("heif-enc").isEmpty());
    const std::string wholeHEIC = QFileInfo::exists(heic) ? "value" : any;

    const HostileCase cases[] = {
        // Nothing inside: no candidate opens, so the item cannot be read.
        {"empty JPEG", "IMG.JPG", [] { return QByteArray(); }, unreadable, unreadable, unreadable},
        {"empty PNG", "IMG.PNG", [] { return QByteArray(); }, unreadable, unreadable},
        {"empty TIFF", "IMG.TIF", [] { return QByteArray(); }, unreadable, unreadable},
        {"empty HEIC", "IMG.HEIC", [] { return QByteArray(); }, unreadable, unreadable},
        {"empty DNG", "IMG.DNG", [] { return QByteArray(); }, unreadable, unreadable},
        {"empty CR3", "IMG.CR3", [] { return QByteArray(); }, unreadable, unreadable},
        {"empty NEF", "IMG.NEF", [] { return QByteArray(); }, unreadable, unreadable},
        {"empty ARW", "IMG.ARW", [] { return QByteArray(); }, unreadable, unreadable},
        {"empty MP4", "IMG.MP4", [] { return QByteArray(); }, unreadable, unreadable},
        {"empty MOV", "IMG.MOV", [] { return QByteArray(); }, unreadable, unreadable},
        // Cut in the middle: whatever the decoders make of the rest.
        {"truncated JPEG", "IMG.JPG", [] { return half(jpeg(QSize(640, 480))); }},
        {"truncated PNG", "IMG.PNG", [] { return half(encoded(QSize(640, 480), "PNG")); }},
        {"truncated TIFF", "IMG.TIF", [&] { return half(tiff); }},
        {"truncated HEIC", "IMG.HEIC", [] { return truncatedISOMedia("heic"); }, any, unreadable},
        {"whole HEIC", "IMG.HEIC", [&] { return fileBytes(heic); }, any, wholeHEIC},
        {"HEIC cut in the middle", "IMG.HEIC", [&] { return half(fileBytes(heic)); }, any, any},
        {"HEIC cut after its header", "IMG.HEIC", [&] { return fileBytes(heic).left(160); }, any, any},
        {"truncated CR3", "IMG.CR3", [] { return truncatedISOMedia("crx "); }, any, unreadable},
        {"truncated DNG", "IMG.DNG", [&] { return half(dng); }},
        {"truncated NEF", "IMG.NEF", [&] { return dng.left(200); }},
        {"truncated ARW", "IMG.ARW", [&] { return half(tiff); }},
        {"truncated MOV", "IMG.MOV", [&] { return half(fileBytes(video)); }, unreadable, unreadable},
        {"truncated MP4", "IMG.MP4", [&] { return fileBytes(video).left(64); }, unreadable, unreadable},
        // Lies about what it is.
        {"text named JPG", "IMG.JPG", [] { return QByteArray("Shopping list:\n- film\n- batteries\n"); }, unreadable,
         unreadable},
        {"junk named CR3", "IMG.CR3", [] { return binaryJunk(); }, unreadable, unreadable},
        {"junk named MOV", "IMG.MOV", [] { return binaryJunk(); }, unreadable, unreadable},
        {"PNG named JPG", "IMG.JPG", [] { return encoded(QSize(64, 48), "PNG"); }, any, "value"},
        // Absurd dimensions: refused or bounded, never allocated whole.
        {"PNG claiming 100000x100000", "IMG.PNG", [] { return hugePNG(100000, 100000); }, any, unreadable},
        {"PNG claiming 2^31-1 square", "IMG.PNG", [] { return hugePNG(0x7fffffff, 0x7fffffff); }, any, unreadable},
        {"JPEG claiming 65500x65500", "IMG.JPG", [] { return hugeJPEG(); }},
        // Broken EXIF: the image stays readable.
        {"EXIF with a huge entry count", "IMG.JPG",
         [] { return withAPP1(jpeg(), exifSegment(u16le(0xffff) + QByteArray(24, '\x01'))); }, any, "value"},
        {"EXIF offsets past the end", "IMG.JPG",
         [] {
             return withAPP1(jpeg(),
                             exifSegment(u16le(4) + ifdEntry(0x8769, 4, 1, 0x7ffffff0) +
                                         ifdEntry(0x010f, 2, 0x10000000, 0x7fffff00) + ifdEntry(0x0100, 4, 1, 100) +
                                         ifdEntry(0x8825, 4, 1, 0xfffffff0) + u32le(0xffffff00)));
         },
         any, "value"},
        {"EXIF directories in a loop", "IMG.JPG",
         [] {
             // IFD0 points at itself both as the next directory and as its EXIF directory.
             return withAPP1(jpeg(),
                             exifSegment(u16le(2) + ifdEntry(0x8769, 4, 1, 8) + ifdEntry(0xa002, 4, 1, 64) + u32le(8)));
         },
         any, "value"},
        {"EXIF header only", "IMG.JPG", [] { return withAPP1(jpeg(), QByteArray("Exif\0\0", 6)); }, any, "value"},
        // Broken embedded XMP: the image stays readable.
        {"XMP that is not XML", "IMG.JPG", [] { return withAPP1(jpeg(), xmpSegment("<x:xmpmeta <<< &&& >")); }, any,
         "value"},
        {"XMP cut in the middle", "IMG.JPG",
         [] { return withAPP1(jpeg(), xmpSegment(half(xmpPacket("xmp:Rating=\"2\">")))); }, any, "value"},
        {"XMP as large as a segment gets", "IMG.JPG",
         [] {
             const QByteArray title = "<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">" + QByteArray(64000, 'a') +
                                      "</rdf:li></rdf:Alt></dc:title>";
             return withAPP1(jpeg(), xmpSegment(xmpPacket("xmp:Rating=\"4\">" + title)));
         },
         "value", "value", "value"},
        {"XMP of binary junk", "IMG.JPG", [] { return withAPP1(jpeg(), xmpSegment(binaryJunk())); }, any, "value"},
    };
    for (const HostileCase& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        test::touch(dir.path() + "/" + c.fileName, c.bytes());
        if (c.bytes().isEmpty())
            QFile(dir.path() + "/" + c.fileName).resize(0);
        WritingFilesystemEndpoint endpoint({test::directRoot(dir.path())}, true);
        const auto before = diskState(dir.path());

        const std::string listed = outcomeWithinLimit([endpoint]() mutable -> std::optional<size_t> {
            const auto items = endpoint.loadCullables(std::stop_token{});
            return items.size() == 1 ? std::optional<size_t>(1) : std::nullopt;
        });
        EXPECT_EQ(listed, "value");
        const ItemOutcomes outcomes = readItem(endpoint, dir.path() + "/IMG");
        expectOutcome(outcomes.details, c.details, "details");
        expectOutcome(outcomes.thumbnail, c.thumbnail, "thumbnail");
        expectOutcome(outcomes.display, c.thumbnail == "value" ? any : c.thumbnail, "display");
        expectOutcome(outcomes.lightweight, c.lightweight, "lightweight details");
        EXPECT_EQ(diskState(dir.path()), before);
    }
}

// The details of `refs` read in one batch, and how long that took; nothing
// (and a failure) when the read does not end within `limit`: it is left
// running.
struct TimedDetails {
    MediaEndpointReadBatch<CullableDetails> batch;
    std::chrono::steady_clock::duration took;
};
std::optional<TimedDetails> detailsWithinLimit(FilesystemEndpoint endpoint, std::vector<CullableRef> refs,
                                               std::chrono::seconds limit)
{
    auto promise = std::make_shared<std::promise<TimedDetails>>();
    std::future<TimedDetails> future = promise->get_future();
    std::thread([promise, endpoint, refs]() mutable {
        const auto start = std::chrono::steady_clock::now();
        auto batch = endpoint.loadDetails(refs, ImageAssetPreference::processedThenRaw, std::stop_token{});
        promise->set_value(TimedDetails{std::move(batch), std::chrono::steady_clock::now() - start});
    }).detach();
    if (future.wait_for(limit) != std::future_status::ready) {
        ADD_FAILURE() << "the details were not read within " << limit.count() << " s";
        return std::nullopt;
    }
    return future.get();
}

// A JPEG start marker and sparse gigabytes of zeros: searched byte by byte
// for its next marker under the process-wide metadata lock, it would hold
// up every other read for as long. It fails alone, at once, and the folder
// around it reads in about the time it takes without it.
TEST(HostileFiles, AJPEGOfZerosFailsAloneWithoutHoldingUpItsFolder)
{
    QTemporaryDir dir;
    WritingFilesystemEndpoint endpoint({test::directRoot(dir.path())}, true);
    std::vector<CullableRef> refs;
    for (int i = 0; i < 50; ++i) {
        const QString stem = dir.path() + QStringLiteral("/IMG_%1").arg(i, 4, 10, QChar('0'));
        test::touch(stem + ".JPG", ratedJPEG(i % 5 + 1));
        refs.push_back(endpoint.item(stem));
    }
    const std::optional<TimedDetails> alone = detailsWithinLimit(endpoint, refs, 60s);
    ASSERT_TRUE(alone);
    ASSERT_EQ(alone->batch.valuesByRef().size(), 50u);

    const QString zeros = dir.path() + "/ZEROS.JPG";
    test::touch(zeros, QByteArray("\xff\xd8", 2));
    ASSERT_TRUE(QFile(zeros).resize(qint64(4) << 30));
    const CullableRef zerosRef = endpoint.item(dir.path() + "/ZEROS");
    refs.push_back(zerosRef);

    // Unbounded, the read of the zeros alone takes tens of seconds.
    const std::optional<TimedDetails> beside = detailsWithinLimit(endpoint, refs, 8s);
    ASSERT_TRUE(beside);
    EXPECT_LT(beside->took, alone->took * 3 + 2s);
    EXPECT_EQ(beside->batch.valuesByRef().size(), 50u);
    for (const CullableRef& ref : std::vector(refs.begin(), refs.end() - 1)) {
        const auto value = beside->batch.valuesByRef().find(ref);
        ASSERT_NE(value, beside->batch.valuesByRef().end()) << ref.rawValue.toStdString();
        EXPECT_TRUE(value->second.metadata) << ref.rawValue.toStdString();
    }
    ASSERT_TRUE(beside->batch.failuresByRef().contains(zerosRef));
    EXPECT_EQ(beside->batch.failuresByRef().at(zerosRef), MediaEndpointReadError::unreadable());

    // Read alone, and without its EXIF.
    EXPECT_EQ(outcomeWithinLimit(
                  [endpoint, zerosRef]() mutable {
                      return endpoint.loadDetails(zerosRef, ImageAssetPreference::rawThenProcessed, std::stop_token{});
                  },
                  8s),
              unreadable);
    EXPECT_EQ(outcomeWithinLimit(
                  [endpoint, zerosRef]() mutable -> std::optional<std::string> {
                      const auto batch = endpoint.loadLightweightDetails({zerosRef}, {});
                      if (const auto failure = batch.failuresByRef().find(zerosRef);
                          failure != batch.failuresByRef().end())
                          throw failure->second;
                      return std::nullopt;
                  },
                  8s),
              unreadable);
}

TEST(HostileFiles, SliversOfImagesKeepAtLeastOnePixel)
{
    QTemporaryDir dir;
    struct Case {
        const char* fileName;
        QSize size;
        qint64 bound;
        QSize expected;
    } const cases[] = {
        {"WIDE.JPG", QSize(4000, 2), 256, QSize(256, 1)},
        {"TALL.PNG", QSize(2, 4000), 256, QSize(1, 256)},
        {"TALL.MOV", QSize(16, 2048), 64, QSize(1, 64)},
    };
    WritingFilesystemEndpoint endpoint({test::directRoot(dir.path())}, false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fileName);
        const QString path = dir.path() + "/" + c.fileName;
        if (QString(c.fileName).endsWith(".MOV"))
            ASSERT_TRUE(test::writeTestVideo(path, c.size, 2, 25));
        else
            test::touch(path, encoded(c.size, QString(c.fileName).endsWith(".PNG") ? "PNG" : "JPEG"));
        const CullableRef ref = endpoint.item(dir.path() + "/" + QFileInfo(c.fileName).completeBaseName());
        std::optional<ImageRendition> rendition;
        const std::string outcome = outcomeWithinLimit([&] {
            rendition = endpoint.loadImages(imageRequest(ref, ImageRenditionTarget::thumbnail(c.bound)), {});
            return rendition.has_value();
        });
        ASSERT_EQ(outcome, "value");
        EXPECT_EQ(rendition->image.size(), c.expected);
    }
}

// ---- Sidecars --------------------------------------------------------------------

TEST(HostileFiles, ABrokenSidecarFailsTheItemsDetailsButNotItsImages)
{
    struct Case {
        const char* name;
        QByteArray sidecar;
        std::string details;
    } const cases[] = {
        {"not XML", "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF <<<", unreadable},
        {"binary junk", binaryJunk(), unreadable},
        {"NUL bytes", QByteArray(512, '\0'), unreadable},
        {"a well-formed sidecar", xmpPacket("xmp:Rating=\"5\">"), "value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        test::touch(dir.path() + "/IMG.JPG", ratedJPEG());
        test::touch(dir.path() + "/IMG.xmp", c.sidecar);
        WritingFilesystemEndpoint endpoint({test::directRoot(dir.path())}, false);
        const auto before = diskState(dir.path());
        const ItemOutcomes outcomes = readItem(endpoint, dir.path() + "/IMG");
        expectOutcome(outcomes.details, c.details, "details");
        expectOutcome(outcomes.lightweight, c.details, "lightweight details");
        expectOutcome(outcomes.thumbnail, "value", "thumbnail");
        EXPECT_EQ(diskState(dir.path()), before);
    }
}

TEST(HostileFiles, SidecarsThatHoldNoDocumentReadAsEmpty)
{
    // An empty file and a document of another kind parse as XMP without
    // properties: the embedded rating stands.
    struct Case {
        const char* name;
        QByteArray sidecar;
    } const cases[] = {
        {"zero bytes", QByteArray()},
        {"another root", "<html><body>not metadata</body></html>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        test::touch(dir.path() + "/IMG.JPG", ratedJPEG(3));
        test::touch(dir.path() + "/IMG.xmp", "x");
        QFile sidecar(dir.path() + "/IMG.xmp");
        ASSERT_TRUE(sidecar.open(QIODevice::WriteOnly | QIODevice::Truncate));
        sidecar.write(c.sidecar);
        sidecar.close();
        WritingFilesystemEndpoint endpoint({test::directRoot(dir.path())}, false);
        std::optional<CullableDetails> details;
        const std::string outcome = outcomeWithinLimit([&] {
            details = endpoint.loadDetails(endpoint.item(dir.path() + "/IMG"), ImageAssetPreference::rawThenProcessed,
                                           std::stop_token{});
            return details.has_value();
        });
        if (outcome == "value") {
            ASSERT_TRUE(details->metadata);
            EXPECT_EQ(details->metadata->payload.workflow.rating, 3);
        } else {
            EXPECT_EQ(outcome, unreadable);
        }
    }
}

// ---- Names -----------------------------------------------------------------------

TEST(HostileFiles, AwkwardNamesAreListedReadRenamedAndTrashed)
{
    const QString nfc = QString::fromUtf8("Ünïcödé café").normalized(QString::NormalizationForm_C);
    const QString nfd = QString::fromUtf8("Ünïcödé café").normalized(QString::NormalizationForm_D);
    const QString names[] = {"with spaces  in it", nfc,  nfd + " decomposed", "#hash",   "100% sure", "what?",
                             "-leading dash",      "--", "a;b&c=d",           "[x]{y}*", "tab\there", "back\\slash"};
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        QTemporaryDir dir;
        const QString data = dir.path() + "/data";
        QDir().mkpath(data);
        QDir().mkpath(dir.path() + "/photos");
        const QByteArray savedDataHome = qgetenv("XDG_DATA_HOME");
        const auto restoreDataHome = qScopeGuard([&] {
            if (savedDataHome.isNull())
                qunsetenv("XDG_DATA_HOME");
            else
                qputenv("XDG_DATA_HOME", savedDataHome);
        });
        qputenv("XDG_DATA_HOME", QFile::encodeName(data));
        const QString folder = dir.path() + "/photos";
        test::touch(folder + "/" + name + ".JPG", ratedJPEG(2));
        test::touch(folder + "/" + name + ".xmp", xmpPacket("xmp:Label=\"Red\">"));
        WritingFilesystemEndpoint endpoint({test::directRoot(folder)}, true);

        const auto items = endpoint.loadCullables({});
        ASSERT_EQ(items.size(), 1u);
        EXPECT_EQ(items[0].baseName, name);
        EXPECT_EQ(items[0].assets.size(), 2u);
        const ItemOutcomes outcomes = readItem(endpoint, folder + "/" + name);
        EXPECT_EQ(outcomes.details, "value");
        EXPECT_EQ(outcomes.thumbnail, "value");

        const QString renamed = name + " renamed #%?";
        const auto rename = endpoint.rename(
            {{items[0].ref, renamed, NameCollisionPolicy::skip, WorkflowExtensionCaseOption::preserve}});
        EXPECT_EQ(rename.succeeded.size(), 1u);
        EXPECT_TRUE(test::readAll(folder + "/" + renamed + ".JPG") == ratedJPEG(2));
        EXPECT_TRUE(QFile::exists(folder + "/" + renamed + ".xmp"));

        const auto trash =
            endpoint.moveToTrash({endpoint.item(folder + "/" + renamed)}, MediaAssetSelection::all(), std::nullopt);
        EXPECT_EQ(trash.succeeded.size(), 1u);
        EXPECT_TRUE(QDir(folder).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
        EXPECT_TRUE(test::readAll(data + "/Trash/files/" + renamed + ".JPG") == ratedJPEG(2));
    }
}

// Makes a file whose name is the raw bytes `name` inside `folder`.
void writeRawName(const QString& folder, const QByteArray& name, const QByteArray& bytes)
{
    const QByteArray path = QFile::encodeName(folder) + "/" + name;
    const int descriptor = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    ASSERT_GE(descriptor, 0) << path.constData();
    ASSERT_EQ(::write(descriptor, bytes.constData(), size_t(bytes.size())), bytes.size());
    ::close(descriptor);
}

TEST(HostileFiles, ANameThatIsNotUTF8IsLeftAloneAndNeverTakenForAnother)
{
    // "IMG\xff.JPG" decodes to the same text as a real "IMG\uFFFD.JPG"; only
    // the second may ever be read or changed.
    QTemporaryDir dir;
    // Qt cannot name these files, so it cannot remove them either.
    const auto removal = qScopeGuard([&] { std::filesystem::remove_all(QFile::encodeName(dir.path()).toStdString()); });
    writeRawName(dir.path(), "IMG\xff.JPG", ratedJPEG(1));
    writeRawName(dir.path(), "IMG\xff.xmp", xmpPacket("xmp:Rating=\"1\">"));
    writeRawName(dir.path(), "odd\xc3\x28.JPG", ratedJPEG(1));
    writeRawName(dir.path(), "IMG\xef\xbf\xbd.JPG", ratedJPEG(4));
    WritingFilesystemEndpoint endpoint({test::directRoot(dir.path())}, true);
    const auto before = diskState(dir.path());

    const auto items = endpoint.loadCullables({});
    ASSERT_EQ(items.size(), 1u);
    const QString replacement = QString("IMG") + QChar(QChar::ReplacementCharacter);
    EXPECT_EQ(items[0].baseName, replacement);
    ASSERT_EQ(items[0].assets.size(), 1u);
    std::optional<CullableDetails> details =
        endpoint.loadDetails(items[0].ref, ImageAssetPreference::rawThenProcessed, {});
    ASSERT_TRUE(details && details->metadata);
    EXPECT_EQ(details->metadata->payload.workflow.rating, 4);

    // Writers reach only the file with the valid name.
    XMPPayloadPatch patch;
    patch.workflow.rating = PatchValue<std::int64_t>::set(5);
    const auto written =
        endpoint.updateMetadata({{items[0].ref, patch, XMPWritePolicy::sidecarOnly, std::nullopt}}, std::nullopt);
    EXPECT_EQ(written.succeeded.size(), 1u);
    const auto renamed =
        endpoint.rename({{items[0].ref, "Renamed", NameCollisionPolicy::skip, WorkflowExtensionCaseOption::preserve}});
    EXPECT_EQ(renamed.succeeded.size(), 1u);
    auto after = diskState(dir.path());
    const std::string root = QFile::encodeName(dir.path()).toStdString() + "/";
    for (const char* untouched : {"IMG\xff.JPG", "IMG\xff.xmp", "odd\xc3\x28.JPG"})
        EXPECT_EQ(after[root + untouched], before.at(root + untouched)) << untouched;
    EXPECT_TRUE(test::readAll(dir.path() + "/Renamed.JPG") == ratedJPEG(4));
    EXPECT_EQ(test::exiftoolTag(dir.path() + "/Renamed.xmp", "XMP:Rating"), "5");
}

// ---- Links and permissions -------------------------------------------------------

TEST(HostileFiles, SymbolicLinkLoopsEndTheListingAndReadAsErrors)
{
    QTemporaryDir dir;
    const QString root = dir.path() + "/root";
    test::touch(root + "/sub/IMG.JPG", ratedJPEG());
    ASSERT_EQ(::symlink("..", QFile::encodeName(root + "/sub/up.JPG").constData()), 0);
    ASSERT_EQ(::symlink("../..", QFile::encodeName(root + "/sub/loop").constData()), 0);
    ASSERT_EQ(::symlink("SELF.JPG", QFile::encodeName(root + "/SELF.JPG").constData()), 0);
    ASSERT_EQ(::symlink("PONG.NEF", QFile::encodeName(root + "/PING.NEF").constData()), 0);
    ASSERT_EQ(::symlink("PING.NEF", QFile::encodeName(root + "/PONG.NEF").constData()), 0);
    ASSERT_EQ(::symlink("nowhere.JPG", QFile::encodeName(root + "/DANGLING.JPG").constData()), 0);
    WritingFilesystemEndpoint endpoint({test::directRoot(root)}, true);
    const auto before = diskState(dir.path());

    QStringList baseNames;
    const std::string listed = outcomeWithinLimit([&] {
        for (const Cullable& item : endpoint.loadCullables(std::stop_token{}))
            baseNames.append(item.baseName.value_or(QString()));
        return true;
    });
    ASSERT_EQ(listed, "value");
    baseNames.sort();
    EXPECT_EQ(baseNames, (QStringList{"DANGLING", "IMG", "PING", "PONG", "SELF", "up"}));
    struct Case {
        const char* stem;
        std::string details;
        std::string thumbnail;
    } const cases[] = {
        {"/SELF", unreadable, unreadable},   {"/PING", unreadable, unreadable}, {"/DANGLING", unreadable, unreadable},
        {"/sub/up", unreadable, unreadable}, {"/sub/IMG", "value", "value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stem);
        const ItemOutcomes outcomes = readItem(endpoint, root + c.stem);
        expectOutcome(outcomes.details, c.details, "details");
        expectOutcome(outcomes.thumbnail, c.thumbnail, "thumbnail");
    }
    EXPECT_EQ(diskState(dir.path()), before);
}

TEST(HostileFiles, EntriesThatAreNotRegularFilesReadAsErrorsWithoutBlocking)
{
    // A pipe blocks whoever opens it for reading; a device never ends.
    QTemporaryDir dir;
    const auto populate = [](const QString& folder) {
        QDir().mkpath(folder);
        for (const char* name : {"/PIPE.JPG", "/PIPE.MOV", "/RAWPIPE.CR3", "/SIDE.xmp"})
            ASSERT_EQ(::mkfifo(QFile::encodeName(folder + name).constData(), 0644), 0);
        test::touch(folder + "/SIDE.JPG", ratedJPEG());
        ASSERT_EQ(::symlink("/dev/zero", QFile::encodeName(folder + "/ZERO.JPG").constData()), 0);
        for (const char* name : {"/FOLDER.JPG", "/FOLDER.CR3", "/FOLDER.MOV"})
            QDir().mkpath(folder + name);
    };
    struct Case {
        const char* stem;
        std::string details;
        std::string thumbnail;
    } const cases[] = {
        {"/PIPE", unreadable, unreadable}, {"/RAWPIPE", unreadable, unreadable}, {"/SIDE", unreadable, "value"},
        {"/ZERO", unreadable, unreadable}, {"/FOLDER", unreadable, unreadable},
    };
    // The second folder looks like a network share, which reads whole files first.
    for (const QString& folder : {dir.path() + "/local", dir.path() + "/gvfs/smb-share:server=nas,share=photos"}) {
        SCOPED_TRACE(folder.toStdString());
        populate(folder);
        WritingFilesystemEndpoint endpoint({test::directRoot(folder)}, false);
        EXPECT_EQ(endpoint.loadCullables({}).size(), 5u);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.stem);
            const ItemOutcomes outcomes = readItem(endpoint, folder + c.stem);
            expectOutcome(outcomes.details, c.details, "details");
            expectOutcome(outcomes.thumbnail, c.thumbnail, "thumbnail");
            expectOutcome(outcomes.display, c.thumbnail, "display");
            expectOutcome(outcomes.lightweight, c.details, "lightweight details");
        }
        // A rating write cannot read the pipe it would update: the item fails.
        XMPPayloadPatch patch;
        patch.workflow.rating = PatchValue<std::int64_t>::set(2);
        const std::string written = outcomeWithinLimit([&]() -> std::optional<int> {
            const auto result = endpoint.updateMetadata(
                {{endpoint.item(folder + "/SIDE"), patch, XMPWritePolicy::sidecarOnly, std::nullopt}}, std::nullopt);
            return result.failed.size() == 1 ? std::optional<int>(1) : std::nullopt;
        });
        EXPECT_EQ(written, "value");
    }
}

TEST(HostileFiles, TrashingALinkMovesTheLinkAndLeavesItsTargetInPlace)
{
    QTemporaryDir dir;
    const QByteArray savedDataHome = qgetenv("XDG_DATA_HOME");
    const auto restoreDataHome = qScopeGuard([&] {
        if (savedDataHome.isNull())
            qunsetenv("XDG_DATA_HOME");
        else
            qputenv("XDG_DATA_HOME", savedDataHome);
    });
    qputenv("XDG_DATA_HOME", QFile::encodeName(dir.path() + "/data"));
    QDir().mkpath(dir.path() + "/data");
    const QString outside = test::touch(dir.path() + "/outside/REAL.JPG", ratedJPEG());
    test::touch(dir.path() + "/photos/IMG.xmp", xmpPacket("xmp:Rating=\"2\">"));
    ASSERT_EQ(::symlink(QFile::encodeName(outside).constData(), QFile::encodeName(dir.path() + "/photos/IMG.JPG")), 0);
    WritingFilesystemEndpoint endpoint({test::directRoot(dir.path() + "/photos")}, false);

    const auto result =
        endpoint.moveToTrash({endpoint.item(dir.path() + "/photos/IMG")}, MediaAssetSelection::all(), std::nullopt);
    EXPECT_EQ(result.succeeded.size(), 1u);
    EXPECT_TRUE(test::readAll(outside) == ratedJPEG());
    EXPECT_TRUE(QFileInfo(dir.path() + "/data/Trash/files/IMG.JPG").isSymLink());
    EXPECT_FALSE(QFileInfo::exists(dir.path() + "/photos/IMG.JPG"));
}

TEST(HostileFiles, UnreadableFilesFailTheirOwnItemOnly)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind the superuser";
    QTemporaryDir dir;
    test::touch(dir.path() + "/LOCKED.JPG", ratedJPEG());
    test::touch(dir.path() + "/SIDE.JPG", ratedJPEG());
    test::touch(dir.path() + "/SIDE.xmp", xmpPacket("xmp:Rating=\"5\">"));
    test::touch(dir.path() + "/MOVIE.MOV", binaryJunk());
    test::touch(dir.path() + "/FINE.JPG", ratedJPEG());
    for (const char* name : {"/LOCKED.JPG", "/SIDE.xmp", "/MOVIE.MOV"})
        ASSERT_EQ(::chmod(QFile::encodeName(dir.path() + name).constData(), 0), 0);
    WritingFilesystemEndpoint endpoint({test::directRoot(dir.path())}, false);
    const auto before = diskState(dir.path());

    EXPECT_EQ(endpoint.loadCullables({}).size(), 4u);
    struct Case {
        const char* stem;
        std::string details;
        std::string thumbnail;
    } const cases[] = {
        {"/LOCKED", unreadable, unreadable},
        {"/SIDE", unreadable, "value"},
        {"/MOVIE", unreadable, unreadable},
        {"/FINE", "value", "value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stem);
        const ItemOutcomes outcomes = readItem(endpoint, dir.path() + c.stem);
        expectOutcome(outcomes.details, c.details, "details");
        expectOutcome(outcomes.thumbnail, c.thumbnail, "thumbnail");
    }
    // The many-item read reports each item on its own.
    std::vector<CullableRef> refs;
    for (const char* stem : {"/LOCKED", "/SIDE", "/MOVIE", "/FINE"})
        refs.push_back(endpoint.item(dir.path() + stem));
    const auto batch = endpoint.loadDetails(refs, ImageAssetPreference::rawThenProcessed, {});
    EXPECT_EQ(batch.failuresByRef().size(), 3u);
    EXPECT_TRUE(batch.valuesByRef().contains(refs[3]));

    // A rating write cannot reach the sidecar: the item fails, nothing changes.
    XMPPayloadPatch patch;
    patch.workflow.rating = PatchValue<std::int64_t>::set(1);
    const auto written =
        endpoint.updateMetadata({{refs[1], patch, XMPWritePolicy::sidecarOnly, std::nullopt}}, std::nullopt);
    EXPECT_EQ(written.failed.size(), 1u);
    EXPECT_EQ(diskState(dir.path()), before);
    for (const char* name : {"/LOCKED.JPG", "/SIDE.xmp", "/MOVIE.MOV"})
        ::chmod(QFile::encodeName(dir.path() + name).constData(), 0644);
}

// ---- Writers on broken files -----------------------------------------------------

TEST(HostileFiles, WritesIntoBrokenFilesEitherSucceedWholeOrLeaveTheFileAlone)
{
    struct Case {
        const char* name;
        QByteArray bytes;
    } const cases[] = {
        {"XMP that is not XML", withAPP1(jpeg(), xmpSegment("<x:xmpmeta <<< &&& >"))},
        {"XMP cut in the middle", withAPP1(jpeg(), xmpSegment(half(xmpPacket("xmp:Rating=\"2\">"))))},
        {"XMP of binary junk", withAPP1(jpeg(), xmpSegment(binaryJunk()))},
        {"EXIF directories in a loop",
         withAPP1(jpeg(), exifSegment(u16le(2) + ifdEntry(0x8769, 4, 1, 8) + ifdEntry(0xa002, 4, 1, 64) + u32le(8)))},
        {"text named JPG", QByteArray("not an image at all\n")},
        {"truncated JPEG", half(jpeg(QSize(640, 480)))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = test::touch(dir.path() + "/IMG.JPG", c.bytes);
        WritingFilesystemEndpoint endpoint({test::directRoot(dir.path())}, false);
        const QImage pixelsBefore(path);

        // An EXIF correction through ExifTool: written whole or not at all.
        EXIFPatch exifPatch;
        exifPatch.camera.make = EXIFPatchValue<QString>::set(QStringLiteral("Maker"));
        const auto corrected = endpoint.applyEXIFUpdates(
            {{endpoint.item(dir.path() + "/IMG"), MediaAssetSelection::all(), exifPatch}}, std::nullopt);
        ASSERT_EQ(corrected.succeeded.size() + corrected.failed.size(), 1u);
        if (corrected.succeeded.empty()) {
            EXPECT_TRUE(test::readAll(path) == c.bytes) << "a failed correction changed the file";
        } else {
            EXPECT_EQ(QImage(path), pixelsBefore);
            EXPECT_EQ(test::exiftoolTag(path, "EXIF:Make"), "Maker");
        }
        const QByteArray afterCorrection = test::readAll(path);
        XMPPayloadPatch patch;
        patch.workflow.rating = PatchValue<std::int64_t>::set(4);
        const auto result = endpoint.updateMetadata(
            {{endpoint.item(dir.path() + "/IMG"), patch, XMPWritePolicy::embeddedJPEG, std::nullopt}}, std::nullopt);
        ASSERT_EQ(result.succeeded.size() + result.failed.size(), 1u);
        if (result.succeeded.empty()) {
            EXPECT_TRUE(test::readAll(path) == afterCorrection) << "a failed write changed the file";
            EXPECT_FALSE(result.failed[0].reason.message().isEmpty());
        } else {
            // Written: the pixels survive and a peer reads the rating back.
            EXPECT_EQ(QImage(path), pixelsBefore);
            EXPECT_EQ(test::exiftoolTag(QFileInfo::exists(dir.path() + "/IMG.xmp") ? dir.path() + "/IMG.xmp" : path,
                                        "XMP:Rating"),
                      "4");
        }
        const QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
        EXPECT_TRUE(left == QStringList{"IMG.JPG"} || left == (QStringList{"IMG.JPG", "IMG.xmp"}))
            << left.join(", ").toStdString();
    }
}

} // namespace
} // namespace kestrum
