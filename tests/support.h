// SPDX-FileCopyrightText: 2026 The ZarnTower developers
// SPDX-License-Identifier: MIT
// support.h: what every test needs: the application as the program builds it, and the real main
// window in a working directory of its own, driven through its QWindow as a user would.
#pragma once

#include "game/form1.h"
#include "game/program.h"
#include "game/state.h"
#include "platform/components/application.h"
#include "platform/components/image.h"

#include <QByteArray>
#include <QFont>
#include <QImage>
#include <QList>
#include <QMargins>
#include <QMessageBox>
#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <optional>

namespace support {

// The plate picture shipped with the game.
QByteArray shippedPicture();

// How libjpeg is to write a test picture.
struct JpegWriting {
    // What fill gives a pixel: RGB bytes, stored as YCbCr; one grey byte; or C, M, Y and K, each
    // 255 for no ink as Adobe's programs write them, stored as CMYK or as YCCK.
    enum Colours { Rgb, Grey, Cmyk, Ycck } colours = Rgb;
    // libjpeg's own (colour at half resolution both ways, 4:2:0), full (4:4:4), or colour at
    // half resolution across only (4:2:2).
    enum Sampling { Usual, Full, HalfAcross } sampling = Usual;
    int quality = 75;
    bool progressive = false;

    int components() const { return colours == Grey ? 1 : colours == Rgb ? 3 : 4; }
};
// A JPEG written a row at a time, so that a large picture costs little memory to make; fill
// gives each row its samples, as many a pixel as the colours have.
using RowFill = std::function<void(int y, unsigned char* samples)>;
QByteArray writeJpeg(QSize size, const RowFill& fill, const JpegWriting& how = {});

// How long a test waits, in milliseconds, for what comes within moments when all is well: a
// window, a message box closed, a child process's end. Well inside every test program's time
// limit, and as many times longer as those limits are where every program start is slow (wine).
int waitLimit();

// Waits for process to end, at most waitLimit(). One still running then is killed, and the test
// fails, naming the program and what it wrote to its standard error.
[[nodiscard]] bool ended(QProcess& process);

// From here on a message box that stays open for waitLimit() (one no closeReport reads, or one
// its OK leaves open) fails the test that opened it, with its text, and is closed; one that cannot
// be closed ends the test program with its text. Every test program watches so.
void failBoxesLeftOpen();

// ---- The board as text, one notation for setting and reading it.
// The poles from left to right, apart by "|"; each pole its slots from the highest (slot 0)
// down, a plate by its digit (1 to 9, A = 10, B = 11) and an empty slot by "."; the empty slots
// at the top of a pole may be left out. With three plates "23||1" is plates 2 and 3 on pole 1
// and plate 1 on pole 3, and "1.3|2|" leaves a gap under plate 1.

// Slots 0 to slotCount - 1 of every pole, the empty ones at the top of each pole left out.
QString boardText(int slotCount = PlateCount);
// Writes slots 0 to slotCount - 1 of every pole and no other; a pole written shorter has empty
// slots at its top.
void setBoard(const QString& text, int slotCount = PlateCount);

// ---- The rules of the puzzle, on a board of their own, so that the game is judged by nothing
// of its own code.
class Rules {
public:
    // plates on pole 1, the largest at the bottom.
    explicit Rules(int plates);

    // The plate on top of pole, 0 when it is empty.
    int top(int pole) const;
    int poleOf(int plate) const; // 0: on no pole
    int count(int pole) const;
    // The plate moved, or 0 when the move breaks a rule (and nothing changes).
    int move(int from, int to);
    // The board in the notation of boardText.
    QString text() const;
    // All plates on pole 3, in that notation.
    static QString solved(int plates);

private:
    QList<int> poles_[4]; // 1 to 3; the last entry is the top plate
};

// ---- Where the pictures stand, from the layout's own tables: pole images at left 0, 288 and
// 576; plate k 23 k wide and 30 high, its offset into the pole image from the table of widths;
// the tops of the levels 327, 297 ... 27.

// The place of plate's picture in slot of pole, in a game of plates plates.
QRect slotRect(int plate, int pole, int slot, int plates = PlateCount);

// The places of plate pictures 1 to 11.
QList<QRect> plateGeometries();

// What is wrong with the pictures, or an empty text: every plate of the game lies in exactly
// one slot of the board and is shown where that slot puts it; the other plates are hidden.
QString pictureMismatch();
// The same as a check: a mismatch fails the test with its text.
[[nodiscard]] bool picturesFollowBoard();

// The JPEG reader's error for libjpeg's message code (JERR_NO_SOI ...), without the full stop
// that the error report adds.
QString jpegError(int code);

// The bytes of libjpeg's coefficient arrays that a decode maps (at its smallest scale, where it
// leaves scans out), a component each in the frame's order.
using ArrayBytes = QList<qint64>;
// While one lives, a decode that maps arrays other than bytes (any at all, when bytes is empty),
// or arrays in which a row of blocks reaches outside the memory or two blocks share their first
// coefficient, is stopped before libjpeg reads a scan, and so before it writes to the wrong
// place; the reader then decodes the whole file from its own heap.
class ExpectedArrays {
public:
    explicit ExpectedArrays(const ArrayBytes& bytes);
    ~ExpectedArrays();
    ExpectedArrays(const ExpectedArrays&) = delete;
    ExpectedArrays& operator=(const ExpectedArrays&) = delete;

    // Fails the test, saying what was wrong, when a decode mapped arrays so, or none mapped the
    // arrays expected.
    [[nodiscard]] bool met() const;
};

// The offscreen platform's screen, for a QApplication made while it lives: as ZARN_TEST_SCREEN
// gives it ("1366x768 120": its pixels across and down, and its dots per inch, of which 96 are one
// pixel to the logical pixel; "1366x768+400+100 96": a screen whose corner is at 400, 100), else
// one on which the window stands whole at its own place at every ratio the tests use. Other
// platforms are left as they are.
class TestScreen {
public:
    TestScreen();
    ~TestScreen();
    TestScreen(const TestScreen&) = delete;
    TestScreen& operator=(const TestScreen&) = delete;

private:
    QTemporaryDir dir_;
    QString oldDir_;
    QByteArray oldPlatform_;
};

// How a child process running an action ended: stopped (by abort(), say) rather than returning,
// and what it wrote to its standard error. A range check that stops the program fails one check
// so. The child runs the current test and row again up to the action; the program needs an
// application object.
struct Stop {
    bool aborted = false;
    bool byAbort = false; // stopped by abort() itself, not by a crash on the way
    QString message;
};
// environment adds or replaces variables of the child's ("NAME=value").
Stop runInChild(const std::function<void()>& action, const QStringList& environment = {});

// What a message box showed, read from the real box before it was closed with OK.
struct Report {
    bool shown = false;
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    QWidget* owner = nullptr; // the window the box belongs to, if any
    QString face;             // the face of its text, and " / " that of OK where they differ
    int pointSize = 0;
    int width = 0;
    QRect geometry;   // the client area Qt was asked for
    QMargins frame;   // the frame the system file says the box gets around it
    QRect screen;     // what its screen has for windows
    QFont textFont;   // the message label's
    QRect textRect;   // the part of the box the message label has for its text
    QImage textShown; // that part as the label draws it
};

// How wide a window must be for the title bar to show caption whole, measured here as the
// system measures it: Windows from its own metrics and caption font, in Qt's pixels; elsewhere
// the window manager's bold title face, with an icon and three buttons each as wide as the bar
// is high (the face's height and 8 px), and 16 px of margins.
int captionNeeds(const QString& caption);

// Runs action; a message box it opens is read and closed with its OK button.
Report closeReport(const std::function<void()>& action);

// The main window, created as the program creates it, in a fresh working directory whose
// Zarn.jpg holds picture (none when picture is null). The game state starts as at program start.
class Game {
public:
    explicit Game(const QByteArray& picture = shippedPicture());
    // The working directory is left to prepare, which runs in it before the window is built.
    explicit Game(const std::function<void()>& prepare);
    ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    TForm1* form() const { return Form1; }
    QString dir() const { return dir_.path(); }
    // What the creation of the window reported, if anything.
    const Report& startReport() const { return startReport_; }

    // Clicks at a point of the window's client area, routed as a user's click is.
    void click(QPoint at);
    void clickPlate(int plate); // at the middle of its picture
    void clickPole(int pole);   // near the top of the pole image, where no plate stands
    // Types keys into the plate-count field, which gets the focus first.
    void typeIntoField(const QString& keys);
    void pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // Replaces the field's text, as pasting does, and presses Start/Restart.
    Report restartWith(const QString& fieldText);
    // A new game with plates plates; fails the test when it does not start.
    [[nodiscard]] bool startGame(int plates);
    // Presses Auto Solve as the player does, through the window.
    void pressAutoSolve();
    // One tick of the replay timer, delivered as the timer delivers it.
    void tick();
    // Ticks while the replay timer runs, at most limit times; returns the ticks made.
    int tickToTheEnd(int limit = MaxSteps + 1);

private:
    void start();

    QTemporaryDir dir_;
    QString oldDir_;
    Report startReport_;
};

} // namespace support

// Every test program starts the application as the program does, on the offscreen platform.
#define ZARN_TEST_MAIN(TestClass)                                                                  \
    int main(int argc, char* argv[])                                                               \
    {                                                                                              \
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))                                        \
            qputenv("QT_QPA_PLATFORM", "offscreen");                                               \
        std::optional<support::TestScreen> screen(std::in_place);                                  \
        TApplication application(argc, argv);                                                      \
        screen.reset();                                                                            \
        InitializeProgram();                                                                       \
        support::failBoxesLeftOpen();                                                              \
        TestClass test;                                                                            \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
