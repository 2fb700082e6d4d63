// SPDX-FileCopyrightText: 2026 The ZarnTower developers
// SPDX-License-Identifier: MIT
// test_monkey.cpp: a long random run of user actions through the real window, checking after
// each action what must always hold. ZARN_MONKEY_ACTIONS sets the length of the run and
// ZARN_MONKEY_START the start value of its random numbers; a failure names both.
#include "support.h"

#include "game/board.h"
#include "platform/components/timer.h"

#include <QSlider>

#include <random>

using support::Game;

namespace {

// Drives a long, seeded random run of clicks, timer ticks, button presses, field input and slider
// moves through the game window. After each action it calls brokenRule, which checks the game's
// globals and widgets in turn: plate count, pole slots, recorded steps, replay position, the Auto
// Solve button and, outside solving and a running replay timer, that the plate pictures match the
// board. envNumber reads the run length and start value from the environment. A failure names the
// start value, the action's index, what the action was and the rule it broke, so the same run can
// be repeated.
int envNumber(const char* name, int fallback)
{
    bool ok = false;
    // ok stays false when the variable is unset or is not an integer, and then the fallback is
    // used.
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok ? value : fallback;
}

// The first rule that does not hold, or an empty text.
QString brokenRule()
{
    // The checks run in a fixed order and the first broken one is returned; only an empty text
    // means every rule held.
    if (PlateCount < 1 || PlateCount > MaxPlates)
        return QStringLiteral("plate count %1 out of range").arg(PlateCount);
    // Poles is read with poles 1 to 3 and slots 0 to MaxPlates - 1, and each slot may hold 0 to
    // MaxPlates.
    for (int p = 1; p <= 3; ++p)
        for (int s = 0; s < MaxPlates; ++s)
            if (Poles[p][s] < 0 || Poles[p][s] > MaxPlates)
                return QStringLiteral("pole %1 slot %2 holds %3").arg(p).arg(s).arg(Poles[p][s]);
    if (StepCount < 0 || StepCount > MaxSteps)
        return QStringLiteral("%1 steps recorded").arg(StepCount);
    // Steps is read from index 1 up to StepCount, and each step must name poles 1 to 3.
    for (int k = 1; k <= StepCount; ++k)
        if (Steps[k].From < 1 || Steps[k].From > 3 || Steps[k].To < 1 || Steps[k].To > 3)
            return QStringLiteral("step %1 names poles %2, %3")
                .arg(k)
                .arg(Steps[k].From)
                .arg(Steps[k].To);
    TTimer* timer = Form1->tmrReplaySteps;
    // The replay position is checked only while the timer's Tag is 1, and must then lie between 0
    // and StepCount.
    if (timer->Tag == 1 && (ReplayPos < 0 || ReplayPos > StepCount))
        return QStringLiteral("replay at step %1 of %2").arg(ReplayPos).arg(StepCount);
    // Auto Solve may be enabled only at the starting position and only outside solving mode.
    if (Form1->btnAutoSolve->isEnabled() && (!IsStartingPosition() || Solving))
        return QStringLiteral("Auto Solve enabled away from the starting position");
    // Outside solving mode every move is shown: the pictures follow the board.
    if (!Solving && !timer->isEnabled())
        return support::pictureMismatch();
    return {};
}

} // namespace

class TestMonkey : public QObject {
    Q_OBJECT
private slots:
    void randomUserActionsKeepTheGameSound()
    {
        const int actions = envNumber("ZARN_MONKEY_ACTIONS", 4000);
        const int start = envNumber("ZARN_MONKEY_START", 20261216);
        std::mt19937 random(static_cast<unsigned>(start));
        // below(n) gives a number from 0 to n - 1 taken by modulo from the generator.
        auto below = [&](int n) { return int(random() % unsigned(n)); };

        Game game;
        TForm1* f = game.form();
        // Texts for the count field that are not plain numbers, plus padded numbers, one too large
        // for an int, and the empty text.
        const QStringList pasted = {QStringLiteral("abc"),         QStringLiteral("-4"),
                                    QStringLiteral("$B"),          QStringLiteral(" 7"),
                                    QStringLiteral("7 "),          QStringLiteral("0x3"),
                                    QStringLiteral("99999999999"), QStringLiteral("")};
        QString last;
        for (int i = 0; i < actions; ++i) {
            // kind runs from 0 to 99, giving 35% plate clicks, 35% pole clicks, 10% ticks, 5% Auto
            // Solve, 7% typed counts, 1% pasted texts, 4% slider moves and 3% single keys.
            const int kind = below(100);
            if (kind < 35) {
                const int plate = 1 + below(PlateCount);
                last = QStringLiteral("click plate %1").arg(plate);
                game.clickPlate(plate);
            } else if (kind < 70) {
                const int pole = 1 + below(3);
                last = QStringLiteral("click pole %1").arg(pole);
                // Pole p's area starts at x = 288 * (p - 1); the click lands 0 to 264 pixels right
                // of that and 0 to 376 down, e.g. pole 2 gives x from 288 to 552.
                game.click(QPoint(288 * (pole - 1) + below(265), below(377)));
            } else if (kind < 80) {
                last = QStringLiteral("tick");
                // A tick is sent only while the replay timer runs.
                if (f->tmrReplaySteps->isEnabled())
                    game.tick();
            } else if (kind < 85) {
                last = QStringLiteral("Auto Solve");
                QTest::mouseClick(f->btnAutoSolve, Qt::LeftButton);
            } else if (kind < 92) {
                // Counts run from 0 to 13.
                const int count = below(14);
                last = QStringLiteral("new game with %1 typed").arg(count);
                // Selecting all first makes the typed count replace whatever the field held.
                f->edtMaxnum->selectAll();
                game.typeIntoField(QString::number(count));
                // The field may still hold a pasted text that is no number.
                support::closeReport([&] { QTest::keyClick(f->edtMaxnum, Qt::Key_Return); });
            } else if (kind < 93) {
                const QString text = pasted[below(int(pasted.size()))];
                last = QStringLiteral("new game with \"%1\" pasted").arg(text);
                game.restartWith(text);
            } else if (kind < 97) {
                const int position = below(20);
                last = QStringLiteral("slider to %1").arg(position);
                f->TrackBar1->setValue(position);
            } else {
                last = QStringLiteral("type a key");
                f->edtMaxnum->setFocus();
                // One of the first five characters of the literal is typed: '0', 'a', '7', '-' or
                // a backspace; the terminator is never picked.
                QTest::keyClick(f->edtMaxnum, char("0a7-\b"[below(5)]));
            }
            // The rules are checked after every action, refused ones included.
            const QString broken = brokenRule();
            if (!broken.isEmpty())
                QFAIL(qPrintable(QStringLiteral("start value %1, action %2 (%3): %4")
                                     .arg(start)
                                     .arg(i)
                                     .arg(last, broken)));
        }
    }
};

ZARN_TEST_MAIN(TestMonkey)
#include "test_monkey.moc"
