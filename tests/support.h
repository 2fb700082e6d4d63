// SPDX-FileCopyrightText: 2026 The ZarnTower developers
// SPDX-License-Identifier: MIT
// support.h: what every test needs: the application as the program builds it, and the real main
// window in a working directory of its own, driven through its QWindow as a user would.
#pragma once

#include "game/form1.h"
#include "game/program.h"
#include "game/state.h"
#include "platform/application.h"
#include "platform/image.h"

#include <QByteArray>
#include <QList>
#include <QMessageBox>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

namespace support {

// The plate picture shipped with the game.
QByteArray shippedPicture();

// A JPEG written a row at a time, so that a large picture costs little memory to make; fill
// gives each row its RGB bytes.
using RowFill = std::function<void(int y, unsigned char* rgb)>;
QByteArray writeJpeg(QSize size, const RowFill& fill, bool progressive = false, int quality = 75);

// Where a plate's picture stands on pole at level (0 = on the base), from the layout's own
// numbers: pole images 265 x 377, 288 apart; plates 23 wide a plate number, 30 high.
QRect plateRect(int plate, int pole, int level);

// The places of plate pictures 1 to 11.
QList<QRect> plateGeometries();

// What a message box showed, read from the real box before it was closed with OK.
struct Report {
    bool shown = false;
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
};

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
    // A new game with plates plates, checked to have started.
    void startGame(int plates);
    // Presses Auto Solve as the player does, through the window.
    void pressAutoSolve();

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
        TApplication application(argc, argv);                                                      \
        InitializeProgram();                                                                       \
        TestClass test;                                                                            \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
