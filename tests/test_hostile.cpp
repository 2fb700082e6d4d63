// SPDX-FileCopyrightText: 2026 The ZarnTower developers
// SPDX-License-Identifier: MIT
// test_hostile.cpp: whatever the plate picture file holds, the window opens: it shows the
// picture, or it reports the file's error and goes on; it never crashes, hangs or runs out of
// memory.
#include "support.h"

#include "platform/components/exception.h"
#include "platform/picture/jpegreader.h"
#include "platform/picture/picture.h"
#include "platform/system/system.h"

#include <QBuffer>
#include <QColor>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSysInfo>
#include <QTemporaryDir>

#include <jerror.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <thread>
#include <utility>

#if defined(Q_OS_UNIX)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif
#if defined(Q_OS_LINUX)
#include <sys/mman.h>
#endif

using support::Game;

// What a test does in the working directory before the window is built; it returns why it
// cannot be done here, or nothing.
using Preparation = std::function<QString()>;
Q_DECLARE_METATYPE(Preparation)
// What another program does to the picture file at path.
using Change = std::function<void(const QString& path)>;
Q_DECLARE_METATYPE(Change)

namespace {

QImage swirl(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgb(200 + x % 50, 100 + (x * y) % 80, 40 + y % 60));
    return image;
}

QByteArray encoded(const QImage& image, const char* format, bool progressive = false)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(90);
    writer.setProgressiveScanWrite(progressive);
    if (!writer.write(image))
        qFatal("cannot encode a test picture as %s", format);
    return bytes;
}

QByteArray fixture(const char* name)
{
    QFile file(QStringLiteral(ZARN_SOURCE_DIR "/tests/pictures/") + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing test picture %s", name);
    return file.readAll();
}

// Offset of the first marker FF <code>, or -1.
qsizetype marker(const QByteArray& jpeg, quint8 code)
{
    for (qsizetype i = 0; i + 1 < jpeg.size(); ++i)
        if (quint8(jpeg[i]) == 0xFF && quint8(jpeg[i + 1]) == code)
            return i;
    return -1;
}

// The JPEG with the frame header sof (its marker's code) saying otherwise: precision or size.
QByteArray withFrame(QByteArray jpeg, quint8 sof, int precision, int width, int height)
{
    const qsizetype at = marker(jpeg, sof);
    if (at < 0)
        qFatal("no frame header in the test picture");
    jpeg[at + 4] = char(precision);
    jpeg[at + 5] = char(height >> 8);
    jpeg[at + 6] = char(height);
    jpeg[at + 7] = char(width >> 8);
    jpeg[at + 8] = char(width);
    return jpeg;
}

// A small JPEG whose frame header says otherwise. A progressive one is held whole while it
// decodes.
QByteArray withFrame(int precision, int width, int height, bool progressive = false)
{
    return withFrame(encoded(swirl(QSize(64, 48)), "jpg", progressive), progressive ? 0xC2 : 0xC0,
                     precision, width, height);
}

// A large smooth picture.
QByteArray largeJpeg(int width, int height, bool progressive)
{
    const support::JpegWriting how{.progressive = progressive};
    return support::writeJpeg(
        QSize(width, height),
        [=](int y, unsigned char* rgb) {
            for (int x = 0; x < width; ++x) {
                rgb[3 * x] = static_cast<unsigned char>(x * 255 / width);
                rgb[3 * x + 1] = static_cast<unsigned char>(y * 255 / height);
                rgb[3 * x + 2] = 90;
            }
        },
        how);
}

// Fine grain at quality 100, colour at full resolution: about 4 bytes a pixel, as large as a
// JPEG of its size gets.
QByteArray grainJpeg(int width, int height)
{
    quint32 noise = 1;
    const support::JpegWriting finest{.sampling = support::JpegWriting::Full, .quality = 100};
    return support::writeJpeg(
        QSize(width, height),
        [&](int, unsigned char* rgb) {
            for (int i = 0; i < 3 * width; ++i) {
                noise = noise * 1664525u + 1013904223u;
                rgb[i] = static_cast<unsigned char>(noise >> 24);
            }
        },
        finest);
}

QByteArray corruptScan(QByteArray jpeg)
{
    const qsizetype sos = marker(jpeg, 0xDA);
    for (qsizetype i = sos + 20; i < jpeg.size() - 2; i += 7)
        jpeg[i] = char(quint8(jpeg[i]) ^ 0x5A);
    return jpeg;
}

// The JPEG error as the error report shows it.
QString reported(int code)
{
    return support::jpegError(code) + u'.';
}

// A field of /proc/self/status, in KiB.
qint64 statusKilobytes(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly | QIODevice::Text))
        qFatal("cannot read /proc/self/status");
    const QByteArray name = QByteArray(field) + ':';
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(name))
            return line.mid(name.size()).trimmed().split(' ').value(0).toLongLong();
    qFatal("no %s in /proc/self/status", field);
}

// From here on VmHWM is the peak since now, not since the process started.
void resetPeak()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (!refs.open(QIODevice::WriteOnly) || refs.write("5") != 1)
        qFatal("cannot reset the peak resident memory");
}

qint64 residentAfterStart(const QByteArray& picture)
{
    Game game(picture);
    return statusKilobytes("VmRSS");
}

// AddressSanitizer keeps freed memory in quarantine: the memory figures mean nothing under it.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZARN_UNDER_ASAN
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(ZARN_UNDER_ASAN)
constexpr bool MemoryMeasured = false;
#else
constexpr bool MemoryMeasured = true;
#endif

// Linux keeps the memory figures in /proc; elsewhere they are not read.
const bool ProcReadable = QSysInfo::kernelType() == QLatin1String("linux");

constexpr qint64 MiB = 1 << 20;

// The change made to a picture file the next time one is open but not yet read.
Change changeOnOpen;

void changeOnce(const QString& fileName)
{
    if (changeOnOpen)
        std::exchange(changeOnOpen, {})(fileName);
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write the test picture");
}

#if defined(Q_OS_LINUX)
// The reads of one load of the file named so, the failingLoad'th, fail with the system's I/O
// error once they have given all the file holds, as on a disk or a share that fails while the
// file is open. The descriptor that load opened is made to read those bytes from this process's
// memory, at the end of a mapping whose next page lies beyond the end of the mapped file.
QString failingName;
int failingLoad = 0;
int loadsSeen = 0;

void failReadsPastTheBytes(const QString& fileName)
{
    if (fileName != failingName || ++loadsSeen != failingLoad)
        return;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read the test picture");
    const QByteArray bytes = file.readAll();
    file.close();
    const qsizetype page = sysconf(_SC_PAGESIZE);
    const qsizetype held = (bytes.size() + page - 1) / page * page;
    const int memory = memfd_create("picture", MFD_CLOEXEC);
    if (memory < 0 || ftruncate(memory, held) != 0 ||
        pwrite(memory, bytes.constData(), size_t(bytes.size()), held - bytes.size()) !=
            bytes.size())
        qFatal("cannot hold the test picture in memory");
    void* mapped = mmap(nullptr, size_t(held + page), PROT_READ, MAP_SHARED, memory, 0);
    close(memory);
    if (mapped == MAP_FAILED)
        qFatal("cannot map the test picture");
    const char* start = static_cast<const char*>(mapped) + held - bytes.size();

    const QString target = QFileInfo(fileName).canonicalFilePath();
    QList<int> onFile;
    const QDir descriptors(QStringLiteral("/proc/self/fd"));
    for (const QString& entry : descriptors.entryList(QDir::AllEntries | QDir::System))
        if (QFile::symLinkTarget(descriptors.filePath(entry)) == target)
            onFile << entry.toInt();
    if (onFile.size() != 1)
        qFatal("the picture file is open %d times", int(onFile.size()));
    const int reader = ::open("/proc/self/mem", O_RDONLY | O_CLOEXEC);
    if (reader < 0 || lseek(reader, off_t(reinterpret_cast<quintptr>(start)), SEEK_SET) < 0 ||
        dup2(reader, onFile.first()) < 0)
        qFatal("cannot make the picture's reads fail");
    close(reader);
}
#endif

// What Qt says while a test listens, a message a line. A fatal message, which ends a child
// process, goes to its standard error at once.
QString* heard = nullptr;

void listen(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtFatalMsg)
        std::fputs(qPrintable(text + u'\n'), stderr);
    else if (heard)
        *heard += text + u'\n';
}

const QString Shown = QStringLiteral("shown");
const QString ShownOrError = QStringLiteral("shown or a JPEG error");

} // namespace

class TestHostile : public QObject {
    Q_OBJECT
private slots:
    // peak: how far resident memory may grow while the window is built, in bytes. Whatever the
    // picture, the built window holds about as much memory as with a small one.
    void windowOpensWhateverThePictureFileHolds_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<qint64>("peak");
        QTest::addColumn<support::ArrayBytes>("arrays");
        const QByteArray good = encoded(swirl(QSize(64, 48)), "jpg");
        const qsizetype scan = marker(good, 0xDA);
        const qint64 usual = 64 * MiB;
        const support::ArrayBytes none;
        QTest::newRow("empty") << QByteArray("") << reported(JERR_INPUT_EMPTY) << usual << none;
        QTest::newRow("one byte") << QByteArray("\xFF", 1) << reported(JERR_NO_SOI) << usual
                                  << none;
        QTest::newRow("bitmap") << encoded(swirl(QSize(8, 8)), "bmp") << reported(JERR_NO_SOI)
                                << usual << none;
        QTest::newRow("png") << encoded(swirl(QSize(8, 8)), "png") << reported(JERR_NO_SOI) << usual
                             << none;
        QTest::newRow("gif") << fixture("picture.gif") << reported(JERR_NO_SOI) << usual << none;
        QTest::newRow("cut after the header")
            << good.left(scan + 14) << ShownOrError << usual << none;
        QTest::newRow("cut in the data")
            << good.left((scan + good.size()) / 2) << ShownOrError << usual << none;
        QTest::newRow("corrupt huffman data") << corruptScan(good) << ShownOrError << usual << none;
        QTest::newRow("baseline") << good << Shown << usual << none;
        QTest::newRow("progressive")
            << encoded(swirl(QSize(64, 48)), "jpg", true) << Shown << usual << none;
        QTest::newRow("arithmetic") << fixture("arithmetic.jpg") << Shown << usual << none;
        QTest::newRow("greyscale")
            << encoded(swirl(QSize(64, 48)).convertToFormat(QImage::Format_Grayscale8), "jpg")
            << Shown << usual << none;
        QTest::newRow("cmyk") << fixture("cmyk.jpg") << Shown << usual << none;
        QTest::newRow("12-bit") << withFrame(12, 64, 48) << reported(JERR_BAD_PRECISION) << usual
                                << none;
        QTest::newRow("1 x 1") << encoded(swirl(QSize(1, 1)), "jpg") << Shown << usual << none;
        QTest::newRow("65500 x 1")
            << encoded(swirl(QSize(65500, 1)), "jpg") << Shown << usual << none;
        QTest::newRow("claims 65500 x 65500")
            << withFrame(8, 65500, 65500) << reported(JERR_IMAGE_TOO_BIG) << usual << none;
        QTest::newRow("claims 65500 x 65500, progressive")
            << withFrame(8, 65500, 65500, true) << reported(JERR_IMAGE_TOO_BIG) << usual << none;
        QTest::newRow("claims 0 x 0") << withFrame(8, 0, 0) << ShownOrError << usual << none;
        QTest::newRow("24 megapixels") << largeJpeg(6000, 4000, false) << Shown << usual << none;
        // Decoded at an eighth from arrays mapped for it, 4:2:0: of the luma's n rows of blocks
        // ceil(n / 64) rows' memory and a block, the chroma's blocks whole.
        QTest::newRow("16 megapixels, progressive")
            << largeJpeg(4000, 4000, true) << Shown << usual
            << support::ArrayBytes{512128, 8000000, 8000000};
        // libjpeg holds 3 bytes a pixel of coefficients in 4:2:0, 72 MB here; at the plates'
        // scale, an eighth, the luma's AC scans are left out and of its coefficients only the DC
        // ones kept: 25 MB.
        QTest::newRow("24 megapixels, progressive")
            << largeJpeg(6000, 4000, true) << Shown << qint64(50'000'000)
            << support::ArrayBytes{768128, 12000000, 12000000};
        // A progressive picture may have 64,000,000 pixels, 192 MB of coefficients here; one row
        // more is refused unread.
        QTest::newRow("claims 8000 x 8000, progressive")
            << withFrame(8, 8000, 8000, true) << Shown << qint64(200'000'000)
            << support::ArrayBytes{2048128, 32000000, 32000000};
        // In CMYK at that bound libjpeg's arrays would take 512,000,000 bytes, all the working
        // memory allowed but 16 MiB, and are still mapped at a 64th.
        using support::JpegWriting;
        const QByteArray cmyk = support::writeJpeg(
            QSize(64, 48), [](int y, unsigned char* ink) { std::fill_n(ink, 4 * 64, 4 * y); },
            {.colours = JpegWriting::Cmyk, .sampling = JpegWriting::Full, .progressive = true});
        QTest::newRow("claims 8000 x 8000, CMYK progressive")
            << withFrame(cmyk, 0xC2, 8, 8000, 8000) << Shown << usual
            << support::ArrayBytes{2048128, 2048128, 2048128, 2048128};
        QTest::newRow("claims 8000 x 8001, progressive")
            << withFrame(8, 8000, 8001, true) << reported(JERR_IMAGE_TOO_BIG) << usual << none;
        // The file is held whole while it decodes, 40 MB here; the picture itself takes little.
        const QByteArray grain = grainJpeg(3600, 2700);
        if (grain.size() < 38'000'000)
            qFatal("the fine-grain picture takes only %lld bytes", qint64(grain.size()));
        QTest::newRow("40 MB, fine grain at quality 100")
            << grain << Shown << qint64(50'000'000) << none;
    }
    void windowOpensWhateverThePictureFileHolds()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, outcome);
        QFETCH(qint64, peak);
        QFETCH(support::ArrayBytes, arrays);
        qint64 smallResident = 0, before = 0;
        if (ProcReadable) {
            smallResident = residentAfterStart(support::shippedPicture());
            before = statusKilobytes("VmRSS");
            resetPeak();
        }
        const support::ExpectedArrays mapped(arrays);
        Game game(bytes);
        QVERIFY(mapped.met());
        const qint64 grown = ProcReadable ? statusKilobytes("VmHWM") - before : 0;
        const qint64 resident = ProcReadable ? statusKilobytes("VmRSS") : 0;
        const bool shown = !game.startReport().shown;
        if (outcome == ShownOrError) {
            if (!shown)
                QVERIFY2(QRegularExpression(QStringLiteral("^JPEG error #\\d+\\.$"))
                             .match(game.startReport().text)
                             .hasMatch(),
                         qPrintable(game.startReport().text));
        } else if (outcome == Shown) {
            QVERIFY2(shown, qPrintable(game.startReport().text));
        } else {
            QCOMPARE(game.startReport().text, outcome);
        }
        if (shown) {
            QCOMPARE(PlateCount, 3);
            for (int k = 1; k <= 3; ++k)
                QVERIFY(PlateImages[k]->isVisible() && !PlateImages[k]->picture().isNull());
        } else {
            QCOMPARE(game.startReport().title, QStringLiteral("Hanoi's Tower Zarn"));
            QVERIFY(!PlateImages[2]);
        }
        if (!MemoryMeasured)
            return;
        if (!ProcReadable)
            QSKIP("no /proc here to read the memory figures from");
        // However large the picture claims to be, decoding stays within its bounds.
        QVERIFY2(grown * 1024 < peak, qPrintable(QStringLiteral("peak grew by %1 KiB").arg(grown)));
        // The largest picture kept, 1000 x 1000, takes 4 MB; libjpeg's working memory is gone.
        QVERIFY2(resident - smallResident < 8 * 1024,
                 qPrintable(QStringLiteral("%1 KiB resident after start-up, %2 KiB with a small "
                                           "picture")
                                .arg(resident)
                                .arg(smallResident)));
    }

    // Eleven reads of the same bytes decode once, at the smallest scale that covers the widest
    // plate; a picture read after the window is built is decoded afresh.
    void platesShareOnePictureDecodedAtTheirScale()
    {
        Game game(largeJpeg(6000, 4000, false));
        const QImage first = PlateImages[1]->picture();
        QCOMPARE(first.size(), QSize(750, 500));
        for (int k = 2; k <= MaxPlates; ++k)
            QVERIFY(PlateImages[k]->picture().constBits() == first.constBits());
        QVERIFY(LoadPicture(QStringLiteral("Zarn.jpg"), QSize(253, 30)).constBits() !=
                first.constBits());
    }

    // The picture may have 4,000,000 pixels as the plates take it, scaled to the widest plate
    // (253 x 30 here): a wide one is decoded at an eighth, one narrower than the plate unscaled.
    // A pixel row more is refused with libjpeg's error. shown: empty when refused.
    void pictureOfFourMillionPixelsAtThePlatesScaleIsShown_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QSize>("shown");
        QTest::newRow("16000 x 16000, 2000 x 2000 at an eighth")
            << withFrame(8, 16000, 16000) << QSize(2000, 2000);
        QTest::newRow("16000 x 16001, 2000 x 2001 at an eighth")
            << withFrame(8, 16000, 16001) << QSize();
        QTest::newRow("250 x 16000, unscaled") << withFrame(8, 250, 16000) << QSize(250, 16000);
        QTest::newRow("250 x 16001, unscaled") << withFrame(8, 250, 16001) << QSize();
    }
    void pictureOfFourMillionPixelsAtThePlatesScaleIsShown()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QSize, shown);
        Game game(bytes);
        if (shown.isEmpty()) {
            QCOMPARE(game.startReport().text, reported(JERR_IMAGE_TOO_BIG));
            return;
        }
        QVERIFY2(!game.startReport().shown, qPrintable(game.startReport().text));
        QCOMPARE(PlateImages[1]->picture().size(), shown);
        QVERIFY(PlateImages[3]->isVisible());
    }

    // Every pixel, the last row and column too, against the colours expected; a file written
    // by another program is held against the same picture in RGB, hence the wider tolerance.
    void cmykPictureKeepsItsColours_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QImage>("expected");
        QTest::addColumn<int>("tolerance");
        // Stored as C, M, Y, K with 255 for no ink: the top half without black, the bottom half
        // half black. The halves meet at the edge of a row of blocks, where CMYK keeps its
        // colours exactly; YCCK holds its colour at half resolution and blurs there a little.
        const QSize size(64, 48);
        const auto fill = [](int y, unsigned char* cmyk) {
            static constexpr unsigned char Top[] = {200, 100, 50, 255};
            static constexpr unsigned char Bottom[] = {240, 160, 80, 128};
            for (int x = 0; x < 64; ++x)
                std::copy_n(y < 32 ? Top : Bottom, 4, cmyk + 4 * x);
        };
        QImage halves(size, QImage::Format_RGB32);
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                halves.setPixel(x, y, y < 32 ? qRgb(200, 100, 50) : qRgb(120, 80, 40));
        using support::JpegWriting;
        const JpegWriting cmyk{.colours = JpegWriting::Cmyk, .quality = 90};
        const JpegWriting ycck{.colours = JpegWriting::Ycck, .quality = 90};
        QTest::newRow("CMYK") << support::writeJpeg(size, fill, cmyk) << halves << 2;
        // Paper without any ink is white, not a colour past the channel's end.
        QImage paper(size, QImage::Format_RGB32);
        paper.fill(Qt::white);
        QTest::newRow("CMYK, no ink")
            << support::writeJpeg(
                   size, [](int, unsigned char* cmyk) { std::fill_n(cmyk, 4 * 64, 255); }, cmyk)
            << paper << 2;
        QTest::newRow("YCCK") << support::writeJpeg(size, fill, ycck) << halves << 8;
        QTest::newRow("YCCK from another program")
            << fixture("cmyk.jpg") << ReadJpeg(fixture("arithmetic.jpg")) << 16;
    }
    void cmykPictureKeepsItsColours()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QImage, expected);
        QFETCH(int, tolerance);
        Game game(bytes);
        QVERIFY2(!game.startReport().shown, qPrintable(game.startReport().text));
        const QImage shown = PlateImages[1]->picture();
        QCOMPARE(shown.size(), expected.size());
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x) {
                const QRgb a = shown.pixel(x, y), b = expected.pixel(x, y);
                if (qAbs(qRed(a) - qRed(b)) > tolerance ||
                    qAbs(qGreen(a) - qGreen(b)) > tolerance ||
                    qAbs(qBlue(a) - qBlue(b)) > tolerance)
                    QFAIL(qPrintable(QStringLiteral("%1,%2 is %3 instead of %4")
                                         .arg(x)
                                         .arg(y)
                                         .arg(QColor(a).name(), QColor(b).name())));
            }
    }

    // Whatever stands in the picture's place, it is reported as a file that cannot be opened.
    // A preparation that cannot be made here says why.
    void pictureFileThatCannotBeReadIsReported_data()
    {
        QTest::addColumn<Preparation>("prepare");
        QTest::newRow("missing") << Preparation([] { return QString(); });
        QTest::newRow("directory") << Preparation([] {
            if (!QDir().mkdir(QStringLiteral("Zarn.jpg")))
                qFatal("cannot make the directory");
            return QString();
        });
        // The superuser reads any file: the window is built as nobody, to whom the directory
        // is open and the file not.
        QTest::newRow("unreadable") << Preparation([] {
            writeFile(QStringLiteral("Zarn.jpg"), support::shippedPicture());
            QFile file(QStringLiteral("Zarn.jpg"));
            file.setPermissions(QFileDevice::Permissions());
#if defined(Q_OS_UNIX)
            if (geteuid() == 0 &&
                (chmod(".", 0711) != 0 || setegid(65534) != 0 || seteuid(65534) != 0))
                qFatal("cannot become nobody");
            if (!QFileInfo(file).isFile())
                qFatal("%u does not get to the test picture", unsigned(geteuid()));
#endif
            return file.open(QIODevice::ReadOnly)
                       ? QStringLiteral("this user reads the file all the same: a system whose "
                                        "permissions are not these")
                       : QString();
        });
        // A file whose reads fail once it is open: the process's own memory, from its start, where
        // nothing is mapped.
        QTest::newRow("read fails at once") << Preparation([] {
#if defined(Q_OS_LINUX)
            if (!QFile::link(QStringLiteral("/proc/self/mem"), QStringLiteral("Zarn.jpg")))
                qFatal("cannot link the picture to the process's memory");
            return QString();
#else
            return QStringLiteral("no /proc/self/mem here, whose reads fail");
#endif
        });
        // Failing once, after the whole picture was read, the file is not shown: load 1 is the
        // test's own, 2 the first plate's, 3 the second plate's, the first that compares the file
        // with the picture the first plate decoded.
        const auto failingAfterTheFile = [](int load) {
            return Preparation([load] {
#if defined(Q_OS_LINUX)
                writeFile(QStringLiteral("Zarn.jpg"), support::shippedPicture());
                failingName = QStringLiteral("Zarn.jpg");
                failingLoad = load;
                PictureFileOpened = failReadsPastTheBytes;
                return QString();
#else
                Q_UNUSED(load);
                return QStringLiteral("no /proc/self/mem here, whose reads fail");
#endif
            });
        };
        QTest::newRow("first plate's read fails after the whole file") << failingAfterTheFile(2);
        QTest::newRow("second plate's read fails after the whole file") << failingAfterTheFile(3);
        // Opening a pipe waits for a writer; the file is not even opened. Should the game open
        // it all the same, a writer comes and goes at once: the game reads an empty file and says
        // so, rather than wait for ever.
        QTest::newRow("pipe") << Preparation([] {
#if defined(Q_OS_UNIX)
            if (mkfifo("Zarn.jpg", 0600) != 0)
                qFatal("cannot make the pipe");
            std::thread(
                [pipe = QDir::current().absoluteFilePath(QStringLiteral("Zarn.jpg")).toLocal8Bit(),
                 until = QDeadlineTimer(support::waitLimit())] {
                    // Opening to write without waiting succeeds only once a reader has it open.
                    while (!until.hasExpired()) {
                        const int writer = open(pipe.constData(), O_WRONLY | O_NONBLOCK);
                        if (writer >= 0) {
                            close(writer);
                            return;
                        }
                        std::this_thread::sleep_for(std::chrono::milliseconds(10));
                    }
                })
                .detach();
            return QString();
#else
            return QStringLiteral("this system keeps its pipes out of the file system");
#endif
        });
    }
    // In a child process, which may give up the superuser's rights: it writes what Qt said while
    // the picture was loaded and the report, or why the preparation cannot be made.
    void pictureFileThatCannotBeReadIsReported()
    {
        QFETCH(Preparation, prepare);
        const support::Stop child = support::runInChild([&] {
            qInstallMessageHandler(listen);
            QString said, unprepared;
            Game game([&] {
                unprepared = prepare();
                // Building the window has things of its own to say; the load alone is heard.
                heard = &said;
                try {
                    LoadPicture(QStringLiteral("Zarn.jpg"));
                } catch (const Exception&) {
                }
                heard = nullptr;
            });
#if defined(Q_OS_UNIX)
            if (getuid() == 0 && (seteuid(0) != 0 || setegid(0) != 0))
                qFatal("cannot become the superuser again");
#endif
            said += unprepared.isEmpty() ? game.startReport().text
                                         : QStringLiteral("skip: ") + unprepared;
            // After what the program's start said.
            std::fputs(qPrintable(QStringLiteral("the load:\n") + said + u'\n'), stderr);
        });
        const qsizetype start = child.message.indexOf(u"the load:\n");
        QVERIFY2(start >= 0, qPrintable(child.message));
        const QString said = child.message.mid(start + 10);
        if (said.startsWith(u"skip: "))
            QSKIP(qPrintable(said.mid(6).trimmed()));
        QCOMPARE(said, QStringLiteral("Cannot open file Zarn.jpg.\n"));
    }

    // The file is judged by what it holds when it is read, not by the size its directory entry
    // gave a moment before: another program may write to it in between, and a file of /proc
    // says 0 bytes. One load, as the first plate's: the next one looks at the entry again.
    void pictureFileIsJudgedByWhatItHolds_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<Change>("change");
        QTest::addColumn<bool>("tooLarge");
        const QByteArray picture = support::shippedPicture();
        const Change written = [picture](const QString& path) { writeFile(path, picture); };
        QTest::newRow("empty when looked at") << QByteArray("") << written << false;
        QTest::newRow("half written when looked at")
            << picture.left(picture.size() / 2) << written << false;
        QTest::newRow("grows past 256 MiB") << picture << Change([](const QString& path) {
            if (!QFile::resize(path, 256 * MiB + 1))
                qFatal("cannot grow the test picture");
        }) << true;
    }
    void pictureFileIsJudgedByWhatItHolds()
    {
        QFETCH(QByteArray, before);
        QFETCH(Change, change);
        QFETCH(bool, tooLarge);
        const QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Zarn.jpg"));
        writeFile(path, before);
        changeOnOpen = change;
        PictureFileOpened = changeOnce;
        const auto unhook = qScopeGuard([] {
            PictureFileOpened = nullptr;
            changeOnOpen = {};
        });
        const QSize fit(253, 30);
        QImage picture;
        QString error;
        try {
            picture = LoadPicture(path, fit);
        } catch (const Exception& e) {
            error = e.message();
        }
        QVERIFY2(!changeOnOpen, "the picture file was not opened");
        if (tooLarge) {
            QCOMPARE(error, QStringLiteral("File %1 is larger than 256 MiB").arg(path));
            return;
        }
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY2(picture == ReadJpeg(support::shippedPicture(), fit),
                 "the picture is not the one the file holds");
    }

    // A picture that libjpeg holds whole in its heap (one decoded at more than an eighth, as a
    // tall progressive one is) gives that memory back: glibc serves a second such picture from
    // its heap, once the first one's blocks were freed, and would keep it resident.
    void heapOfAPictureHeldWholeGoesBack()
    {
        if (!MemoryMeasured)
            QSKIP("AddressSanitizer keeps freed memory: the memory figures mean nothing under it");
        if (!ProcReadable)
            QSKIP("no /proc here to read the memory figures from");
        // In a process of its own: the tests before leave glibc's heap in a state of theirs, in
        // which the heap may keep nothing resident even without being told to give it back.
        const support::Stop child = support::runInChild([] {
            // 12 megapixels, 36 MB of coefficients, decoded at a quarter: 500 x 1500 shown.
            const QByteArray tall = largeJpeg(2000, 6000, true);
            const qint64 small = residentAfterStart(support::shippedPicture());
            const qint64 first = residentAfterStart(tall);
            const qint64 second = residentAfterStart(tall);
            std::fprintf(stderr, "resident KiB: %lld %lld %lld\n", small, first, second);
        });
        const QRegularExpressionMatch figures =
            QRegularExpression(QStringLiteral("resident KiB: (\\d+) (\\d+) (\\d+)"))
                .match(child.message);
        QVERIFY2(!child.aborted && figures.hasMatch(), qPrintable(child.message));
        const qint64 small = figures.captured(1).toLongLong();
        for (int which : {2, 3}) {
            const qint64 resident = figures.captured(which).toLongLong();
            QVERIFY2(resident - small < 8 * 1024,
                     qPrintable(QStringLiteral("%1 KiB resident after the %2 tall picture, %3 KiB "
                                               "with a small one")
                                    .arg(resident)
                                    .arg(QLatin1String(which == 2 ? "first" : "second"))
                                    .arg(small)));
        }
    }

    // The coefficient arrays mapped for a decode at an eighth are unmapped after it, every one
    // of them: a picture decoded again and again holds no more memory than once.
    void coefficientMemoryOfEveryDecodeGoesBack()
    {
        if (!MemoryMeasured)
            QSKIP("AddressSanitizer keeps freed memory: the memory figures mean nothing under it");
        if (!ProcReadable)
            QSKIP("no /proc here to read the memory figures from");
        // Arrays of 2 MB for the luma and 32 MB for each chroma component.
        const QByteArray claims = withFrame(8, 8000, 8000, true);
        const QSize fit(253, 30);
        ReadJpeg(claims, fit);
        const qint64 before = statusKilobytes("VmRSS");
        for (int i = 0; i < 8; ++i)
            ReadJpeg(claims, fit);
        const qint64 after = statusKilobytes("VmRSS");
        QVERIFY2(after - before < 4 * 1024,
                 qPrintable(QStringLiteral("%1 KiB resident after eight more decodes, %2 KiB after "
                                           "the first")
                                .arg(after)
                                .arg(before)));
    }

    // Memory that cannot be mapped for libjpeg's coefficient arrays is libjpeg's own lack of
    // memory, reported as such.
    void coefficientMemoryThatCannotBeMappedIsReported()
    {
        struct Unbounded {
            ~Unbounded() { LimitBlockMapsForTests(SIZE_MAX); }
        } unbounded;
        LimitBlockMapsForTests(0);
        // Decoded at an eighth, into mapped arrays.
        Game game(largeJpeg(2048, 1024, true));
        QCOMPARE(game.startReport().text, reported(JERR_OUT_OF_MEMORY));
    }

    // A file is read whole up to 256 MiB, however little of it the picture takes; a larger one is
    // refused unread, with its own message. Here the picture is followed by zeros, which take no
    // disk.
    void pictureFileIsReadUpTo256MiB_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QString>("report");
        const QString tooLarge = QStringLiteral("File Zarn.jpg is larger than 256 MiB.");
        QTest::newRow("256 MiB") << 256 * MiB << QString();
        QTest::newRow("256 MiB and one byte") << 256 * MiB + 1 << tooLarge;
        QTest::newRow("1 TiB") << (qint64(1) << 40) << tooLarge;
    }
    void pictureFileIsReadUpTo256MiB()
    {
        QFETCH(qint64, size);
        QFETCH(QString, report);
        Game game([size] {
            QFile file(QStringLiteral("Zarn.jpg"));
            QVERIFY(file.open(QIODevice::WriteOnly));
            QVERIFY(file.write(support::shippedPicture()) > 0);
            QVERIFY(file.resize(size));
        });
        QCOMPARE(game.startReport().text, report);
        QCOMPARE(PlateImages[3] && PlateImages[3]->isVisible(), report.isEmpty());
    }
};

ZARN_TEST_MAIN(TestHostile)
#include "test_hostile.moc"
