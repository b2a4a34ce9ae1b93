#include "Kestrum/metadata/JPEGHeader.h"

#include <QBuffer>

#include <gtest/gtest.h>

using namespace kestrum;

namespace {

using Outcome = JPEGHeader::Outcome;

QByteArray marker(int code)
{
    return QByteArray(1, '\xff') + char(code);
}

// A segment: its marker, its length (counting itself) and `payloadSize` bytes.
QByteArray segment(int code, int payloadSize, char fill = 'm')
{
    const int length = payloadSize + 2;
    return marker(code) + char(length >> 8) + char(length & 0xff) + QByteArray(payloadSize, fill);
}

const QByteArray soi = marker(0xd8);
const QByteArray sos = marker(0xda);
const QByteArray eoi = marker(0xd9);
// Entropy-coded data after the scan header, with a marker-like pair in it.
const QByteArray scan = QByteArray("\x00\x0c\x03\x01\x00\x02\x11\x03\x11\x00\x3f\x00", 12) + "pixels\xff\x00more" + eoi;

JPEGHeader headerOf(const QByteArray& bytes, JPEGHeader::Limits limits)
{
    QBuffer buffer;
    buffer.setData(bytes);
    EXPECT_TRUE(buffer.open(QIODevice::ReadOnly));
    return JPEGHeader::read(buffer, limits);
}

} // namespace

TEST(JPEGHeader, WalksSegmentsByLengthUpToTheImageDataAndGivesUpOutsideItsBounds)
{
    const JPEGHeader::Limits small{.markerSearch = 100, .headerSize = 4096};
    const QByteArray app0 = segment(0xe0, 14);
    const QByteArray app1 = segment(0xe1, 1000, '\xff'); // its payload full of marker-like bytes
    const QByteArray dqt = segment(0xdb, 65, '\0');
    const QByteArray sof = segment(0xc0, 15);
    const QByteArray header = soi + app0 + app1 + dqt + sof + sos;
    const QByteArray exv("\xff\x01"
                         "Exiv2",
                         7);
    struct Case {
        const char* name;
        QByteArray bytes;
        Outcome outcome;
        QByteArray expected; // the header, when read
        JPEGHeader::Limits limits;
    };
    const Case cases[] = {
        {"segments up to the scan", header + scan, Outcome::read, header, small},
        {"fill bytes before markers",
         soi + "\xff\xff\xff" + app0 + QByteArray(50, '\xff') + app1 + dqt + sof + sos,
         Outcome::read,
         {},
         small},
        {"stray bytes between segments",
         soi + app0 + QByteArray(3, '\0') + app1 + "junk" + dqt + sof + sos,
         Outcome::read,
         {},
         small},
        {"as many stray and fill bytes as the bound allows",
         soi + QByteArray(98, 'x') + "\xff\xff" + app0 + sos,
         Outcome::read,
         {},
         small},
        {"stuffed zero and standalone markers between segments",
         soi + app0 + "\xff\x00" + marker(0xd0) + marker(0x01) + app1 + sos,
         Outcome::read,
         {},
         small},
        {"no image data: up to the end marker", soi + app1 + eoi + "after", Outcome::read, soi + app1 + eoi, small},
        {"an EXV container", exv + app1 + eoi, Outcome::read, exv + app1 + eoi, small},
        {"cut inside a segment: all of it", (header + scan).left(500), Outcome::read, (header + scan).left(500), small},
        {"cut inside a length", soi + app0 + "\xff\xe1\x03", Outcome::read, soi + app0 + "\xff\xe1\x03", small},
        {"the start marker alone", soi, Outcome::read, soi, small},
        {"a header as large as the bound", soi + segment(0xe1, 4096 - 6) + sos, Outcome::read, {}, small},
        {"zeros after the start marker", soi + QByteArray(2 << 20, '\0'), Outcome::broken, {}, {}},
        {"fill bytes without end", soi + QByteArray(2 << 20, '\xff'), Outcome::broken, {}, {}},
        {"one stray byte past the bound",
         soi + QByteArray(99, 'x') + "\xff\xff" + app0 + sos,
         Outcome::broken,
         {},
         small},
        {"zeros after a segment", soi + app0 + QByteArray(1000, '\0') + sos, Outcome::broken, {}, small},
        {"a length shorter than itself",
         soi + marker(0xe1) + QByteArray("\x00\x01", 2) + sos,
         Outcome::broken,
         {},
         small},
        {"a header past the bound", soi + segment(0xe1, 4096 - 5) + sos, Outcome::broken, {}, small},
        {"many small segments past the bound", soi + app0.repeated(300) + sos, Outcome::broken, {}, small},
        {"empty", {}, Outcome::notJPEG, {}, small},
        {"a PNG", QByteArray("\x89PNG\r\n\x1a\n", 8) + app0, Outcome::notJPEG, {}, small},
        {"a TIFF", QByteArray("II*\0\x08\0\0\0", 8), Outcome::notJPEG, {}, small},
        {"nearly EXV",
         QByteArray("\xff\x01"
                    "Exiv3",
                    7) +
             app1 + eoi,
         Outcome::notJPEG,
         {},
         small},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const JPEGHeader read = headerOf(c.bytes, c.limits);
        EXPECT_EQ(read.outcome(), c.outcome);
        if (c.outcome != Outcome::read) {
            EXPECT_TRUE(read.bytes().isEmpty());
            continue;
        }
        // Without a named header: everything before the scan data.
        const qsizetype end = c.bytes.indexOf(sos);
        const QByteArray expected = !c.expected.isNull() ? c.expected : c.bytes.left(end + sos.size());
        EXPECT_EQ(read.bytes().toHex(' ').toStdString(), expected.toHex(' ').toStdString());
    }
}
