// SPDX-FileCopyrightText: 2026 The ZarnTower developers
// SPDX-License-Identifier: MIT
// support.cpp: the real main window for tests.
#include "support.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTextLayout>
#include <QTimer>
#include <QWindow>

#include "platform/components/timer.h"
#include "platform/picture/jpegblocks.h"
#include "platform/system/system.h"

#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#if defined(Q_OS_WIN)
#include <windows.h>
#endif

#include <jpeglib.h>

namespace support {

// Reads the picture from the source tree's resources folder; a missing file ends the whole test
// run at once, so no test runs without it.
QByteArray shippedPicture()
{
    QFile file(QStringLiteral(ZARN_SOURCE_DIR "/resources/Zarn.jpg"));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("the shipped plate picture is missing");
    return file.readAll();
}

// Every wait in these helpers uses this one limit: 5000 ms times ZARN_TIMEOUT_SCALE, so a scale of
// 3 allows 15000 ms.
int waitLimit()
{
    return 5000 * ZARN_TIMEOUT_SCALE;
}

// Returns true as soon as the process finishes within the limit; otherwise it kills the process,
// fails the current test with a message naming the command and what it wrote, and returns false.
bool ended(QProcess& process)
{
    if (process.waitForFinished(waitLimit()))
        return true;
    // Read before the kill, so the message holds whatever the process had written up to then.
    const QString err = QString::fromLocal8Bit(process.readAllStandardError());
    process.kill();
    // Waits again after the kill so the process has ended before the QProcess object goes away.
    process.waitForFinished(waitLimit());
    const QString message = QStringLiteral("%1 %2 had not ended after %3 ms; it wrote: %4")
                                .arg(process.program(), process.arguments().join(u' '))
                                .arg(waitLimit())
                                .arg(err);
    // qVerify with false records the failure at this place and returns false, which becomes the
    // caller's answer.
    return QTest::qVerify(false, "ended(process)", qPrintable(message), __FILE__, __LINE__);
}

// The timer is parented to the application, so it keeps watching for the rest of the run. A box
// left open for one wait limit fails the test and is dismissed; if the same box is still open one
// limit after that, the run ends.
void failBoxesLeftOpen()
{
    // The box runs its own event loop, in which this timer fires.
    auto* watch = new QTimer(QCoreApplication::instance());
    // These statics are shared by every firing of the lambda and carry its state from one tick to
    // the next.
    static QPointer<QWidget> open;
    static QDeadlineTimer openUntil;
    static bool closed = false; // the box was already closed once
    watch->setInterval(100);
    QObject::connect(watch, &QTimer::timeout, [] {
        QWidget* modal = QApplication::activeModalWidget();
        // A new box, a different box or no box at all restarts the clock for whatever is now in
        // front.
        if (!modal || modal != open) {
            open = modal;
            openUntil.setRemainingTime(waitLimit());
            closed = false;
            return;
        }
        if (!openUntil.hasExpired())
            return;
        // Only a message box has text to report; for any other modal window the message carries
        // just its title.
        const auto* box = qobject_cast<const QMessageBox*>(modal);
        const QString text =
            QStringLiteral("'%1': %2").arg(modal->windowTitle(), box ? box->text() : QString());
        // A second expiry on the same box means that rejecting or closing it did not remove it.
        if (closed)
            qFatal("a message box cannot be closed: %s", qPrintable(text));
        QTest::qVerify(false, "failBoxesLeftOpen()",
                       qPrintable(QStringLiteral("a message box was left open: ") + text), __FILE__,
                       __LINE__);
        closed = true;
        // Gives the dismissed box one more wait limit before the run is ended.
        openUntil.setRemainingTime(waitLimit());
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
    });
    watch->start();
}

// Compresses rows from fill into an in-memory JPEG with libjpeg and returns the file's bytes; how
// chooses the colours, quality, sampling and progressive scans.
QByteArray writeJpeg(QSize size, const RowFill& fill, const JpegWriting& how)
{
    // The colour space fill gives and the one the file stores, for each of JpegWriting's.
    static constexpr J_COLOR_SPACE given[] = {JCS_RGB, JCS_GRAYSCALE, JCS_CMYK, JCS_CMYK};
    // Both tables are indexed by how.colours, so their order has to follow JpegWriting's colours,
    // one entry each.
    static constexpr J_COLOR_SPACE stored[] = {JCS_YCbCr, JCS_GRAYSCALE, JCS_CMYK, JCS_YCCK};
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr err{};
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char* out = nullptr;
    unsigned long length = 0;
    // libjpeg allocates the output buffer itself and sets out and length once compression
    // finishes.
    jpeg_mem_dest(&cinfo, &out, &length);
    cinfo.image_width = JDIMENSION(size.width());
    cinfo.image_height = JDIMENSION(size.height());
    cinfo.input_components = how.components();
    cinfo.in_color_space = given[how.colours];
    jpeg_set_defaults(&cinfo);
    jpeg_set_colorspace(&cinfo, stored[how.colours]);
    // TRUE keeps the quantisation tables within baseline limits at any quality.
    jpeg_set_quality(&cinfo, how.quality, TRUE);
    // Usual keeps the sampling chosen by jpeg_set_colorspace; any other value first sets one
    // sample per block for every component.
    if (how.sampling != JpegWriting::Usual) {
        for (int i = 0; i < cinfo.num_components; ++i)
            cinfo.comp_info[i].h_samp_factor = cinfo.comp_info[i].v_samp_factor = 1;
        // With component 0 at twice the horizontal factor of the others, the others are stored at
        // half its width.
        if (how.sampling == JpegWriting::HalfAcross)
            cinfo.comp_info[0].h_samp_factor = 2;
    }
    if (how.progressive)
        jpeg_simple_progression(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    // One row buffer is reused for every scanline: width times components bytes, filled by fill
    // with the row's index.
    std::vector<unsigned char> row(std::size_t(size.width()) * std::size_t(how.components()));
    while (cinfo.next_scanline < cinfo.image_height) {
        fill(int(cinfo.next_scanline), row.data());
        JSAMPROW line = row.data();
        jpeg_write_scanlines(&cinfo, &line, 1);
    }
    jpeg_finish_compress(&cinfo);
    // Copied out before the compressor is destroyed; the buffer libjpeg allocated is then released
    // with free.
    QByteArray bytes(reinterpret_cast<const char*>(out), qsizetype(length));
    jpeg_destroy_compress(&cinfo);
    std::free(out);
    return bytes;
}

namespace {

// A character's index in this string is its plate number: index 0 stands for an empty slot, and
// each following character is the next larger plate.
constexpr char PlateDigits[] = ".123456789AB";

int plateOfDigit(QChar c)
{
    // Upper-casing lets lower-case letters name the same plates as capitals.
    const auto at = std::string_view(PlateDigits).find(char(c.toUpper().unicode()));
    // Anything above ASCII is rejected even when its truncated char would match a character of the
    // string.
    if (c.unicode() > 127 || at == std::string_view::npos)
        qFatal("'%c' is no plate in a board text", char(c.unicode()));
    return int(at);
}

QChar digitOfPlate(int plate)
{
    // A plate outside 0 to MaxPlates is shown as '?' instead of being read past the table.
    return plate >= 0 && plate <= MaxPlates ? QChar(PlateDigits[plate]) : QChar(u'?');
}

// One pole's slots, the empty ones at the top left out.
QString poleText(const QList<int>& fromTop)
{
    // Only the empty slots above the first plate are dropped; an empty slot below a plate stays as
    // the empty mark, so {0,0,3,5} gives "35" and {0,2,0,4} gives "2.4".
    QString text;
    for (int plate : fromTop)
        if (!text.isEmpty() || plate != 0)
            text += digitOfPlate(plate);
    return text;
}

} // namespace

// Reads the global Poles for poles 1 to 3, slot 0 being the top, and joins the three texts with
// '|'; three plates all on pole 1 give "123||".
QString boardText(int slotCount)
{
    QStringList poles;
    for (int p = 1; p <= 3; ++p) {
        QList<int> pole;
        for (int s = 0; s < slotCount; ++s)
            pole << Poles[p][s];
        poles << poleText(pole);
    }
    return poles.join(u'|');
}

// The inverse of boardText: each pole's text fills its bottom slots, and the slots above it are
// set empty.
void setBoard(const QString& text, int slotCount)
{
    const QStringList poles = text.split(u'|');
    if (poles.size() != 3)
        qFatal("a board text names three poles: %s", qPrintable(text));
    for (int p = 1; p <= 3; ++p) {
        const QString& pole = poles[p - 1];
        // For example "12|.3|" with three slots gives pole 1 as 0,1,2, pole 2 as 0,0,3 and pole 3
        // as all empty.
        const int empty = slotCount - int(pole.size());
        if (empty < 0)
            qFatal("pole %d of %s has more than %d slots", p, qPrintable(text), slotCount);
        // Duplicate or missing plates are not checked here; the text is taken as written.
        for (int s = 0; s < slotCount; ++s)
            Poles[p][s] = s < empty ? 0 : plateOfDigit(pole[s - empty]);
    }
}

// A rule model kept apart from the game: poles_ is indexed by pole number 1 to 3, each list from
// the bottom up, so the last entry is the top plate.
Rules::Rules(int plates)
{
    for (int k = plates; k >= 1; --k)
        poles_[1].append(k);
}

int Rules::top(int pole) const
{
    // An empty pole answers 0, the same number that marks an empty slot.
    return poles_[pole].isEmpty() ? 0 : poles_[pole].last();
}

int Rules::poleOf(int plate) const
{
    for (int p = 1; p <= 3; ++p)
        if (poles_[p].contains(plate))
            return p;
    // 0 when no pole holds the plate.
    return 0;
}

int Rules::count(int pole) const
{
    return int(poles_[pole].size());
}

// Returns the plate moved, or 0 when the move is refused and nothing changes.
int Rules::move(int from, int to)
{
    if (from < 1 || from > 3 || to < 1 || to > 3 || from == to)
        return 0;
    const int plate = top(from);
    // Refused when the source is empty or the target's top is smaller; moving plate 1 onto 3 is
    // allowed, moving 3 onto 1 is not.
    if (plate == 0 || (top(to) != 0 && top(to) < plate))
        return 0;
    poles_[from].removeLast();
    poles_[to].append(plate);
    return plate;
}

QString Rules::text() const
{
    QStringList poles;
    for (int p = 1; p <= 3; ++p) {
        // Reversed to top first, so the result has the same form as boardText and the two can be
        // compared directly.
        QList<int> fromTop(poles_[p].rbegin(), poles_[p].rend());
        poles << poleText(fromTop);
    }
    return poles.join(u'|');
}

QString Rules::solved(int plates)
{
    // All plates on pole 3, smallest on top: three plates give "||123".
    return QStringLiteral("||") + QLatin1String(PlateDigits + 1, plates);
}

// Where a plate's picture stands in the window: poles are 288 px apart, plate k is 23·k px wide,
// and each offset centres its plate on the same x within the pole's column.
QRect slotRect(int plate, int pole, int slot, int plates)
{
    static constexpr int PoleLefts[] = {0, 288, 576};
    static constexpr int Widths[] = {23, 46, 69, 92, 115, 138, 161, 184, 207, 230, 253};
    static constexpr int Offsets[] = {121, 109, 98, 86, 75, 63, 52, 40, 29, 17, 6};
    static constexpr int TopsByLevel[] = {327, 297, 267, 237, 207, 177, 147, 117, 87, 57, 27};
    // Level 0 is the bottom slot, 30 px below level 1; plate 2 on pole 2 in slot 2 of 3 is at
    // level 0, giving 397, 327, 46 × 30.
    const int level = plates - 1 - slot;
    if (plate < 1 || plate > MaxPlates || pole < 1 || pole > 3 || level < 0 || level >= MaxPlates)
        qFatal("no place for plate %d on pole %d, slot %d of %d", plate, pole, slot, plates);
    return QRect(PoleLefts[pole - 1] + Offsets[plate - 1], TopsByLevel[level], Widths[plate - 1],
                 30);
}

QList<QRect> plateGeometries()
{
    // PlateImages is indexed from 1, one entry for each possible plate.
    QList<QRect> rects;
    for (int k = 1; k <= MaxPlates; ++k)
        rects << PlateImages[k]->geometry();
    return rects;
}

// Returns the first disagreement between the plate pictures and Poles, checking plate by plate, or
// an empty string when all of them agree.
QString pictureMismatch()
{
    for (int k = 1; k <= MaxPlates; ++k) {
        const TImage* image = PlateImages[k];
        // A plate beyond PlateCount only has to be hidden; its slot is not looked at.
        if (k > PlateCount) {
            if (image->isVisible())
                return QStringLiteral("plate %1 is not in the game but shown").arg(k);
            continue;
        }
        QList<QRect> places;
        for (int p = 1; p <= 3; ++p)
            for (int s = 0; s < PlateCount; ++s)
                if (Poles[p][s] == k)
                    places << slotRect(k, p, s);
        // Each plate in play has to occupy exactly one slot on the board.
        if (places.size() != 1)
            return QStringLiteral("plate %1 lies in %2 slots of %3")
                .arg(k)
                .arg(places.size())
                .arg(boardText());
        if (!image->isVisible())
            return QStringLiteral("plate %1 is hidden").arg(k);
        if (image->geometry() != places[0])
            return QStringLiteral("plate %1 is shown at %2,%3 instead of %4,%5 for %6")
                .arg(k)
                .arg(image->x())
                .arg(image->y())
                .arg(places[0].x())
                .arg(places[0].y())
                .arg(boardText());
    }
    return {};
}

bool picturesFollowBoard()
{
    const QString mismatch = pictureMismatch();
    // Records the mismatch as a failure of the current test and returns whether it passed.
    return QTest::qVerify(mismatch.isEmpty(), "picturesFollowBoard()", qPrintable(mismatch),
                          __FILE__, __LINE__);
}

// Works out the width a caption needs, with the system's measures on Windows and Qt's elsewhere.
int captionNeeds(const QString& caption)
{
#if defined(Q_OS_WIN)
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0))
        qFatal("Windows gives no caption metrics");
    RECT text{};
    const HDC dc = GetDC(nullptr);
    const HFONT font = CreateFontIndirectW(&metrics.lfCaptionFont);
    const HGDIOBJ old = SelectObject(dc, font);
    std::wstring wide = caption.toStdWString();
    // DT_CALCRECT only measures the text into text and draws nothing; DT_NOPREFIX keeps '&'
    // literal.
    DrawTextW(dc, wide.data(), int(wide.size()), &text, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, old);
    DeleteObject(font);
    ReleaseDC(nullptr, dc);
    // The small icon, the caption's buttons, the fixed frame twice on either side, and 32 px of
    // space between them.
    const int pixels = int(text.right - text.left) + GetSystemMetrics(SM_CXSMICON) +
                       3 * GetSystemMetrics(SM_CXSIZE) + 4 * GetSystemMetrics(SM_CXFIXEDFRAME) + 32;
    // Converts device pixels to Qt's and rounds to the nearest: 300 device pixels at ratio 1.5
    // give 200.
    return int(pixels / qGuiApp->devicePixelRatio() + 0.5);
#else
    QFont font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    font.setBold(true);
    QTextLayout layout(caption, font);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    // A title bar is taken as the bold face's height plus 8; with height 16 the bar is 24 and a
    // 100 px text needs 100 + 96 + 16 = 212.
    const int bar = QFontMetrics(font).height() + 8;
    return int(std::lround(line.naturalTextWidth())) + 4 * bar + 16;
#endif
}

QString jpegError(int code)
{
    return QStringLiteral("JPEG error #%1").arg(code);
}

namespace {

// Shared state for ExpectedArrays: the expected byte count of each component's array, in order,
// the first fault found, and whether a correct set was ever mapped.
struct ArrayWatch {
    ArrayBytes expected;
    QString wrong;     // what was wrong with the first arrays found wrong
    bool seen = false; // the arrays expected were mapped
};
// Non-null only while an ExpectedArrays exists.
ArrayWatch* arrayWatch = nullptr;

QString bytesText(const ArrayBytes& bytes);

// What is wrong with one component's array: a row whose blocks reach outside the memory, or two
// blocks that share their first coefficient, the only one libjpeg keeps of a component computed
// from DC alone.
QString arrayFault(int component, const MappedArray& array)
{
    // Each row has to lie entirely inside the mapping, and no two blocks may begin at the same
    // byte.
    const auto start = reinterpret_cast<std::uintptr_t>(array.memory);
    const std::size_t rowBytes = std::size_t(array.blocksPerRow) * sizeof(JBLOCK);
    // Where each block's first coefficient lies, from the start of the memory.
    const auto offset = [&](JDIMENSION row, JDIMENSION block) {
        return reinterpret_cast<std::uintptr_t>(&array.rows[row][block][0]) - start;
    };
    // One flag per byte of the mapping, set at the offset where each block's first coefficient
    // lies.
    std::vector<bool> taken(array.bytes);
    for (JDIMENSION r = 0; r < array.rowCount; ++r) {
        const auto at = reinterpret_cast<std::uintptr_t>(array.rows[r]);
        // The first test is made before subtracting, so that the unsigned difference cannot wrap
        // around.
        if (at < start || at - start > array.bytes || array.bytes - (at - start) < rowBytes)
            return QStringLiteral("component %1: row %2 of %3 lies outside its %4 bytes")
                .arg(component)
                .arg(r)
                .arg(array.rowCount)
                .arg(array.bytes);
        for (JDIMENSION b = 0; b < array.blocksPerRow; ++b) {
            if (!taken[offset(r, b)]) {
                taken[offset(r, b)] = true;
                continue;
            }
            // On a repeat, the rows and blocks up to here are searched again to name the earlier
            // block; it comes before this one in scan order, so it is found first.
            for (JDIMENSION r0 = 0; r0 <= r; ++r0)
                for (JDIMENSION b0 = 0; b0 < array.blocksPerRow; ++b0)
                    if (offset(r0, b0) == offset(r, b))
                        return QStringLiteral("component %1: block %2 of row %3 and block %4 of "
                                              "row %5 share their first coefficient")
                            .arg(component)
                            .arg(b0)
                            .arg(r0)
                            .arg(b)
                            .arg(r);
        }
    }
    return {};
}

// Installed as BlockArraysMapped: compares the mapped sizes with the expected ones, then checks
// each array's layout, and keeps only the first fault across calls.
bool arraysExpected(const std::vector<MappedArray>& arrays)
{
    ArrayBytes mapped;
    for (const MappedArray& array : arrays)
        mapped << qint64(array.bytes);
    QString wrong;
    // With nothing expected, any mapping at all counts as wrong.
    if (mapped != arrayWatch->expected)
        wrong = QStringLiteral("arrays of %1 bytes mapped, expected %2")
                    .arg(bytesText(mapped), bytesText(arrayWatch->expected));
    for (std::size_t c = 0; c < arrays.size() && wrong.isEmpty(); ++c)
        wrong = arrayFault(int(c), arrays[c]);
    if (wrong.isEmpty()) {
        arrayWatch->seen = true;
        return true;
    }
    if (arrayWatch->wrong.isEmpty())
        arrayWatch->wrong = wrong;
    return false;
}

QString bytesText(const ArrayBytes& bytes)
{
    QStringList numbers;
    for (const qint64 n : bytes)
        numbers << QString::number(n);
    // "none" for an empty list, otherwise the counts separated by commas, such as "4096, 1024".
    return bytes.isEmpty() ? QStringLiteral("none") : numbers.join(QStringLiteral(", "));
}

} // namespace

ExpectedArrays::ExpectedArrays(const ArrayBytes& bytes)
{
    if (arrayWatch)
        qFatal("one ExpectedArrays at a time");
    arrayWatch = new ArrayWatch{bytes, {}, false};
    // From here on, every mapping of block arrays is checked against the expectation.
    BlockArraysMapped = arraysExpected;
}

ExpectedArrays::~ExpectedArrays()
{
    // Unhooked before the watch is deleted, so the hook never sees a freed watch.
    BlockArraysMapped = nullptr;
    delete std::exchange(arrayWatch, nullptr);
}

bool ExpectedArrays::met() const
{
    QString wrong = arrayWatch->wrong;
    // Fails when a fault was recorded, or when arrays were expected but no correct set was mapped.
    if (wrong.isEmpty() && !arrayWatch->expected.isEmpty() && !arrayWatch->seen)
        wrong = QStringLiteral("no arrays mapped, expected %1 bytes")
                    .arg(bytesText(arrayWatch->expected));
    return QTest::qVerify(wrong.isEmpty(), "arrays.met()", qPrintable(wrong), __FILE__, __LINE__);
}

TestScreen::TestScreen() : oldPlatform_(qgetenv("QT_QPA_PLATFORM"))
{
    // Only the offscreen platform is given a screen of its own; on any other platform nothing
    // changes, and the destructor restores only the platform variable.
    if (oldPlatform_ != "offscreen")
        return;
    // At twice the logical pixel the window at 259, 189 needs 2208 x 1348 pixels.
    const QRegularExpressionMatch given =
        QRegularExpression(QStringLiteral("^(\\d+)x(\\d+)(?:\\+(\\d+)\\+(\\d+))? (\\d+)$"))
            .match(qEnvironmentVariable("ZARN_TEST_SCREEN", QStringLiteral("2560x1600 96")));
    if (!given.hasMatch())
        qFatal("ZARN_TEST_SCREEN is no \"WIDTHxHEIGHT[+X+Y] DPI\"");
    // The platform splits its arguments at every colon, as in a drive's name: the file is named
    // from the folder it is in.
    QFile file(dir_.filePath(QStringLiteral("screen.json")));
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(QStringLiteral(R"({"screens": [{"name": "test", "width": %1, "height": %2, )"
                                  R"("x": %3, "y": %4, "logicalDpi": %5}]})")
                       .arg(given.captured(1).toInt())
                       .arg(given.captured(2).toInt())
                       .arg(given.captured(3).toInt())
                       .arg(given.captured(4).toInt())
                       .arg(given.captured(5).toInt())
                       .toUtf8()) < 0)
        qFatal("cannot write the test screen's configuration");
    file.close();
    oldDir_ = QDir::currentPath();
    // The current folder becomes the one holding screen.json, so the platform argument can name it
    // without a path.
    QDir::setCurrent(dir_.path());
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=screen.json");
}

TestScreen::~TestScreen()
{
    // The child processes a test starts choose their screens themselves.
    qputenv("QT_QPA_PLATFORM", oldPlatform_);
    // oldDir_ is empty when no screen was set up, and then the folder is left as it is.
    if (!oldDir_.isEmpty())
        QDir::setCurrent(oldDir_);
}

// Runs action in a child process and reports whether it stopped, whether it stopped by abort, and
// what it wrote to stderr.
Stop runInChild(const std::function<void()>& action, const QStringList& environment)
{
    // The child is this test program again, running only the current test and row; it does all
    // the test did up to here, then the action, and ends.
    static const QString childVariable = QStringLiteral("ZARN_TEST_CHILD");
    if (qEnvironmentVariableIsSet("ZARN_TEST_CHILD")) {
        action();
        // _Exit runs no flushing or destructors, so stderr is flushed by hand first.
        std::fflush(stderr);
        std::_Exit(0);
    }
    QString test = QString::fromLatin1(QTest::currentTestFunction());
    // QtTest takes "function:row" as an argument and runs only that test and row.
    if (const char* row = QTest::currentDataTag())
        test += u':' + QString::fromLatin1(row);
    QProcessEnvironment childEnvironment = QProcessEnvironment::systemEnvironment();
    childEnvironment.insert(childVariable, QStringLiteral("1"));
    for (const QString& variable : environment) {
        // Each entry reads "NAME=value" and goes into the child's environment on top of this
        // process's own.
        const qsizetype equals = variable.indexOf(u'=');
        childEnvironment.insert(variable.left(equals), variable.mid(equals + 1));
    }
    QProcess child;
    child.setProcessEnvironment(childEnvironment);
    // The stop is the program's own: the test framework's crash report stays out of it.
    // As text: Windows ends its lines with CR LF.
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("-nocrashhandler"), test},
                QIODevice::ReadOnly | QIODevice::Text);
    if (!child.waitForStarted(waitLimit()))
        qFatal("the child process did not run: %s", qPrintable(child.errorString()));
    if (!ended(child))
        return {false, false, QStringLiteral("the child process did not end")};
    const bool crashed = child.exitStatus() == QProcess::CrashExit;
    // A crash or any nonzero exit code counts as stopped.
    const bool stopped = crashed || child.exitCode() != 0;
    // A crash's exit code is its signal; Windows' abort() ends the program with code 3.
#if defined(Q_OS_WIN)
    const bool byAbort = !crashed && child.exitCode() == 3;
#else
    // On these systems abort() is a crash whose exit code is the signal number.
    const bool byAbort = crashed && child.exitCode() == SIGABRT;
#endif
    return {stopped, byAbort, QString::fromLocal8Bit(child.readAllStandardError())};
}

// Runs action and closes every message box that appears during it, recording the last one; if none
// appears, shown stays false.
Report closeReport(const std::function<void()>& action)
{
    Report report;
    // The box runs its own event loop; this timer fires inside it.
    QTimer poll;
    // Polled every 10 ms inside whichever event loop is running, including a box's own.
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        report.shown = true;
        report.title = box->windowTitle();
        report.text = box->text();
        report.icon = box->icon();
        report.buttons = box->standardButtons();
        report.owner = box->parentWidget();
        // The text and the OK button, in one face when they agree.
        if (QLabel* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
            report.face = QFontInfo(label->font()).family();
            report.pointSize = label->font().pointSize();
        }
        if (const QAbstractButton* ok = box->button(QMessageBox::Ok)) {
            const QString face = QFontInfo(ok->font()).family();
            // When the two faces differ, both are given, as "A / B".
            if (face != report.face)
                report.face += QStringLiteral(" / ") + face;
        }
        report.width = box->width();
        report.geometry = box->geometry();
        report.frame = DialogFrameMargins(box);
        report.screen = box->screen()->availableGeometry();
        if (QLabel* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
            report.textFont = label->font();
            report.textRect = QRect(label->mapTo(box, label->contentsRect().topLeft()),
                                    label->contentsRect().size());
            // A picture of the text as it was drawn.
            report.textShown = label->grab(label->contentsRect()).toImage();
        }
        // Dismissed with OK when the box has one; otherwise rejected.
        if (QAbstractButton* ok = box->button(QMessageBox::Ok))
            ok->click();
        else
            box->reject();
    });
    poll.start();
    action();
    return report;
}

Game::Game(const QByteArray& picture)
    : Game([&] {
          // A null picture writes no file, so the game finds no Zarn.jpg; an empty but non-null
          // one writes an empty file.
          if (picture.isNull())
              return;
          QFile file(QStringLiteral("Zarn.jpg"));
          if (!file.open(QIODevice::WriteOnly) || file.write(picture) != picture.size())
              qFatal("cannot write the test's plate picture");
      })
{
}

Game::Game(const std::function<void()>& prepare)
{
    // The game's state is reset before anything is prepared, and prepare runs inside the test's
    // folder, before the window is made.
    ResetGameState();
    oldDir_ = QDir::currentPath();
    QDir::setCurrent(dir_.path());
    prepare();
    start();
}

void Game::start()
{
    // Made inside closeReport, so a box shown at start is recorded and closed instead of blocking
    // the test.
    startReport_ = closeReport([] { CreateMainWindow(); });
    Application->ShowMainForm();
    if (!QTest::qWaitForWindowExposed(Form1, waitLimit()))
        qFatal("the main window was not shown");
}

Game::~Game()
{
    // The window is deleted before the previous folder is restored.
    delete Form1;
    QDir::setCurrent(oldDir_);
}

void Game::click(QPoint at)
{
    // at is a point in the main window's coordinates.
    QTest::mouseClick(Form1->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
}

void Game::clickPlate(int plate)
{
    click(PlateImages[plate]->geometry().center());
}

void Game::clickPole(int pole)
{
    const QRect r = Form1->findChild<TImage*>(QStringLiteral("Image%1").arg(pole))->geometry();
    // The pole picture found by its object name, clicked 5 px below its top and centred across.
    click(QPoint(r.center().x(), r.top() + 5));
}

void Game::typeIntoField(const QString& keys)
{
    // The field is focused first, so the keys go where the player's would.
    Form1->edtMaxnum->setFocus();
    QTest::keyClicks(Form1->edtMaxnum, keys);
}

void Game::pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    // Whichever widget has the focus receives the key, or the main window when none does.
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : Form1;
    QTest::keyClick(target, key, modifiers);
}

Report Game::restartWith(const QString& fieldText)
{
    Form1->edtMaxnum->setText(fieldText);
    // Any complaint about the field's text arrives as a box, which is recorded and closed.
    return closeReport([] { QTest::mouseClick(Form1->btnRestart, Qt::LeftButton); });
}

bool Game::startGame(int plates)
{
    const Report report = restartWith(QString::number(plates));
    // Passes only when no box was shown and the game then holds exactly that many plates.
    return QTest::qVerify(!report.shown, "startGame", qPrintable(report.text), __FILE__,
                          __LINE__) &&
           QTest::qCompare(PlateCount, plates, "PlateCount", "plates", __FILE__, __LINE__);
}

void Game::pressAutoSolve()
{
    click(Form1->btnAutoSolve->geometry().center());
}

void Game::tick()
{
    // Emits the timer's signal directly, so one replay step runs without waiting for real time.
    emit Form1->tmrReplaySteps->OnTimer(Form1->tmrReplaySteps);
}

int Game::tickToTheEnd(int limit)
{
    int ticks = 0;
    // Stops once the timer is disabled or after limit ticks; a result equal to limit means the
    // replay may still be running.
    for (; Form1->tmrReplaySteps->isEnabled() && ticks < limit; ++ticks)
        tick();
    return ticks;
}

} // namespace support
