// SPDX-FileCopyrightText: 2026 The ZarnTower developers
// SPDX-License-Identifier: MIT
// test_platform.cpp: the layer over Qt: integer conversion, the error report, picture loading,
// the built-in pole picture and its drawing, the timer, and the edit field's typed characters and
// pastes.
#include "support.h"

#include "platform/components/button.h"
#include "platform/components/convert.h"
#include "platform/components/edit.h"
#include "platform/components/exception.h"
#include "platform/components/timer.h"
#include "platform/picture/jpegreader.h"
#include "platform/picture/picture.h"

#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>

#include <jerror.h>

using support::closeReport;
using support::Game;
using support::jpegError;

namespace {

// The message of the error that action throws, or none when it throws nothing. Any other kind
// of error is caught too, so that it fails one check instead of ending the run.
std::optional<QString> errorOf(const std::function<void()>& action)
{
    // The Exception handler comes first, so an Exception is reported by its own message even if it
    // also derives from std::exception, because the first matching handler wins.
    try {
        action();
    } catch (const Exception& e) {
        return e.message();
    } catch (const std::exception& e) {
        // The "not an Exception" prefix keeps a wrong kind of error from matching any expected
        // message, while still showing what it said.
        return QStringLiteral("not an Exception: %1").arg(QString::fromUtf8(e.what()));
    }
    // An empty optional means the action returned normally; callers either require this with
    // QVERIFY2 or compare the optional against an expected message.
    return std::nullopt;
}

// The outcome of one decode: when reading throws, the image stays a null QImage, because the
// assignment in decode never happens.
struct Decoded {
    QImage image;
    std::optional<QString> error;
};

Decoded decode(const std::function<QImage()>& read)
{
    Decoded d;
    // d.image is assigned only when read returns, so on a throw the image stays null and only the
    // error holds the message.
    d.error = errorOf([&] { d.image = read(); });
    return d;
}

// Works for Qt resource paths such as ":/pole.bmp" as well as files on disk; qFatal ends the whole
// run instead of failing a single check.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    return file.readAll();
}

// QFile's WriteOnly truncates, so a shorter rewrite leaves no old tail behind. A write that stores
// fewer bytes than given is treated as failure just as a failed open is.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

// Encodes with Qt's own JPEG writer at quality 95 into memory, so the readers under test always
// decode bytes made outside them.
QByteArray jpegOf(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // "JPG" names the format explicitly, because a QBuffer has no file name for Qt to guess it
    // from.
    if (!image.save(&buffer, "JPG", 95))
        qFatal("Qt cannot write JPEG");
    return bytes;
}

// Two halves of clearly different colours, top and bottom or left and right, so that a swapped
// channel order or a flipped picture shows.
const QRgb First = qRgb(200, 40, 90);
const QRgb Second = qRgb(30, 160, 220);

// The split falls at the integer half: a width of 33 side by side gives columns 0 to 15 the first
// colour and 16 to 32 the second.
QImage halves(QSize size, bool sideBySide)
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            const bool first = sideBySide ? x < size.width() / 2 : y < size.height() / 2;
            image.setPixel(x, y, first ? First : Second);
        }
    return image;
}

// Each of the three channels must lie within tolerance on its own; for example (200, 40, 90)
// against (210, 30, 100) differs by 10 in each and counts as near.
bool near(QRgb a, QRgb b, int tolerance = 24)
{
    return qAbs(qRed(a) - qRed(b)) <= tolerance && qAbs(qGreen(a) - qGreen(b)) <= tolerance &&
           qAbs(qBlue(a) - qBlue(b)) <= tolerance;
}

// Used only in failure messages, so a wrong colour is shown as its three channel values.
QString describe(QRgb c)
{
    return QStringLiteral("(%1, %2, %3)").arg(qRed(c)).arg(qGreen(c)).arg(qBlue(c));
}

// Little-endian fields of a BMP file.
quint32 field(const QByteArray& bytes, int offset, int size)
{
    // Builds the value from the highest byte down, shifting in one byte at a time: the bytes 3E 00
    // 00 00 at an offset give 62.
    quint32 value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = value << 8 | quint8(bytes[offset + i]);
    return value;
}

// The pole picture as it must be, row 0 at the top: the pole above the base.
bool poleIsBlackAt(int column, int row)
{
    // Rows 227 to 239, 13 of them, are the base across the full width of 240; above them only
    // columns 114 to 127, 14 of them, are the pole.
    return row >= 227 || (column >= 114 && column <= 127);
}

// Runs the working directory elsewhere for as long as it lives.
class WorkingDirectory {
public:
    // The old directory is saved before the change, so the destructor can go back to it.
    explicit WorkingDirectory(const QString& path) : old_(QDir::currentPath())
    {
        QDir::setCurrent(path);
    }
    // Restoring in the destructor also covers a failed QCOMPARE that returns early from the test.
    ~WorkingDirectory() { QDir::setCurrent(old_); }
    // Copying is deleted so that exactly one object restores the saved directory.
    WorkingDirectory(const WorkingDirectory&) = delete;
    WorkingDirectory& operator=(const WorkingDirectory&) = delete;

private:
    QString old_;
};

// Clearing first counts only the ticks that arrive during this wait; qWait runs the event loop, so
// the timer can actually fire.
int ticksWithin(QSignalSpy& spy, int milliseconds)
{
    spy.clear();
    QTest::qWait(milliseconds);
    return int(spy.count());
}

} // namespace

// Each private slot is a Qt Test function; a slot with the _data suffix supplies the rows that its
// namesake runs once each through QFETCH.
class TestPlatform : public QObject {
    Q_OBJECT
private slots:
    // ---- text to integer

    void integerTextIsConverted_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("value");
        QTest::newRow("plain") << "5" << 5;
        QTest::newRow("zero") << "0" << 0;
        QTest::newRow("leading zeros") << "05" << 5;
        QTest::newRow("leading blanks") << "   12" << 12;
        QTest::newRow("blanks then sign") << "  -7" << -7;
        QTest::newRow("plus") << "+5" << 5;
        QTest::newRow("minus") << "-5" << -5;
        QTest::newRow("minus zero") << "-0" << 0;
        QTest::newRow("dollar hex lower") << "$1f" << 31;
        QTest::newRow("x hex") << "x1F" << 31;
        QTest::newRow("X hex") << "X0b" << 11;
        QTest::newRow("0x hex") << "0x0B" << 11;
        QTest::newRow("0X hex") << "0X10" << 16;
        // Hex is read as a 32-bit pattern, so eight F digits give -1, while the decimal 2147483648
        // is rejected as out of range.
        QTest::newRow("hex is a bit pattern") << "$FFFFFFFF" << -1;
        QTest::newRow("hex high bit") << "$80000000" << INT32_MIN;
        // Nine digits are accepted here because the leading zeros add no bits beyond 32.
        QTest::newRow("hex leading zeros beyond 8 digits") << "$000000001" << 1;
        QTest::newRow("dollar hex upper") << "$A" << 10;
        QTest::newRow("hex digit 9") << "$19" << 25;
        QTest::newRow("0x hex with leading zero") << "0x0C" << 12;
        QTest::newRow("leading zero before two digits") << "011" << 11;
        QTest::newRow("digit 9 last") << "19" << 19;
        QTest::newRow("digit 9 twice") << "99" << 99;
        // Both ends of the 32-bit range must convert exactly; the rejected rows check one step
        // beyond each.
        QTest::newRow("largest") << "2147483647" << INT32_MAX;
        QTest::newRow("smallest") << "-2147483648" << INT32_MIN;
    }
    void integerTextIsConverted()
    {
        QFETCH(QString, text);
        QFETCH(int, value);
        // result starts at 0, but a throw is caught first by the QVERIFY2 on the error, which
        // prints the message.
        std::int32_t result = 0;
        const auto error = errorOf([&] { result = StrToInt(text); });
        QVERIFY2(!error, qPrintable(error.value_or(QString())));
        QCOMPARE(result, value);
    }

    void textThatIsNoIntegerIsRejectedWithItsMessage_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("one above the largest") << "2147483648";
        QTest::newRow("one below the smallest") << "-2147483649";
        QTest::newRow("far too large") << "99999999999999999999";
        // Nine hex digits with a non-zero first digit need 33 bits, so this is refused even though
        // the hex form is otherwise read as a bit pattern.
        QTest::newRow("hex beyond 32 bits") << "$100000000";
        QTest::newRow("empty") << "";
        QTest::newRow("blank only") << " ";
        QTest::newRow("trailing blank") << "5 ";
        QTest::newRow("inner blank") << "1 2";
        QTest::newRow("exponent") << "1e3";
        QTest::newRow("letters") << "abc";
        QTest::newRow("dollar alone") << "$";
        QTest::newRow("0x alone") << "0x";
        QTest::newRow("x alone") << "x";
        QTest::newRow("minus alone") << "-";
        QTest::newRow("plus alone") << "+";
        QTest::newRow("blank after sign") << "- 5";
        // Digits outside ASCII 0 to 9 are refused, even though Unicode classes them as digits.
        QTest::newRow("arabic-indic digit") << QStringLiteral("\u0663");
        QTest::newRow("fullwidth digit") << QStringLiteral("\uFF13");
        QTest::newRow("devanagari digit") << QStringLiteral("\u096D");
        // A very long run of digits must end in the same message as any other overflow.
        QTest::newRow("10,000 digits") << QString(10000, u'7');
        // The NUL sits between two digits, so the text cannot be accepted by stopping at it.
        QTest::newRow("with a NUL") << QStringLiteral("3") + QChar(u'\0') + QStringLiteral("4");
        QTest::newRow("non-hex digit") << "$1g";
        QTest::newRow("leading tab") << "\t5";
        QTest::newRow("decimal point") << "3.0";
        // ':' directly follows '9' in ASCII, so this row catches a digit range that ends one
        // character too late.
        QTest::newRow("colon, the character after 9") << "1:";
        QTest::newRow("colon after a hex digit") << "$1:";
    }
    void textThatIsNoIntegerIsRejectedWithItsMessage()
    {
        QFETCH(QString, text);
        const auto error = errorOf([&] { StrToInt(text); });
        QVERIFY2(error, "converted");
        // The message quotes the text exactly as passed; the empty row expects "'' is not a valid
        // integer value".
        QCOMPARE(*error, QStringLiteral("'%1' is not a valid integer value").arg(text));
    }

    // ---- the standard error report

    void reportEndsInFullStopOnlyAfterCharactersAboveIt_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        QTest::newRow("letter") << "Cannot open file Zarn.jpg"
                                << "Cannot open file Zarn.jpg.";
        QTest::newRow("digit") << "Error 7"
                               << "Error 7.";
        // The rows bracket the rule: '/' and ':' gain a full stop, while '.', '-', ',' and ')'
        // just below them, the quotes, '!' and a blank do not.
        QTest::newRow("colon sorts above") << "Reason:"
                                           << "Reason:.";
        QTest::newRow("slash sorts above") << "a/"
                                           << "a/.";
        // A non-ASCII last letter counts as a character above the threshold and gains the stop.
        QTest::newRow("non-ASCII letter")
            << QStringLiteral("caf\u00e9") << QStringLiteral("caf\u00e9.");
        QTest::newRow("full stop") << "Done."
                                   << "Done.";
        QTest::newRow("exclamation") << "Stop!"
                                     << "Stop!";
        QTest::newRow("apostrophe") << "'x' is bad'"
                                    << "'x' is bad'";
        QTest::newRow("double quote") << "\"quoted\""
                                      << "\"quoted\"";
        QTest::newRow("hyphen") << "a-"
                                << "a-";
        QTest::newRow("comma") << "a,"
                               << "a,";
        QTest::newRow("closing parenthesis sorts below") << "(.xyz)"
                                                         << "(.xyz)";
        QTest::newRow("blank") << "a "
                               << "a ";
        // An empty message stays empty rather than becoming a lone full stop.
        QTest::newRow("empty") << ""
                               << "";
    }
    void reportEndsInFullStopOnlyAfterCharactersAboveIt()
    {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        // reportText is called directly, so the rule is checked without showing any box.
        QCOMPARE(TApplication::reportText(message), shown);
    }

    void errorLeavingHandlerIsShownInTheStandardBox_data()
    {
        QTest::addColumn<std::function<void()>>("handler");
        QTest::addColumn<QString>("text");
        QTest::newRow("framework error")
            << std::function<void()>([] { throw Exception("Cannot open file Zarn.jpg"); })
            << "Cannot open file Zarn.jpg.";
        // A std::exception's what() is reported under the same full-stop rule as the framework's
        // own Exception.
        QTest::newRow("standard exception")
            << std::function<void()>([] { throw std::runtime_error("disk full"); }) << "disk full.";
        QTest::newRow("message already ending")
            << std::function<void()>([] { throw Exception("Stop!"); }) << "Stop!";
    }
    void errorLeavingHandlerIsShownInTheStandardBox()
    {
        QFETCH(std::function<void()>, handler);
        QFETCH(QString, text);
        // completed starts true, so the check below proves that guard returned false for a handler
        // that threw.
        bool completed = true;
        // closeReport runs the lambda and captures whatever report box appears, giving its title,
        // icon, buttons and text for the checks below.
        const auto report = closeReport([&] { completed = Application->guard(handler); });
        QVERIFY(!completed);
        QVERIFY(report.shown);
        QCOMPARE(report.title, QStringLiteral("Hanoi's Tower Zarn"));
        QCOMPARE(report.icon, QMessageBox::Critical);
        // Exactly one Ok button: the report offers no choice.
        QCOMPARE(report.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QCOMPARE(report.text, text);
    }

    void handlerThatEndsNormallyShowsNoBox()
    {
        // Both flags start false, so their final values show that the handler ran and that guard
        // returned true.
        bool ran = false;
        bool completed = false;
        const auto report =
            closeReport([&] { completed = Application->guard([&] { ran = true; }); });
        QVERIFY(ran);
        QVERIFY(completed);
        QVERIFY(!report.shown);
    }

    void errorInBoundHandlerDoesNotEscapeTheSignal()
    {
        TImage image;
        QObject* sender = nullptr;
        // One handler takes what the signal carries, the other ignores it.
        bindEvent(&image, &TImage::OnClick, &image, [&](QObject* s) {
            sender = s;
            throw std::runtime_error("disk full");
        });
        int plainCalls = 0;
        // A handler with no parameters is bound to the same signal, so both forms of bindEvent are
        // covered.
        bindEvent(&image, &TImage::OnClick, &image, [&] {
            ++plainCalls;
            throw Exception("Bitmap image is not valid");
        });

        QStringList texts;
        bool emitReturned = false;
        // Each report is a box of its own, read and closed in turn.
        QTimer reader;
        reader.setInterval(10);
        connect(&reader, &QTimer::timeout, this, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                texts << box->text();
                box->button(QMessageBox::Ok)->click();
            }
        });
        reader.start();
        // Both handlers throw; emitReturned becomes true only if neither error leaves the emit.
        emit image.OnClick(&image);
        emitReturned = true;
        reader.stop();

        QVERIFY(emitReturned);
        QCOMPARE(sender, &image);
        QCOMPARE(plainCalls, 1);
        // The texts arrive in connection order, each ending in a full stop under the report rule.
        QCOMPARE(texts, QStringList({"disk full.", "Bitmap image is not valid."}));
    }

    // ---- loading a picture

    void missingFileIsNamedAsPassed_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("bare name") << "Zarn.jpg";
        QTest::newRow("relative path") << "sub/Zarn.jpg";
        // The name is quoted unchanged, upper-case extension and all, and a missing file is
        // reported as missing.
        QTest::newRow("other extension case") << "Zarn.JPEG";
    }
    void missingFileIsNamedAsPassed()
    {
        QFETCH(QString, name);
        QTemporaryDir dir;
        // The empty temporary directory is made the working directory, so every relative name is
        // missing and must be quoted as passed rather than made absolute.
        WorkingDirectory inside(dir.path());
        QCOMPARE(errorOf([&] { LoadPicture(name); }),
                 QStringLiteral("Cannot open file %1").arg(name));
    }

    void directoryIsNotOpened()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("x.jpg");
        // A directory bearing a picture's name exists, yet it must give the same message as a
        // missing file.
        QVERIFY(QDir().mkdir(path));
        QCOMPARE(errorOf([&] { LoadPicture(path); }),
                 QStringLiteral("Cannot open file %1").arg(path));
    }

    // A file whose directory entry says it is larger than 256 MiB is refused before it is even
    // opened; one of 256 MiB is opened, and here stopped there by the hook. Sparse files.
    void fileListedAbove256MiBIsNotOpened_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("opened");
        // 256 shifted left by 20 is 268435456 bytes, exactly 256 MiB, which is still allowed.
        QTest::newRow("256 MiB") << (qint64(256) << 20) << true;
        QTest::newRow("256 MiB and one byte") << (qint64(256) << 20) + 1 << false;
        QTest::newRow("1 TiB") << (qint64(1) << 40) << false;
    }
    void fileListedAbove256MiBIsNotOpened()
    {
        QFETCH(qint64, size);
        QFETCH(bool, opened);
        QTemporaryDir dir;
        const QString path = dir.filePath("Zarn.jpg");
        writeFile(path, QByteArray());
        // The file is written empty and then resized, so it claims the size without holding that
        // much data.
        QVERIFY(QFile::resize(path, size));
        // The hook throws "opened", which marks that the size check let the file through to being
        // opened.
        PictureFileOpened = [](const QString&) { throw Exception(QStringLiteral("opened")); };
        // The guard clears the hook even when a check fails early, so later loads in the run are
        // not stopped by it.
        const auto unhook = qScopeGuard([] { PictureFileOpened = nullptr; });
        // value_or makes a load that throws nothing show up as "no error" in the comparison.
        QCOMPARE(errorOf([&] { LoadPicture(path); }).value_or(QStringLiteral("no error")),
                 opened ? QStringLiteral("opened")
                        : QStringLiteral("File %1 is larger than 256 MiB").arg(path));
    }

    void fileThatIsNoJpegFailsWithLibraryNumber_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("error");
        // The bitmap lacks the JPEG start marker FF D8, so libjpeg reports a missing start of
        // image.
        QTest::newRow("bitmap") << readAll(":/pole.bmp") << jpegError(JERR_NO_SOI);
        QTest::newRow("text") << QByteArray("This is no picture\n") << jpegError(JERR_NO_SOI);
        // FF followed by 00 is not FF D8, so this fails as a missing start marker, not as an empty
        // file.
        QTest::newRow("one byte of the marker")
            << QByteArray("\xFF\x00", 2) << jpegError(JERR_NO_SOI);
        // An empty file fails with a different number from text, as libjpeg finds no input at all.
        QTest::newRow("empty") << QByteArray() << jpegError(JERR_INPUT_EMPTY);
        // With the start marker alone libjpeg reaches the end before any frame, giving its
        // no-image error.
        QTest::newRow("start marker only") << QByteArray("\xFF\xD8", 2) << jpegError(JERR_NO_IMAGE);
    }
    void fileThatIsNoJpegFailsWithLibraryNumber()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, error);
        QTemporaryDir dir;
        const QString path = dir.filePath("x.jpg");
        writeFile(path, bytes);
        QCOMPARE(errorOf([&] { LoadPicture(path); }), error);
    }

    // The picture is shared between loads only while the file holds the same bytes, and only
    // while sharing is on, as it is for the plates. Bytes of the same size are compared, and the
    // file is read again from its start.
    void rewrittenPictureFileIsDecodedAgain_data()
    {
        QTest::addColumn<bool>("shared");
        QTest::newRow("each load alone") << false;
        QTest::newRow("loads shared") << true;
    }
    void rewrittenPictureFileIsDecodedAgain()
    {
        QFETCH(bool, shared);
        // The PictureSharing object is constructed only in the shared row and lives until the
        // function returns, so that row's loads run with sharing on.
        std::optional<PictureSharing> sharing;
        if (shared)
            sharing.emplace();
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Zarn.jpg"));
        QImage first(16, 8, QImage::Format_RGB32), second(16, 8, QImage::Format_RGB32);
        first.fill(First);
        second.fill(Second);
        // libjpeg reads no further than the end marker: zeros after it make the sizes equal.
        QByteArray firstBytes = jpegOf(first), secondBytes = jpegOf(second);
        // Both encodings are padded to the same length, so they differ only in their bytes and a
        // check on size alone cannot tell them apart.
        const qsizetype size = std::max(firstBytes.size(), secondBytes.size());
        firstBytes.append(size - firstBytes.size(), '\0');
        secondBytes.append(size - secondBytes.size(), '\0');
        // What is wrong with the picture loaded, or an empty text.
        const auto notShowing = [&](QRgb expected) {
            const Decoded d = decode([&] { return LoadPicture(path); });
            if (d.error)
                return *d.error;
            const QRgb shown = d.image.pixel(8, 4);
            return near(shown, expected) ? QString()
                                         : describe(shown) + QStringLiteral(" shown instead of ") +
                                               describe(expected);
        };

        writeFile(path, firstBytes);
        const QImage once = LoadPicture(path);
        // Equal pixel buffers mean the second load reused the first decode, which is expected only
        // with sharing on.
        QCOMPARE(LoadPicture(path).constBits() == once.constBits(), shared);
        QString wrong = notShowing(First);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
        // The same size with other bytes must decode afresh and show the second colour, in both
        // rows.
        writeFile(path, secondBytes);
        wrong = notShowing(Second);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));

        // Bytes that are no picture must fail again rather than return the earlier decode.
        writeFile(path, QByteArray("no longer a picture"));
        QCOMPARE(errorOf([&] { LoadPicture(path); }), jpegError(JERR_NO_SOI));
        // Once the file is removed, the missing-file message comes back instead of any shared
        // picture.
        QFile::remove(path);
        QCOMPARE(errorOf([&] { LoadPicture(path); }), QStringLiteral("Cannot open file ") + path);
    }

    void jpegScaledDownStillCoversTheSizeAsked_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QSize>("fit");
        QTest::addColumn<QSize>("decoded");
        // libjpeg scales by eighths; one eighth of 800 by 600 is 100 by 75, which already covers
        // 100 by 30.
        QTest::newRow("an eighth covers") << QSize(800, 600) << QSize(100, 30) << QSize(100, 75);
        // A width of 253 needs three eighths: one eighth gives 100 and two eighths give 200, both
        // too narrow, while three give 300 by 225.
        QTest::newRow("widest plate") << QSize(800, 600) << QSize(253, 30) << QSize(300, 225);
        // Even at full size the width of 40 is below 253, so no eighth can cover the fit and the
        // picture is not scaled.
        QTest::newRow("tall picture, wide fit")
            << QSize(40, 800) << QSize(253, 30) << QSize(40, 800);
        QTest::newRow("wide picture, its height decides")
            << QSize(2400, 100) << QSize(253, 30) << QSize(900, 38);
        // A picture smaller than the fit is never scaled up.
        QTest::newRow("smaller than asked") << QSize(50, 20) << QSize(253, 30) << QSize(50, 20);
        // An empty QSize asks for no fit, so the picture decodes at its own size.
        QTest::newRow("no fit") << QSize(800, 600) << QSize() << QSize(800, 600);
    }
    void jpegScaledDownStillCoversTheSizeAsked()
    {
        QFETCH(QSize, size);
        QFETCH(QSize, fit);
        QFETCH(QSize, decoded);
        QImage picture(size, QImage::Format_RGB32);
        picture.fill(First);
        const QImage read = ReadJpeg(jpegOf(picture), fit);
        QCOMPARE(read.size(), decoded);
        // The centre of the decoded picture must keep the fill colour after scaling.
        QVERIFY(near(read.pixel(decoded.width() / 2, decoded.height() / 2), First));
    }

    // A small file may claim a huge picture; past a bound it is refused before decoding. The
    // bound itself is taken. decoded: empty when refused.
    void jpegBeyondThePixelLimitIsRefused_data()
    {
        QTest::addColumn<bool>("progressive");
        QTest::addColumn<QSize>("fit");
        QTest::addColumn<qint64>("maxPixels");
        QTest::addColumn<qint64>("maxBufferedPixels");
        QTest::addColumn<QSize>("decoded");
        // The test picture holds 100 times 100, that is 10000 pixels; plenty is far above it.
        const qint64 all = 100 * 100, plenty = 1'000'000;
        QTest::newRow("one pixel over") << false << QSize() << all - 1 << plenty << QSize();
        QTest::newRow("exactly the bound") << false << QSize() << all << plenty << QSize(100, 100);
        // Scaled by four eighths to 50 by 50, only 2500 pixels are decoded, so the bound of 9999
        // applies to the decoded size and not the file's.
        QTest::newRow("scaled down within the bound")
            << false << QSize(50, 50) << all - 1 << plenty << QSize(50, 50);
        // The progressive rows go through maxBufferedPixels instead, with maxPixels set high so
        // that it cannot decide.
        QTest::newRow("held whole, one pixel over")
            << true << QSize() << plenty << all - 1 << QSize();
        QTest::newRow("held whole, exactly the bound")
            << true << QSize() << plenty << all << QSize(100, 100);
    }
    void jpegBeyondThePixelLimitIsRefused()
    {
        QFETCH(bool, progressive);
        QFETCH(QSize, fit);
        QFETCH(qint64, maxPixels);
        QFETCH(qint64, maxBufferedPixels);
        QFETCH(QSize, decoded);
        // The row callback fills 300 bytes, 100 pixels of three channels each, with 128 for a flat
        // grey.
        const QByteArray jpeg = support::writeJpeg(
            QSize(100, 100), [](int, unsigned char* rgb) { std::fill_n(rgb, 300, 128); },
            {.progressive = progressive});
        JpegLimits limits;
        limits.maxPixels = maxPixels;
        limits.maxBufferedPixels = maxBufferedPixels;
        const Decoded d = decode([&] { return ReadJpeg(jpeg, fit, limits); });
        if (decoded.isEmpty()) {
            // A refused size surfaces as libjpeg's too-big error number.
            QCOMPARE(d.error, jpegError(JERR_IMAGE_TOO_BIG));
        } else {
            QVERIFY2(!d.error, qPrintable(d.error.value_or(QString())));
            QCOMPARE(d.image.size(), decoded);
        }
    }

    // Every cut either decodes to the full size or fails with libjpeg's number, and so does every
    // damaged byte, though a damaged size field may give another size; nothing may crash.
    void damagedJpegDecodesOrFails()
    {
        const QByteArray good = jpegOf(halves(QSize(24, 16), false));
        // The whole message must be libjpeg's number form, so no other error text or crash report
        // can pass.
        const QRegularExpression libraryError(QStringLiteral("^JPEG error #[1-9][0-9]*$"));
        int failures = 0;
        // Cuts must keep 24 by 16 when they decode; flipped bytes may alter a size field, so only
        // a non-null image is required then.
        auto check = [&](const QByteArray& bytes, const QString& what, bool sizeKept) {
            const Decoded d = decode([&] { return ReadJpeg(bytes); });
            if (d.error) {
                ++failures;
                QVERIFY2(libraryError.match(*d.error).hasMatch(),
                         qPrintable(what + ": " + *d.error));
            } else if (sizeKept) {
                QCOMPARE(d.image.size(), QSize(24, 16));
            } else {
                QVERIFY2(!d.image.isNull(), qPrintable(what));
            }
        };
        // Every prefix from zero bytes up to one byte short of the whole file is tried.
        for (qsizetype length = 0; length < good.size(); ++length) {
            check(good.left(length), QStringLiteral("cut at %1").arg(length), true);
            // A failed check inside the lambda returns only from the lambda, so the test stops
            // here to report the first failure alone.
            if (QTest::currentTestFailed())
                return;
        }
        // Cuts inside the header cannot decode.
        QVERIFY(failures > 0);
        // Starting at index 2 keeps the start marker whole, so each damaged file still reaches the
        // decoder proper.
        for (qsizetype i = 2; i < good.size(); ++i) {
            QByteArray bytes = good;
            // XOR with a non-zero value always changes the byte.
            bytes[i] = char(bytes[i] ^ 0x5A);
            check(bytes, QStringLiteral("byte %1 damaged").arg(i), false);
            if (QTest::currentTestFailed())
                return;
        }
    }

    void truncatedJpegFileDecodesOrFails()
    {
        const QByteArray good = jpegOf(halves(QSize(64, 48), true));
        QTemporaryDir dir;
        const QString path = dir.filePath("Zarn.jpg");
        writeFile(path, good.left(good.size() / 2));
        const Decoded d = decode([&] { return LoadPicture(path); });
        // Half the data is gone, so either libjpeg's error is reported or the picture comes back
        // at its full size.
        if (d.error)
            QVERIFY2(d.error->startsWith("JPEG error #"), qPrintable(*d.error));
        else
            QCOMPARE(d.image.size(), QSize(64, 48));
    }

    void jpegOfAnyProportionsDecodesToItsSizeAndColours_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("sideBySide");
        // Seven rows or columns are fewer than one eight-pixel block, so the edge blocks are
        // partial.
        QTest::newRow("tall and narrow") << QSize(7, 300) << false;
        QTest::newRow("wide and flat") << QSize(300, 7) << true;
        QTest::newRow("square") << QSize(64, 64) << false;
        // Neither 33 nor 17 is a multiple of 8, so both edges end in partial blocks.
        QTest::newRow("odd size") << QSize(33, 17) << true;
    }
    void jpegOfAnyProportionsDecodesToItsSizeAndColours()
    {
        QFETCH(QSize, size);
        QFETCH(bool, sideBySide);
        QTemporaryDir dir;
        const QString path = dir.filePath("Zarn.jpg");
        writeFile(path, jpegOf(halves(size, sideBySide)));
        const Decoded d = decode([&] { return LoadPicture(path); });
        QVERIFY2(!d.error, qPrintable(d.error.value_or(QString())));
        const QImage& image = d.image;
        QCOMPARE(image.size(), size);
        // Away from the edge between the halves, where the compression blurs.
        const QPoint first =
            sideBySide ? QPoint(1, size.height() / 2) : QPoint(size.width() / 2, 1);
        const QPoint second = sideBySide ? QPoint(size.width() - 2, size.height() / 2)
                                         : QPoint(size.width() / 2, size.height() - 2);
        QVERIFY2(near(image.pixel(first), First), qPrintable(describe(image.pixel(first))));
        QVERIFY2(near(image.pixel(second), Second), qPrintable(describe(image.pixel(second))));
    }

    void singlePixelJpegDecodes()
    {
        QImage one(1, 1, QImage::Format_RGB32);
        one.fill(First);
        const Decoded d = decode([&] { return ReadJpeg(jpegOf(one)); });
        QVERIFY2(!d.error, qPrintable(d.error.value_or(QString())));
        const QImage& image = d.image;
        QCOMPARE(image.size(), QSize(1, 1));
        QVERIFY2(near(image.pixel(0, 0), First), qPrintable(describe(image.pixel(0, 0))));
    }

    void greyscaleJpegDecodesToGrey()
    {
        // A Format_Grayscale8 image makes Qt write a JPEG with a single colour component.
        QImage grey(40, 20, QImage::Format_Grayscale8);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 40; ++x)
                grey.setPixel(x, y, x < 20 ? qRgb(50, 50, 50) : qRgb(210, 210, 210));
        const QByteArray bytes = jpegOf(grey);
        // The file really has one colour component: the frame header after the SOF0 marker.
        const qsizetype sof = bytes.indexOf(QByteArray("\xFF\xC0", 2));
        QVERIFY(sof > 0);
        QCOMPARE(int(quint8(bytes[sof + 9])), 1);

        const Decoded d = decode([&] { return ReadJpeg(bytes); });
        QVERIFY2(!d.error, qPrintable(d.error.value_or(QString())));
        const QImage& image = d.image;
        QCOMPARE(image.size(), QSize(40, 20));
        for (const QPoint p : {QPoint(2, 10), QPoint(37, 10)}) {
            const QRgb c = image.pixel(p);
            // All three channels equal means the single component is spread to grey rather than
            // read as colour.
            QCOMPARE(qRed(c), qGreen(c));
            QCOMPARE(qGreen(c), qBlue(c));
            // A tighter tolerance of 8 applies, since grey levels lose less in compression than
            // colour does.
            QVERIFY2(near(c, p.x() < 20 ? qRgb(50, 50, 50) : qRgb(210, 210, 210), 8),
                     qPrintable(describe(c)));
        }
    }

    // A bitmap under a JPEG name fails in the JPEG reader, so the name alone picks it.
    void jpegExtensionInAnyCaseChoosesJpegReader_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("jpg") << "x.jpg";
        QTest::newRow("jpeg") << "x.jpeg";
        QTest::newRow("JPG") << "x.JPG";
        QTest::newRow("JPEG") << "x.JPEG";
        QTest::newRow("mixed case") << "x.JpG";
    }
    void jpegExtensionInAnyCaseChoosesJpegReader()
    {
        QFETCH(QString, name);
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        // Under each spelling of the extension a real JPEG first decodes to its 10 by 10 size.
        writeFile(path, jpegOf(halves(QSize(10, 10), true)));
        const Decoded d = decode([&] { return LoadPicture(path); });
        QVERIFY2(!d.error, qPrintable(d.error.value_or(QString())));
        QCOMPARE(d.image.size(), QSize(10, 10));
        // The same name holding bitmap bytes must then fail with the JPEG reader's no-start error,
        // showing the name picked the reader, not the contents.
        writeFile(path, readAll(":/pole.bmp"));
        QCOMPARE(errorOf([&] { LoadPicture(path); }), jpegError(JERR_NO_SOI));
    }

    void unknownExtensionIsNamed_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("error");
        QTest::newRow("xyz") << "x.xyz"
                             << "Unknown picture file extension (.xyz)";
        // Only the part after the last dot counts, so ".jpg" in the middle of the name does not
        // make it a JPEG.
        QTest::newRow("only the last part counts") << "Zarn.jpg.bak"
                                                   << "Unknown picture file extension (.bak)";
        // A name with no dot gives an empty extension between the parentheses.
        QTest::newRow("none") << "Zarn"
                              << "Unknown picture file extension (.)";
    }
    void unknownExtensionIsNamed()
    {
        QFETCH(QString, name);
        QFETCH(QString, error);
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        // Valid JPEG contents do not help: an unknown extension is refused whatever the file
        // holds.
        writeFile(path, jpegOf(halves(QSize(10, 10), true)));
        QCOMPARE(errorOf([&] { LoadPicture(path); }), error);
    }

    // ---- the built-in pole picture

    void poleBitmapHeaderIsExact_data()
    {
        QTest::addColumn<int>("offset");
        QTest::addColumn<int>("size");
        QTest::addColumn<uint>("value");
        // << binds tighter than |, so this is 'B' plus 'M' shifted up by a byte, the little-endian
        // reading of the two signature bytes.
        QTest::newRow("signature") << 0 << 2 << uint('B' | 'M' << 8);
        // 7742 is the 62 bytes of headers and palette plus the 7680 bytes of pixels.
        QTest::newRow("file size") << 2 << 4 << 7742u;
        QTest::newRow("reserved") << 6 << 4 << 0u;
        QTest::newRow("pixel offset") << 10 << 4 << 62u;
        QTest::newRow("info header size") << 14 << 4 << 40u;
        QTest::newRow("width") << 18 << 4 << 240u;
        // A positive height in a BMP means the rows are stored from the bottom up.
        QTest::newRow("height, bottom-up") << 22 << 4 << 240u;
        QTest::newRow("planes") << 26 << 2 << 1u;
        QTest::newRow("bits per pixel") << 28 << 2 << 1u;
        QTest::newRow("no compression") << 30 << 4 << 0u;
        // Each row of 240 one-bit pixels takes 30 bytes, padded to a multiple of four as 32; 240
        // rows of 32 bytes give 7680.
        QTest::newRow("image size") << 34 << 4 << 7680u;
        QTest::newRow("horizontal resolution") << 38 << 4 << 0u;
        QTest::newRow("vertical resolution") << 42 << 4 << 0u;
        QTest::newRow("colours used") << 46 << 4 << 2u;
        // The palette starts at 54, after the 14-byte file header and the 40-byte info header;
        // entries are four bytes apart, and only their three colour bytes are read.
        QTest::newRow("colour 0 is black") << 54 << 3 << 0x000000u;
        QTest::newRow("colour 1 is white") << 58 << 3 << 0xFFFFFFu;
    }
    void poleBitmapHeaderIsExact()
    {
        QFETCH(int, offset);
        QFETCH(int, size);
        QFETCH(uint, value);
        const QByteArray bytes = readAll(":/pole.bmp");
        // The size is checked first, so no field read runs past the end of the data.
        QCOMPARE(bytes.size(), 7742);
        QCOMPARE(field(bytes, offset, size), quint32(value));
    }

    void builtInPoleIsTheShippedFile()
    {
        // The resource compiled into the program must match, byte for byte, the file in the source
        // tree.
        QCOMPARE(readAll(":/pole.bmp"), readAll(ZARN_SOURCE_DIR "/resources/pole.bmp"));
    }

    void polePictureIsPoleOnBaseAndNothingElse()
    {
        const QByteArray bytes = readAll(":/pole.bmp");
        QCOMPARE(bytes.size(), 62 + 240 * 32);
        int black = 0;
        for (int row = 0; row < 240; ++row) {
            // Stored bottom-up, 32 bytes a row, the leftmost pixel in the highest bit.
            const int line = 62 + (239 - row) * 32;
            for (int column = 0; column < 240; ++column) {
                // A set bit is palette entry 1, white: column 10 lies in byte 1 of its row and is
                // shifted down by 7 - 2 = 5.
                const bool white = quint8(bytes[line + column / 8]) >> (7 - column % 8) & 1;
                // A white pixel where the pole should be black, or a black one where it should
                // not, is a mismatch.
                if (white == poleIsBlackAt(column, row))
                    QFAIL(qPrintable(QStringLiteral("row %1, column %2 is %3")
                                         .arg(row)
                                         .arg(column)
                                         .arg(white ? "white" : "black")));
                black += white ? 0 : 1;
            }
        }
        // 227 rows of 14 pole pixels give 3178 and 13 full rows of 240 give 3120, so 6298 black
        // pixels in all.
        QCOMPARE(black, 227 * 14 + 13 * 240);
    }

    // ---- drawing pictures

    // Black exactly where the stretched pole and base lie, give or take a pixel at their edges,
    // and the window's own colour everywhere else: no white, no blend of the two.
    void poleImagesShowPoleAndBaseOverTheWindowColour()
    {
        Game game;
        QVERIFY(!game.startReport().shown);
        TForm1* f = game.form();
        const QRgb background = f->palette().color(QPalette::Window).rgb();
        // If the window colour were black or white, a pixel left undrawn could not be told from
        // one drawn in the picture's own colours.
        QVERIFY2(background != qRgb(255, 255, 255) && background != qRgb(0, 0, 0),
                 "the window colour cannot tell see-through from drawn");
        const QImage window = f->grab().toImage().convertToFormat(QImage::Format_RGB32);

        for (TImage* pole : {f->Image1, f->Image2, f->Image3}) {
            // The 240 by 240 picture is stretched to 265 by 377, so the edges below are scaled
            // from it.
            QCOMPARE(pole->size(), QSize(265, 377));
            const QImage alone = pole->grab().toImage().convertToFormat(QImage::Format_RGB32);
            for (int y = 0; y < 377; ++y) {
                for (int x = 0; x < 265; ++x) {
                    const QPoint at = pole->pos() + QPoint(x, y);
                    bool underPlate = false;
                    // A point covered by a visible plate is still checked in the pole's own grab,
                    // but not in the window's.
                    for (int k = 1; k <= MaxPlates; ++k)
                        underPlate |=
                            PlateImages[k]->isVisible() && PlateImages[k]->geometry().contains(at);
                    // Columns 114 and 128 of the picture scale by 265/240 to 125.9 and 141.3, so
                    // the pole's edges fall on columns 125, 126, 141 and 142.
                    const bool poleEdge = x == 125 || x == 126 || x == 141 || x == 142;
                    // Row 227 scales by 377/240 to 356.6, so the top of the base falls on rows 356
                    // and 357.
                    const bool baseEdge = y == 356 || y == 357;
                    const bool black = y >= 358 || (y <= 355 && x >= 127 && x <= 140);
                    const bool either = baseEdge || (y <= 357 && poleEdge);
                    auto check = [&](QRgb c, const char* seen) {
                        // At an edge either black or the window colour is allowed; anywhere else
                        // only the expected one. White or any blend always fails.
                        const bool ok = either ? c == qRgb(0, 0, 0) || c == background
                                               : c == (black ? qRgb(0, 0, 0) : background);
                        if (!ok)
                            QFAIL(qPrintable(QStringLiteral("%1 %2 at %3, %4 is %5")
                                                 .arg(pole->objectName(), seen)
                                                 .arg(x)
                                                 .arg(y)
                                                 .arg(describe(c))));
                    };
                    check(alone.pixel(x, y), "alone");
                    if (!underPlate)
                        check(window.pixel(at), "in the window");
                    // A failure inside check returns only from that lambda, so the loops stop here
                    // after the first wrong pixel.
                    if (QTest::currentTestFailed())
                        return;
                }
            }
        }
    }

    void transparentColourIsWhiteForTwoColoursElseBottomLeft()
    {
        TImage image;
        // With no picture set, the transparent colour defaults to white.
        QCOMPARE(image.transparentColor(), qRgb(255, 255, 255));

        QImage mono(8, 8, QImage::Format_Mono);
        // A two-colour picture uses white as its transparent colour, even though none of its
        // pixels is white.
        mono.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
        mono.fill(0);
        image.setPicture(mono);
        QCOMPARE(image.transparentColor(), qRgb(255, 255, 255));

        QImage colour(8, 8, QImage::Format_RGB32);
        colour.fill(qRgb(255, 255, 255));
        colour.setPixel(0, 0, qRgb(10, 20, 30));
        colour.setPixel(7, 7, qRgb(40, 50, 60));
        // The top-left and bottom-right corners get colours of their own, so only the pixel at (0,
        // 7) can give the expected green.
        colour.setPixel(0, 7, qRgb(0, 128, 0));
        image.setPicture(colour);
        QCOMPARE(image.transparentColor(), qRgb(0, 128, 0));
    }

    void transparentImageLeavesOutItsBottomLeftColour()
    {
        QWidget parent;
        parent.resize(40, 40);
        TImage image(&parent);
        image.setGeometry(0, 0, 40, 40);
        QImage picture(4, 4, QImage::Format_RGB32);
        picture.fill(qRgb(200, 0, 0));
        for (int y = 2; y < 4; ++y)
            for (int x = 0; x < 2; ++x)
                picture.setPixel(x, y, qRgb(0, 128, 0));
        image.setPicture(picture);
        // Stretched from 4 by 4 to 40 by 40, each source pixel covers 10 by 10; (5, 35) comes from
        // source (0, 3), green and so left out.
        image.setStretch(true);
        image.setTransparent(true);
        const QRgb background = parent.palette().color(QPalette::Window).rgb();
        QVERIFY(background != qRgb(0, 128, 0));

        const QImage shot = parent.grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(shot.pixel(5, 35), background);
        QCOMPARE(shot.pixel(35, 35), qRgb(200, 0, 0));
        // Red pixels stay drawn whether they lie at the bottom right or the top left.
        QCOMPARE(shot.pixel(5, 5), qRgb(200, 0, 0));

        // Turned opaque, the same place shows the green again, within the small loss of drawing.
        image.setTransparent(false);
        const QImage opaque = parent.grab().toImage().convertToFormat(QImage::Format_RGB32);
        QVERIFY2(near(opaque.pixel(5, 35), qRgb(0, 128, 0), 8),
                 qPrintable(describe(opaque.pixel(5, 35))));
    }

    // ---- the timer

    // Touching the timer with its own settings must not put its next tick off.
    void repeatingTheSameSettingDoesNotRestart_data()
    {
        QTest::addColumn<bool>("viaInterval");
        QTest::newRow("same interval") << true;
        QTest::newRow("enabled again") << false;
    }
    void repeatingTheSameSettingDoesNotRestart()
    {
        QFETCH(bool, viaInterval);
        TTimer timer;
        // 100 ms into a 400 ms interval about 300 remain; the bound of 320 leaves slack for a slow
        // wait.
        timer.setInterval(400);
        timer.setEnabled(true);
        QTest::qWait(100);
        const int before = timer.remainingTime();
        QVERIFY2(before >= 0 && before <= 320, QByteArray::number(before));
        if (viaInterval)
            timer.setInterval(400);
        else
            timer.setEnabled(true);
        const int after = timer.remainingTime();
        // A restart would bring the remaining time back up towards 400, above what was left
        // before.
        QVERIFY2(after >= 0 && after <= before, QByteArray::number(after));
    }

    // A different interval counts from the change: the next tick comes one new interval later.
    void changedIntervalTakesEffectAtOnce()
    {
        TTimer timer;
        // A long interval keeps the first tick far off, so the change below alone decides when the
        // tick comes.
        timer.setInterval(60000);
        timer.setEnabled(true);
        QSignalSpy ticks(&timer, &TTimer::OnTimer);
        QTest::qWait(30);
        timer.setInterval(200);
        QCOMPARE(timer.interval(), 200);
        // Between 150 and 200 ms remain: counted from the change, not from the 30 ms already
        // spent.
        QVERIFY2(timer.remainingTime() > 150 && timer.remainingTime() <= 200,
                 QByteArray::number(timer.remainingTime()));
        QVERIFY(ticks.wait(5000));

        // Changing back restarts from now, so more than 59 s remain and no second tick has come.
        timer.setInterval(60000);
        QVERIFY(timer.remainingTime() > 59000);
        QCOMPARE(ticks.count(), 1);
    }

    void disabledTimerDoesNotTickAndResumesWhenEnabled()
    {
        TTimer timer;
        timer.Tag = -7;
        // The timer is never enabled explicitly, yet it ticks, so a new TTimer starts enabled.
        timer.setInterval(20);
        QSignalSpy ticks(&timer, &TTimer::OnTimer);
        QVERIFY(ticks.wait(5000));
        // The tick's only argument is the timer itself, carried as a QObject*.
        QCOMPARE(ticks.first().first().value<QObject*>(), &timer);

        timer.setEnabled(false);
        QVERIFY(!timer.isEnabled());
        // A stopped timer reports -1, as QTimer does.
        QCOMPARE(timer.remainingTime(), -1);
        QCOMPARE(ticksWithin(ticks, 60), 0);

        timer.setEnabled(true);
        // Enabling again starts a fresh interval of at most 20 ms.
        QVERIFY(timer.remainingTime() >= 0 && timer.remainingTime() <= 20);
        QVERIFY(ticks.wait(5000));
        // The free integer is the owner's alone.
        QCOMPARE(timer.Tag, -7);
    }

    void zeroIntervalNeverTicks()
    {
        TTimer timer;
        // Enabled with an interval of 0, nothing runs, so no tick comes, unlike a QTimer of 0
        // which fires on every event loop pass.
        timer.setInterval(0);
        QSignalSpy ticks(&timer, &TTimer::OnTimer);
        QVERIFY(timer.isEnabled());
        QCOMPARE(timer.remainingTime(), -1);
        timer.setEnabled(false);
        // Toggling enabled off and on does not start a zero interval either.
        timer.setEnabled(true);
        QCOMPARE(timer.remainingTime(), -1);
        QCOMPARE(ticksWithin(ticks, 60), 0);

        // Only a non-zero interval starts the timer, since it is still enabled.
        timer.setInterval(20);
        QVERIFY(ticks.wait(5000));
    }

    // ---- the push button's mnemonic

    void mnemonicClicksAtOnceUnlessTwoButtonsShareIt()
    {
        QWidget window;
        // Start and Stop share the mnemonic S, while Other's O is unique; Other sits between the
        // two.
        TButton start(&window), again(&window), other(&window);
        start.setText(QStringLiteral("&Start"));
        again.setText(QStringLiteral("&Stop"));
        other.setText(QStringLiteral("&Other"));
        other.move(0, 40);
        again.move(0, 80);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QSignalSpy startClicks(&start, &QPushButton::clicked),
            againClicks(&again, &QPushButton::clicked), otherClicks(&other, &QPushButton::clicked);
        // Alt with a mnemonic that only one button has clicks that button at once.
        QTest::keyClick(&window, Qt::Key_O, Qt::AltModifier);
        QCOMPARE(otherClicks.count(), 1);
        // Shared, the mnemonic moves the focus from one to the next and clicks neither.
        QTest::keyClick(&window, Qt::Key_S, Qt::AltModifier);
        QWidget* first = QApplication::focusWidget();
        QVERIFY(first == &start || first == &again);
        QTest::keyClick(&window, Qt::Key_S, Qt::AltModifier);
        // The second press moves the focus on to the other S button.
        QVERIFY(QApplication::focusWidget() != first);
        QVERIFY(QApplication::focusWidget() == &start || QApplication::focusWidget() == &again);
        QCOMPARE(startClicks.count() + againClicks.count(), 0);
    }

    // ---- characters typed into the edit field

    void keyTypesItsCharacter_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("typed"); // -1: the key types nothing
        const int none = Qt::NoModifier;
        const int keypad = Qt::KeypadModifier;
        const int shift = Qt::ShiftModifier;
        const int ctrl = Qt::ControlModifier;
        const int alt = Qt::AltModifier;
        const int meta = Qt::MetaModifier;
        QTest::newRow("digit") << int(Qt::Key_5) << none << "5" << int('5');
        // With no text the character comes from the key code alone.
        QTest::newRow("digit without text") << int(Qt::Key_7) << none << "" << int('7');
        QTest::newRow("letter") << int(Qt::Key_A) << none << "a" << int('a');
        QTest::newRow("capital") << int(Qt::Key_A) << shift << "A" << int('A');
        QTest::newRow("blank") << int(Qt::Key_Space) << none << " " << int(' ');
        QTest::newRow("minus") << int(Qt::Key_Minus) << none << "-" << int('-');
        QTest::newRow("keypad digit") << int(Qt::Key_3) << keypad << "3" << int('3');
        QTest::newRow("backspace") << int(Qt::Key_Backspace) << none << "\b" << 8;
        QTest::newRow("return") << int(Qt::Key_Return) << none << "\r" << 13;
        // The keypad Enter gives 13, the same as Return.
        QTest::newRow("keypad enter") << int(Qt::Key_Enter) << keypad << "\r" << 13;
        QTest::newRow("escape") << int(Qt::Key_Escape) << none << "\x1b" << 27;
        // A Ctrl letter gives its control code: 'V' is 86, and 86 - 64 = 22.
        QTest::newRow("ctrl+V") << int(Qt::Key_V) << ctrl << "\x16" << 22;
        QTest::newRow("ctrl+V without text") << int(Qt::Key_V) << ctrl << "" << 22;
        QTest::newRow("ctrl+C") << int(Qt::Key_C) << ctrl << "\x03" << 3;
        // Ctrl with the first and last letter: the line edit would select all and undo.
        QTest::newRow("ctrl+A") << int(Qt::Key_A) << ctrl << "\x01" << 1;
        QTest::newRow("ctrl+Z") << int(Qt::Key_Z) << ctrl << "\x1a" << 26;
        QTest::newRow("left") << int(Qt::Key_Left) << none << "" << -1;
        QTest::newRow("right") << int(Qt::Key_Right) << none << "" << -1;
        QTest::newRow("up") << int(Qt::Key_Up) << none << "" << -1;
        QTest::newRow("down") << int(Qt::Key_Down) << none << "" << -1;
        // Delete carries the text "\x7f", yet it types nothing: the text is not simply taken over.
        QTest::newRow("delete") << int(Qt::Key_Delete) << none << "\x7f" << -1;
        QTest::newRow("home") << int(Qt::Key_Home) << none << "" << -1;
        QTest::newRow("end") << int(Qt::Key_End) << none << "" << -1;
        QTest::newRow("insert") << int(Qt::Key_Insert) << none << "" << -1;
        // Shift+Insert types nothing: pasting goes another way, covered in the paste tests.
        QTest::newRow("shift+insert") << int(Qt::Key_Insert) << shift << "" << -1;
        // With Alt or the logo key held the line edit still inserts a key's text.
        QTest::newRow("alt+letter") << int(Qt::Key_O) << alt << "o" << int('o');
        QTest::newRow("alt+digit") << int(Qt::Key_5) << alt << "5" << int('5');
        QTest::newRow("alt+digit without text") << int(Qt::Key_5) << alt << "" << int('5');
        QTest::newRow("super+digit") << int(Qt::Key_5) << meta << "5" << int('5');
        QTest::newRow("super+minus") << int(Qt::Key_Minus) << meta << "-" << int('-');
        // Ctrl+Alt together are read as AltGr, so the '@' it produces is typed.
        QTest::newRow("altgr as ctrl+alt") << int(Qt::Key_Q) << ctrl + alt << "@" << int('@');
        // With Alt held, Backspace and Return type nothing, though a Ctrl letter does give its
        // code.
        QTest::newRow("alt+backspace") << int(Qt::Key_Backspace) << alt << "\b" << -1;
        QTest::newRow("alt+return") << int(Qt::Key_Return) << alt << "\r" << -1;
        // Ctrl with a digit types nothing, even though the event carries "5".
        QTest::newRow("ctrl+digit") << int(Qt::Key_5) << ctrl << "5" << -1;
        QTest::newRow("ctrl+shift+V") << int(Qt::Key_V) << ctrl + shift << "\x16" << 22;
        // Key 0 with text stands for a composed character that no single key produced.
        QTest::newRow("composed without a key") << 0 << none << "\u00e9" << 0xE9;
        // The line edit takes these from a key too: the filter must see them first.
        QTest::newRow("emoji, a surrogate pair") << 0 << none << "\U0001F600" << 0xD83D;
        QTest::newRow("private use") << 0 << none << "\uE000" << 0xE000;
        // Ctrl does not stop a format character that comes as text without a key.
        QTest::newRow("format character with ctrl") << 0 << ctrl << "\u200d" << 0x200D;
        QTest::newRow("shift alone") << int(Qt::Key_Shift) << shift << "" << -1;
    }
    void keyTypesItsCharacter()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, text);
        QFETCH(int, typed);
        // The event is built by hand, so typedCharacter is checked without any widget.
        const QKeyEvent event(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers), text);
        const std::optional<QChar> c = TEdit::typedCharacter(event);
        // -1 stands for the empty optional, a key that types nothing.
        QCOMPARE(c ? int(c->unicode()) : -1, typed);
    }

    void discardedCharacterNeverReachesTheField()
    {
        TEdit edit;
        edit.show();
        QVERIFY(QTest::qWaitForWindowExposed(&edit));
        QString seen;
        // The character comes by reference; setting it to a null QChar discards it before it
        // reaches the field.
        connect(&edit, &TEdit::OnKeyPress, this, [&](QObject* sender, QChar& key) {
            QCOMPARE(sender, &edit);
            seen += key;
            // Digits and Backspace (8) pass; everything else is discarded.
            if (!key.isDigit() && key != QChar(8))
                key = QChar();
        });
        // The 'a' and the blank are dropped, leaving "123".
        QTest::keyClicks(&edit, QStringLiteral("1a2 3"));
        QCOMPARE(edit.text(), QStringLiteral("123"));
        // Moving and deleting type nothing and still work.
        QTest::keyClick(&edit, Qt::Key_Left);
        QTest::keyClick(&edit, Qt::Key_Backspace);
        QTest::keyClick(&edit, Qt::Key_Home);
        QTest::keyClick(&edit, Qt::Key_Delete);
        QCOMPARE(edit.text(), QStringLiteral("3"));
        QCOMPARE(seen, QStringLiteral("1a2 3\b"));
    }

    // Characters that come several at once, from one key or an input method's commit, get in
    // only as each would from a key of its own: a control character among them never does.
    void controlCharacterAmongSeveralNeverGetsIn()
    {
        TEdit edit;
        edit.show();
        QVERIFY(QTest::qWaitForWindowExposed(&edit));
        // One key event carrying three characters: the bell character between the digits is
        // dropped, and "12" remains.
        QTest::sendKeyEvent(QTest::Click, &edit, Qt::Key_unknown, QStringLiteral("1\a2"),
                            Qt::NoModifier);
        QCOMPARE(edit.text(), QStringLiteral("12"));
        // An input method's commit is filtered the same way: the tab between the digits is
        // dropped.
        QInputMethodEvent commit;
        commit.setCommitString(QStringLiteral("3\t4"));
        QCoreApplication::sendEvent(&edit, &commit);
        QCOMPARE(edit.text(), QStringLiteral("1234"));
    }

    // Text gets into the field by typing and pasting only: text dragged onto it is refused, as
    // the platform delivers a drag to the window, and no drop follows.
    void draggedTextIsRefused()
    {
        TEdit edit;
        edit.show();
        QVERIFY(QTest::qWaitForWindowExposed(&edit));
        edit.setText(QStringLiteral("12"));
        QMimeData dragged;
        dragged.setText(QStringLiteral("abc"));
        const QPoint at = edit.rect().center();
        // The drag is sent to the window handle, where the platform would deliver it.
        QDragEnterEvent enter(at, Qt::CopyAction, &dragged, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(edit.windowHandle(), &enter);
        // A drop follows only an accepted enter, as it would on the platform.
        if (enter.isAccepted()) {
            QDropEvent drop(at, Qt::CopyAction, &dragged, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(edit.windowHandle(), &drop);
        }
        QCOMPARE(edit.text(), QStringLiteral("12"));
        QVERIFY(!enter.isAccepted());
    }

    // ---- pasting into the edit field

    // A paste replaces what is selected, as a key typed over it does: with nothing when the
    // clipboard holds no text. The field holds "123" with the "2" selected. A null clipboard
    // holds a picture alone. The menu offers no Paste without text.
    void pasteReplacesTheSelection_data()
    {
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<bool>("byMenu");
        QTest::addColumn<QString>("text");
        // "123" with "2" selected and "4" pasted gives "143".
        QTest::newRow("digit") << "4" << false << "143";
        QTest::newRow("digit, by the menu") << "4" << true << "143";
        // Only the text before the line break is pasted: "45" in place of "2" gives "1453".
        QTest::newRow("up to the line break") << "45\n6" << false << "1453";
        QTest::newRow("up to the line break, by the menu") << "45\n6" << true << "1453";
        // A line break at the start leaves nothing to paste, so the selected "2" is simply
        // removed.
        QTest::newRow("line break first") << "\n4" << false << "13";
        QTest::newRow("empty") << "" << false << "13";
        // A null QString marks the row where the clipboard holds a picture instead of text.
        QTest::newRow("a picture, no text") << QString() << false << "13";
    }
    void pasteReplacesTheSelection()
    {
        QFETCH(QString, clipboard);
        QFETCH(bool, byMenu);
        QFETCH(QString, text);
        if (clipboard.isNull()) {
            QImage picture(4, 4, QImage::Format_RGB32);
            picture.fill(First);
            QGuiApplication::clipboard()->setImage(picture);
        } else {
            QGuiApplication::clipboard()->setText(clipboard);
        }
        TEdit edit;
        edit.show();
        QVERIFY(QTest::qWaitForWindowExposed(&edit));
        edit.setText(QStringLiteral("123"));
        // setSelection(1, 1) selects one character from index 1, the "2".
        edit.setSelection(1, 1);
        if (byMenu) {
            QTest::mouseClick(edit.windowHandle(), Qt::RightButton, Qt::NoModifier,
                              edit.rect().center());
            QMenu* menu = nullptr;
            // QTRY_VERIFY waits until the context menu has opened.
            QTRY_VERIFY((menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())));
            QAction* paste = nullptr;
            for (QAction* a : menu->actions())
                if (a->text().section(u'\t', 0, 0).remove(u'&') == QLatin1String("Paste"))
                    paste = a;
            QVERIFY(paste);
            QTest::mouseClick(menu->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                              menu->actionGeometry(paste).center());
            // Waits for the menu to close before the field is read.
            QTRY_VERIFY(!QApplication::activePopupWidget());
        } else {
            // Shift+Insert is the paste key, sent to the window as a real key would be.
            QTest::keyClick(edit.windowHandle(), Qt::Key_Insert, Qt::ShiftModifier);
        }
        QCOMPARE(edit.text(), text);
        QVERIFY(!edit.hasSelectedText());
        // The cursor stands after what was pasted, before the "3".
        QCOMPARE(edit.cursorPosition(), text.size() - 1);
    }

    // The middle button pastes the primary selection where the system has one, as X11 has, up to
    // its first line break, where it was clicked; never the clipboard. Where there is none, as
    // offscreen, it pastes nothing. The field holds "12", its cursor at the start, and is clicked
    // right of its text, with Shift held where shift says so: the text the click selects then
    // stays. The clipboard holds "7". CTest runs this on X11 too (x11-run.sh).
    void middleClickPastesTheSelectionOnly_data()
    {
        QTest::addColumn<QString>("selection");
        QTest::addColumn<bool>("shift");
        QTest::addColumn<QString>("text"); // where the system has a selection
        QTest::newRow("digit") << "4" << false << "124";
        QTest::newRow("up to LF") << "4\n5" << false << "124";
        // A CR LF ends the line at the CR, so "45" is pasted to give "1245".
        QTest::newRow("up to CR LF") << "45\r\n6" << false << "1245";
        QTest::newRow("up to CR") << "4\r5" << false << "124";
        QTest::newRow("line break first") << "\n4" << false << "12";
        QTest::newRow("none") << "" << false << "12";
        QTest::newRow("with Shift") << "4" << true << "124";
    }
    void middleClickPastesTheSelectionOnly()
    {
        QFETCH(QString, selection);
        QFETCH(bool, shift);
        QFETCH(QString, text);
        QClipboard* clipboard = QGuiApplication::clipboard();
        // Where the platform has no primary selection, the field must stay "12" whatever the row
        // expects.
        const bool hasSelection = clipboard->supportsSelection();
        if (QGuiApplication::platformName() == u"xcb")
            QVERIFY2(hasSelection, "X11 has a primary selection");
        // The clipboard holds "7", so any "7" in the result would show that the clipboard was
        // pasted instead of the selection.
        clipboard->setText(QStringLiteral("7"));
        if (hasSelection) {
            // The "none" row clears the selection, so a middle click finds nothing to paste.
            if (selection.isEmpty())
                clipboard->clear(QClipboard::Selection);
            else
                clipboard->setText(selection, QClipboard::Selection);
            QCOMPARE(clipboard->text(QClipboard::Selection), selection);
        }
        TEdit edit;
        // A width of 120 puts the click, 10 pixels from the right edge, past the end of "12".
        edit.resize(120, edit.sizeHint().height());
        edit.show();
        QVERIFY(QTest::qWaitForWindowExposed(&edit));
        edit.setText(QStringLiteral("12"));
        // The cursor starts at 0; the click moves it past the text, so the paste lands at the end:
        // "12" and "4" give "124".
        edit.setCursorPosition(0);
        QTest::mouseClick(edit.windowHandle(), Qt::MiddleButton,
                          shift ? Qt::ShiftModifier : Qt::NoModifier,
                          QPoint(edit.width() - 10, edit.height() / 2));
        QCOMPARE(edit.text(), hasSelection ? text : QStringLiteral("12"));
    }
};

ZARN_TEST_MAIN(TestPlatform)
#include "test_platform.moc"
