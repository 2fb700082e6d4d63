// SPDX-FileCopyrightText: 2026 The ZarnTower developers
// SPDX-License-Identifier: MIT
// test_jpegscans.cpp: a progressive picture decoded at an eighth without the scans no pixel
// needs: jpegtran's progressions of one baseline file give that file's pixels bit for bit, and
// a file that is not read cleanly is decoded whole, with the outcome of the whole file.
#include "support.h"

#include "platform/components/exception.h"
#include "platform/picture/jpegblocks.h"
#include "platform/picture/jpegreader.h"

#include <QProcess>
#include <QTemporaryFile>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <optional>
#include <vector>

#include <jerror.h>

using support::Game;

namespace {

// How a baseline file stores its colours.
enum class Layout { Ycc444, Ycc422, Ycc420, Grey, Cmyk };

// Wide enough that the widest plate takes libjpeg's smallest scale, and of no whole number of
// blocks either way; with grain in every channel, so that every scan carries data.
const QSize PictureSize(2041, 243);
const QSize WidestPlate(253, 30);

// The arrays mapped at an eighth for PictureSize in 4:4:4: 256 x 31 blocks a component, its 31
// rows sharing the memory of one (up to 64 do), and a block more.
const support::ArrayBytes DcOnly444 = {32896, 32896, 32896};
// In 4:2:0: the luma's as in 4:4:4, its 31 rows made 32 by whole MCUs, and the chroma's 128 x 16
// blocks whole.
const support::ArrayBytes DcOnly420 = {32896, 262144, 262144};
// Tall enough that up to 64 rows of blocks share memory more than once, a partial group last;
// at an eighth where the fit is TallFit.
const QSize TallFit(24, 64);

unsigned grain(int x, int y, unsigned channel)
{
    unsigned h = unsigned(x) * 73856093u ^ unsigned(y) * 19349663u ^ channel * 83492791u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    return (h ^ h >> 15) % 48;
}

unsigned char sample(int x, int y, unsigned channel)
{
    const double wave = 70 * std::sin(x * 0.013 + channel) * std::cos(y * 0.021 - channel);
    const int edge = (x / 97 + y / 41) % 2 ? 30 : -30;
    return static_cast<unsigned char>(
        std::clamp(128 + int(wave) + edge + int(grain(x, y, channel)) - 24, 0, 255));
}

QByteArray baseline(Layout layout, QSize size = PictureSize)
{
    using support::JpegWriting;
    JpegWriting how{.sampling = JpegWriting::Full, .quality = 85};
    if (layout == Layout::Ycc422)
        how.sampling = JpegWriting::HalfAcross;
    if (layout == Layout::Ycc420)
        how.sampling = JpegWriting::Usual;
    if (layout == Layout::Grey)
        how.colours = JpegWriting::Grey;
    if (layout == Layout::Cmyk)
        how.colours = JpegWriting::Cmyk;
    const int components = how.components();
    return support::writeJpeg(
        size,
        [components, size](int y, unsigned char* samples) {
            for (int x = 0; x < size.width(); ++x)
                for (int c = 0; c < components; ++c)
                    *samples++ = sample(x, y, unsigned(c));
        },
        how);
}

// The file jpegtran makes of input, losslessly; script is a scan script of its -scans option.
QByteArray jpegtran(const QByteArray& input, QStringList arguments, const QString& script = {})
{
    QTemporaryFile scans;
    if (!script.isEmpty()) {
        if (!scans.open() || scans.write(script.toLatin1()) < 0 || !scans.flush())
            qFatal("cannot write the scan script");
        arguments << QStringLiteral("-scans") << scans.fileName();
    }
    QProcess process;
    process.start(QStringLiteral(ZARN_JPEGTRAN),
                  QStringList{QStringLiteral("-copy"), QStringLiteral("none")} + arguments);
    if (!process.waitForStarted())
        qFatal("jpegtran does not start: scripts/setup installs it (libjpeg-turbo-progs)");
    process.write(input);
    process.closeWriteChannel();
    if (!process.waitForFinished(support::waitLimit())) {
        process.kill();
        qFatal("jpegtran %s had not ended after %d ms", qPrintable(arguments.join(u' ')),
               support::waitLimit());
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        qFatal("jpegtran %s failed: %s", qPrintable(arguments.join(u' ')),
               process.readAllStandardError().constData());
    return process.readAllStandardOutput();
}

QByteArray progressive(Layout layout, const QStringList& arguments = {}, const QString& script = {})
{
    const QByteArray source =
        layout == Layout::Grey ? jpegtran(baseline(Layout::Ycc444), {QStringLiteral("-grayscale")})
                               : baseline(layout);
    return jpegtran(source, QStringList{QStringLiteral("-progressive")} + arguments, script);
}

// jpegtran's own scripts, as scan scripts: component list, spectral band, point transforms.
const QString DcRefinementLast =
    QStringLiteral("0,1,2: 0-0, 0, 1; 0: 1-5, 0, 2; 2: 1-63, 0, 1; 1: 1-63, 0, 1; 0: 6-63, 0, 2;"
                   "0: 1-63, 2, 1; 2: 1-63, 1, 0; 1: 1-63, 1, 0; 0: 1-63, 1, 0; 0,1,2: 0-0, 1, 0;");
const QString DcScanEach = QStringLiteral(
    "0: 0-0, 0, 0; 1: 0-0, 0, 0; 2: 0-0, 0, 0; 0: 1-9, 0, 0; 1: 1-63, 0, 0; 2: 1-63, 0, 0;"
    "0: 10-63, 0, 0;");
const QString LumaDcSecond = QStringLiteral(
    "1: 0-0, 0, 0; 0: 0-0, 0, 0; 2: 0-0, 0, 0; 0: 1-63, 0, 0; 1: 1-63, 0, 0; 2: 1-63, 0, 0;");
// The chroma's last bit is never sent: libjpeg smooths its blocks in a full decode.
const QString ChromaUnrefined =
    QStringLiteral("0,1,2: 0-0, 0, 0; 0: 1-63, 0, 0; 1: 1-63, 0, 1; 2: 1-63, 0, 1;");
// The chroma's AC coefficients are never sent at all: smoothed in a full decode as well.
const QString ChromaDcOnly = QStringLiteral("0,1,2: 0-0, 0, 0; 0: 1-63, 0, 0;");

struct Outcome {
    QImage image;
    std::optional<QString> error;
    JpegReadStats stats;
};

Outcome decode(const QByteArray& bytes, QSize fit, JpegScans scans = JpegScans::Needed)
{
    Outcome outcome;
    try {
        outcome.image = ReadJpeg(bytes, fit, {}, scans);
    } catch (const Exception& e) {
        outcome.error = e.message();
    }
    outcome.stats = LastJpegReadStats();
    return outcome;
}

// Where two pictures differ first, or an empty text.
QString difference(const QImage& got, const QImage& expected)
{
    if (got.size() != expected.size())
        return QStringLiteral("%1 x %2, expected %3 x %4")
            .arg(got.width())
            .arg(got.height())
            .arg(expected.width())
            .arg(expected.height());
    for (int y = 0; y < got.height(); ++y)
        for (int x = 0; x < got.width(); ++x)
            if (got.pixel(x, y) != expected.pixel(x, y))
                return QStringLiteral("pixel %1, %2 is %3, expected %4")
                    .arg(x)
                    .arg(y)
                    .arg(got.pixel(x, y), 8, 16)
                    .arg(expected.pixel(x, y), 8, 16);
    return {};
}

// ---- Taking a progressive file apart, by its markers.

struct Scan {
    qsizetype begin;  // the start-of-scan marker
    qsizetype header; // the start of its coded data
    qsizetype end;    // the next marker
};

std::vector<Scan> scansOf(const QByteArray& jpeg)
{
    std::vector<Scan> scans;
    for (qsizetype at = 2; at + 3 < jpeg.size();) {
        const auto marker = quint8(jpeg[at + 1]);
        const qsizetype length = quint8(jpeg[at + 2]) << 8 | quint8(jpeg[at + 3]);
        if (marker == 0xD9)
            break;
        if (marker != 0xDA) {
            at += 2 + length;
            continue;
        }
        Scan scan{at, at + 2 + length, at + 2 + length};
        while (scan.end + 1 < jpeg.size() &&
               !(quint8(jpeg[scan.end]) == 0xFF && quint8(jpeg[scan.end + 1]) != 0 &&
                 (quint8(jpeg[scan.end + 1]) < 0xD0 || quint8(jpeg[scan.end + 1]) > 0xD7)))
            ++scan.end;
        scans.push_back(scan);
        at = scan.end;
    }
    return scans;
}

// The header byte of a scan: its spectral start (Ss) or one after.
int spectralStart(const QByteArray& jpeg, const Scan& scan)
{
    const int n = quint8(jpeg[scan.begin + 4]);
    return quint8(jpeg[scan.begin + 5 + 2 * n]);
}

// The first scan of the luma's AC coefficients: left out at an eighth.
Scan firstLumaAcScan(const QByteArray& jpeg)
{
    for (const Scan& scan : scansOf(jpeg))
        if (spectralStart(jpeg, scan) > 0 && quint8(jpeg[scan.begin + 5]) == 1)
            return scan;
    qFatal("no AC scan of the luma");
}

// The same file with one byte of a scan's header changed: offset counts from the number of
// components.
QByteArray withScanByte(QByteArray jpeg, const Scan& scan, int offset, quint8 value)
{
    jpeg[scan.begin + 4 + offset] = char(value);
    return jpeg;
}

// ---- libjpeg's virtual arrays, asked for directly.

struct Trap {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};

void trapExit(j_common_ptr cinfo)
{
    std::longjmp(reinterpret_cast<Trap*>(cinfo->err)->jump, 1);
}

// How libjpeg's memory manager (its own, or the one BlockArrays makes of it when mapped) answers
// a read of rows [start, start + count) of an array of 4 x 10 blocks, at most 3 rows at a time:
// 0 when it grants it, else libjpeg's message number. (A write may not skip rows of libjpeg's
// own, which zeroes them as they are reached.)
int accessOutcome(bool mapped, bool realized, JDIMENSION start, JDIMENSION count)
{
    jpeg_decompress_struct cinfo{};
    Trap trap{};
    cinfo.err = jpeg_std_error(&trap.pub);
    trap.pub.error_exit = trapExit;
    jpeg_create_decompress(&cinfo);
    BlockArrays blocks;
    if (mapped)
        blocks.takeOver(cinfo, {});
    auto* common = reinterpret_cast<j_common_ptr>(&cinfo);
    int code = 0;
    if (setjmp(trap.jump)) {
        code = trap.pub.msg_code;
    } else {
        jvirt_barray_ptr array =
            cinfo.mem->request_virt_barray(common, JPOOL_IMAGE, TRUE, 4, 10, 3);
        if (realized)
            cinfo.mem->realize_virt_arrays(common);
        cinfo.mem->access_virt_barray(common, array, start, count, FALSE);
    }
    jpeg_destroy_decompress(&cinfo);
    return code;
}

} // namespace

class TestJpegScans : public QObject {
    Q_OBJECT
private slots:
    // leftOut: how many scans the decode leaves out, by the progression's own count: at an
    // eighth every AC scan of a component computed from DC alone, the luma's only in 4:2:0,
    // whose chroma libjpeg scales up through a 2 x 2 inverse DCT that reads AC coefficients.
    void scansNoPixelNeedsAreLeftOutAndThePixelsStayExact_data()
    {
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QSize>("fit");
        QTest::addColumn<int>("leftOut");
        QTest::addColumn<support::ArrayBytes>("arrays");
        const QByteArray ycc444 = baseline(Layout::Ycc444);
        const QByteArray ycc420 = baseline(Layout::Ycc420);
        const QByteArray grey = jpegtran(ycc444, {QStringLiteral("-grayscale")});
        const QByteArray cmyk = baseline(Layout::Cmyk);
        const QByteArray ycc422 = baseline(Layout::Ycc422);
        auto from = [](const QByteArray& source, const QStringList& arguments,
                       const QString& script = {}) {
            return jpegtran(source, QStringList{QStringLiteral("-progressive")} + arguments,
                            script);
        };
        // In 4:2:2 the chroma's 128 x 31 blocks share memory too.
        QTest::newRow("standard, 4:2:0")
            << ycc420 << from(ycc420, {}) << WidestPlate << 4 << DcOnly420;
        QTest::newRow("standard, 4:4:4")
            << ycc444 << from(ycc444, {}) << WidestPlate << 8 << DcOnly444;
        QTest::newRow("standard, 4:2:2") << ycc422 << from(ycc422, {}) << WidestPlate << 8
                                         << support::ArrayBytes{32896, 16512, 16512};
        QTest::newRow("DC refinement last, 4:4:4")
            << ycc444 << from(ycc444, {}, DcRefinementLast) << WidestPlate << 8 << DcOnly444;
        QTest::newRow("DC refinement last, 4:2:0")
            << ycc420 << from(ycc420, {}, DcRefinementLast) << WidestPlate << 4 << DcOnly420;
        QTest::newRow("a DC scan for each component, 4:2:0")
            << ycc420 << from(ycc420, {}, DcScanEach) << WidestPlate << 2 << DcOnly420;
        QTest::newRow("a DC scan for each component, 4:4:4")
            << ycc444 << from(ycc444, {}, DcScanEach) << WidestPlate << 4 << DcOnly444;
        QTest::newRow("restart markers every 3 blocks, 4:4:4")
            << ycc444 << from(ycc444, {QStringLiteral("-restart"), QStringLiteral("3B")})
            << WidestPlate << 8 << DcOnly444;
        QTest::newRow("restart markers every row, 4:2:0")
            << ycc420 << from(ycc420, {QStringLiteral("-restart"), QStringLiteral("1")})
            << WidestPlate << 4 << DcOnly420;
        QTest::newRow("greyscale")
            << grey << from(grey, {}) << WidestPlate << 4 << support::ArrayBytes{32896};
        QTest::newRow("CMYK") << cmyk << from(cmyk, {}) << WidestPlate << 16
                              << support::ArrayBytes{32896, 32896, 32896, 32896};
        QTest::newRow("arithmetic, 4:4:4")
            << ycc444 << from(ycc444, {QStringLiteral("-arithmetic")}) << WidestPlate << 8
            << DcOnly444;
        QTest::newRow("arithmetic with restart markers, 4:2:0")
            << ycc420
            << from(ycc420, {QStringLiteral("-arithmetic"), QStringLiteral("-restart"),
                             QStringLiteral("2B")})
            << WidestPlate << 4 << DcOnly420;
        // Every other scale computes pixels from AC coefficients: nothing is left out, and
        // libjpeg keeps the arrays in its heap.
        QTest::newRow("at a quarter")
            << ycc444 << from(ycc444, {}) << QSize(506, 60) << 0 << support::ArrayBytes{};
        QTest::newRow("at full size")
            << ycc444 << from(ycc444, {}) << QSize() << 0 << support::ArrayBytes{};
        // 195 pixels across: 25 blocks, the last partly outside the picture; in 4:2:0 and 4:2:2
        // 26 in the luma, by whole MCUs. Each component of n rows of blocks takes ceil(n / 64)
        // rows' memory and a block.
        const QSize tall444(195, 1013), tall420(195, 1029);
        const QByteArray ycc444Tall = baseline(Layout::Ycc444, tall444);
        const QByteArray ycc420Tall = baseline(Layout::Ycc420, tall420);
        const QByteArray greyTall =
            jpegtran(baseline(Layout::Ycc444, QSize(195, 513)), {QStringLiteral("-grayscale")});
        const QByteArray cmykTall = baseline(Layout::Cmyk, QSize(195, 1033));
        const QByteArray ycc422Tall = baseline(Layout::Ycc422, tall444);
        // 127 rows.
        QTest::newRow("tall, 4:4:4") << ycc444Tall << from(ycc444Tall, {}) << TallFit << 8
                                     << support::ArrayBytes{6528, 6528, 6528};
        // The luma's 129 rows made 130; the chroma's 13 x 65 blocks whole.
        QTest::newRow("tall, 4:2:0") << ycc420Tall << from(ycc420Tall, {}) << TallFit << 4
                                     << support::ArrayBytes{10112, 108160, 108160};
        QTest::newRow("tall, DC refinement last, 4:2:0")
            << ycc420Tall << from(ycc420Tall, {}, DcRefinementLast) << TallFit << 4
            << support::ArrayBytes{10112, 108160, 108160};
        // 65 rows: the last group holds one.
        QTest::newRow("tall, greyscale")
            << greyTall << from(greyTall, {}) << TallFit << 4 << support::ArrayBytes{6528};
        // 130 rows.
        QTest::newRow("tall, CMYK") << cmykTall << from(cmykTall, {}) << TallFit << 16
                                    << support::ArrayBytes{9728, 9728, 9728, 9728};
        // 127 rows; the chroma 13 blocks across.
        QTest::newRow("tall, 4:2:2") << ycc422Tall << from(ycc422Tall, {}) << TallFit << 8
                                     << support::ArrayBytes{6784, 3456, 3456};
    }
    void scansNoPixelNeedsAreLeftOutAndThePixelsStayExact()
    {
        QFETCH(QByteArray, source);
        QFETCH(QByteArray, file);
        QFETCH(QSize, fit);
        QFETCH(int, leftOut);
        QFETCH(support::ArrayBytes, arrays);
        // The file really is progressive: SOF2, or SOF10 coded arithmetically.
        QVERIFY(file.contains(QByteArray("\xFF\xC2", 2)) ||
                file.contains(QByteArray("\xFF\xCA", 2)));
        const Outcome expected = decode(source, fit);
        QVERIFY2(!expected.error, qPrintable(expected.error.value_or(QString())));
        Outcome got;
        {
            const support::ExpectedArrays mapped(arrays);
            got = decode(file, fit);
            QVERIFY(mapped.met());
        }
        QVERIFY2(!got.error, qPrintable(got.error.value_or(QString())));
        const QString wrong = difference(got.image, expected.image);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
        QCOMPARE(got.stats.scansLeftOut, leftOut);
        QVERIFY(!got.stats.decodedAgain);
    }

    // A file the scan reading does not take gives what the whole file gives: the same pixels or
    // the same error. leftOut: the scans left out all the same, where the damage is harmless.
    void fileNotReadCleanlyHasTheOutcomeOfTheWholeFile_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("leftOut");
        QTest::addColumn<bool>("decodedAgain");
        const QByteArray good = progressive(Layout::Ycc444);
        const Scan luma = firstLumaAcScan(good);
        const qsizetype middle = (luma.header + luma.end) / 2;

        QTest::newRow("cut in a scan left out") << good.left(middle) << 0 << false;
        QTest::newRow("no end marker") << good.chopped(2) << 0 << false;
        QTest::newRow("bytes between segments")
            << QByteArray(good).insert(good.indexOf(QByteArray("\xFF\xC2", 2)), "junk") << 0
            << false;
        // The whole file's decode stops at the marker, with an error.
        QTest::newRow("unknown marker in a scan left out")
            << QByteArray(good).insert(middle, QByteArray("\xFF\x02", 2)) << 0 << false;
        // The luma's first AC scan, with the table it uses, moved before the luma's DC scan but
        // after another component's: the whole file's decode only warns.
        QTest::newRow("AC scan before its DC scan") << [] {
            const QByteArray jpeg = progressive(Layout::Ycc444, {}, LumaDcSecond);
            const Scan ac = firstLumaAcScan(jpeg);
            const qsizetype table = jpeg.lastIndexOf(QByteArray("\xFF\xC4", 2), ac.begin);
            const QByteArray moved = jpeg.mid(table, ac.end - table);
            return QByteArray(jpeg)
                .remove(table, moved.size())
                .insert(scansOf(jpeg).at(1).begin, moved);
        }() << 0 << false;
        // Huffman table 3 is never defined.
        QTest::newRow("scan left out names an undefined table")
            << withScanByte(good, luma, 2, 0x03) << 0 << false;
        QTest::newRow("scan left out names table 15")
            << withScanByte(good, luma, 2, 0x0F) << 0 << false;
        QTest::newRow("scan left out uses a table that is no code") << [&] {
            // AC table 2: two codes of one bit, the second all ones.
            QByteArray table("\xFF\xC4\x00\x15\x12\x02", 6);
            table += QByteArray(15, '\0') + QByteArray("\x00\x01", 2);
            return withScanByte(good, luma, 2, 0x02).insert(luma.begin, table);
        }() << 0 << false;
        // Table 2 is defined for DC coefficients only; an AC scan looks for an AC table.
        QTest::newRow("scan left out names a table defined only for DC") << [&] {
            QByteArray table("\xFF\xC4\x00\x14\x02\x01", 6);
            table += QByteArray(16, '\0');
            return withScanByte(good, luma, 2, 0x02).insert(luma.begin, table);
        }() << 0 << false;
        QTest::newRow("scan left out with a header a byte too long") << [&] {
            QByteArray jpeg = QByteArray(good).insert(luma.header, '\0');
            jpeg[luma.begin + 3] = char(quint8(jpeg[luma.begin + 3]) + 1);
            return jpeg;
        }() << 0 << false;
        // The last scan refines the luma's AC coefficients from bit 1 to bit 0; here it claims
        // to start from bit 2, which libjpeg refuses.
        QTest::newRow("refinement left out skips a bit")
            << withScanByte(good, scansOf(good).back(), 5, 0x20) << 0 << false;
        QTest::newRow("scan left out ends past the last coefficient")
            << withScanByte(good, luma, 4, 64) << 0 << false;
        QTest::newRow("scan left out starts past its end")
            << withScanByte(good, luma, 3, 7) << 0 << false;
        QTest::newRow("scan left out with a point transform of 14")
            << withScanByte(good, luma, 5, 0x0E) << 0 << false;
        QTest::newRow("AC scan of two components") << [&] {
            QByteArray header("\xFF\xDA\x00\x0A\x02", 5);
            header +=
                good.mid(luma.begin + 5, 2) + QByteArray("\x02", 1) + good.mid(luma.begin + 6, 4);
            return QByteArray(good).replace(luma.begin, luma.header - luma.begin, header);
        }() << 0 << false;
        // Copies of the last scan, a refinement of the luma's AC coefficients, repeated: the
        // whole file's decode only warns.
        auto repeatedLastScan = [&](int copies) {
            const Scan last = scansOf(good).back();
            return QByteArray(good).insert(
                good.size() - 2, good.mid(last.begin, last.end - last.begin).repeated(copies));
        };
        QTest::newRow("as many scans to leave out as an encoder writes")
            << repeatedLastScan(256 - 8) << 256 << false;
        QTest::newRow("more scans to leave out than an encoder writes")
            << repeatedLastScan(257 - 8) << 0 << false;
        QTest::newRow("scan left out names no component of the frame")
            << withScanByte(good, luma, 1, 99) << 0 << false;
        QTest::newRow("chroma left unrefined, 4:2:0")
            << progressive(Layout::Ycc420, {}, ChromaUnrefined) << 0 << false;
        QTest::newRow("chroma AC never sent, 4:2:0")
            << progressive(Layout::Ycc420, {}, ChromaDcOnly) << 0 << false;
        QTest::newRow("restart marker out of turn in a scan left out") << [] {
            QByteArray jpeg =
                progressive(Layout::Ycc444, {QStringLiteral("-restart"), QStringLiteral("3B")});
            const Scan scan = firstLumaAcScan(jpeg);
            const qsizetype rst = jpeg.indexOf(QByteArray("\xFF\xD2", 2), scan.header);
            if (rst < 0 || rst > scan.end)
                qFatal("no third restart marker in the scan");
            jpeg[rst + 1] = char(0xD6);
            return jpeg;
        }() << 8 << false;
        // The DC scans are kept, and libjpeg finds the error in them: the whole file is decoded
        // after it, with the error of its own.
        QTest::newRow("DC scan names an undefined table")
            << withScanByte(good, scansOf(good).front(), 2, 0x30) << 0 << true;
        // In 4:2:0 a file may leave out one scan alone, the luma's only AC scan.
        QTest::newRow("one scan left out, DC scan names an undefined table") << [] {
            const QByteArray jpeg = progressive(
                Layout::Ycc420, {},
                QStringLiteral("0,1,2: 0-0, 0, 0; 0: 1-63, 0, 0; 1: 1-63, 0, 0; 2: 1-63, 0, 0;"));
            return withScanByte(jpeg, scansOf(jpeg).front(), 2, 0x30);
        }() << 0 << true;
        // After the last scan, every scan left out before them: a table segment whose code
        // counts claim more codes than it holds, which libjpeg refuses; a comment followed by
        // bytes that are no segment, of which the whole file's decode only warns.
        const QByteArray badTable = QByteArray("\xFF\xC4\x00\x14\x10", 5) + QByteArray(15, '\0') +
                                    QByteArray("\x05\x00", 2);
        QTest::newRow("table after the last scan claims more codes than it holds")
            << QByteArray(good).insert(good.size() - 2, badTable) << 0 << false;
        // Table 4: libjpeg has four of each kind, 0 to 3.
        const QByteArray fifthTable = QByteArray("\xFF\xC4\x00\x13\x14", 5) + QByteArray(16, '\0');
        QTest::newRow("table after the last scan numbered 4")
            << QByteArray(good).insert(good.size() - 2, fifthTable) << 0 << false;
        QTest::newRow("bytes between segments after the last scan")
            << QByteArray(good).insert(good.size() - 2,
                                       QByteArray("\xFF\xFE\x00\x04hi", 6) + "junk")
            << 0 << false;
    }
    void fileNotReadCleanlyHasTheOutcomeOfTheWholeFile()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, leftOut);
        QFETCH(bool, decodedAgain);
        const Outcome whole = decode(file, WidestPlate, JpegScans::Every);
        QCOMPARE(whole.stats.scansLeftOut, 0);
        Outcome got;
        {
            // Every file here that leaves scans out is PictureSize in 4:4:4, or in 4:2:0 with
            // the luma's sampling 2 x 2.
            const qsizetype frame = file.indexOf(QByteArray("\xFF\xC2", 2));
            const support::ArrayBytes arrays =
                frame > 0 && quint8(file[frame + 11]) == 0x22 ? DcOnly420 : DcOnly444;
            const support::ExpectedArrays mapped(
                leftOut > 0 || decodedAgain ? arrays : support::ArrayBytes{});
            got = decode(file, WidestPlate);
            QVERIFY(mapped.met());
        }
        const QString shown = QStringLiteral("shown");
        QCOMPARE(got.error.value_or(shown), whole.error.value_or(shown));
        const QString wrong = difference(got.image, whole.image);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
        QCOMPARE(got.stats.scansLeftOut, leftOut);
        QCOMPARE(got.stats.decodedAgain, decodedAgain);
    }

    // libjpeg asks for the rows of its coefficient arrays a few at a time; rows it should not
    // ask for end the decode with its own error, as its own arrays do, rather than reach outside
    // the memory mapped.
    void accessOutsideTheArraysIsRefusedAsLibjpegRefusesIt_data()
    {
        QTest::addColumn<bool>("realized");
        QTest::addColumn<uint>("start");
        QTest::addColumn<uint>("count");
        QTest::addColumn<bool>("refused");
        QTest::newRow("the first rows") << true << 0u << 3u << false;
        QTest::newRow("the last rows") << true << 7u << 3u << false;
        QTest::newRow("a row past the last") << true << 8u << 3u << true;
        QTest::newRow("from past the last row") << true << 11u << 1u << true;
        QTest::newRow("more rows than at a time") << true << 0u << 4u << true;
        QTest::newRow("before the arrays are made") << false << 0u << 1u << true;
    }
    void accessOutsideTheArraysIsRefusedAsLibjpegRefusesIt()
    {
        QFETCH(bool, realized);
        QFETCH(uint, start);
        QFETCH(uint, count);
        QFETCH(bool, refused);
        const int expected = refused ? JERR_BAD_VIRTUAL_ACCESS : 0;
        QCOMPARE(accessOutcome(false, realized, start, count), expected);
        QCOMPARE(accessOutcome(true, realized, start, count), expected);
    }

    // The window loads the picture as the plates need it.
    void platesOfAProgressivePictureShowTheBaselinePixels()
    {
        const QByteArray source = baseline(Layout::Ycc420);
        const QByteArray file = jpegtran(source, {QStringLiteral("-progressive")});
        const support::ExpectedArrays mapped(DcOnly420);
        Game game(file);
        QVERIFY(mapped.met());
        QVERIFY(!game.startReport().shown);
        QCOMPARE(LastJpegReadStats().scansLeftOut, 4);
        const QImage shown = PlateImages[MaxPlates]->picture();
        const QString wrong =
            difference(shown, ReadJpeg(source, WidestPlate * game.form()->devicePixelRatioF()));
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
        QCOMPARE(shown.size(), QSize(256, 31));
    }
};

ZARN_TEST_MAIN(TestJpegScans)
#include "test_jpegscans.moc"
