// SPDX-FileCopyrightText: 2026 The ZarnTower developers
// SPDX-License-Identifier: MIT
// test_solver.cpp: Auto Solve: the recorded solution, checked against the puzzle's rules, and
// what the solve leaves on screen and in the board model.
#include "support.h"

#include "game/solvestats.h"
#include "platform/components/timer.h"

#include <QList>
#include <QStringList>

#include <array>

using support::Game;
using support::plateGeometries;
using support::Rules;

// Two steps are equal when their From and To poles match, which lets QCOMPARE check whole
// QList<Step> recordings against each other.
static bool operator==(const Step& a, const Step& b)
{
    return a.From == b.From && a.To == b.To;
}

namespace {

// Renders the recording held in Steps[1] to Steps[StepCount] as space-separated "from>to" pairs,
// for example "1>2 1>3 2>3" for two plates; when StepCount is 0 the result is an empty string.
QString recorded()
{
    QStringList moves;
    for (int k = 1; k <= StepCount; ++k)
        moves << QStringLiteral("%1>%2").arg(Steps[k].From).arg(Steps[k].To);
    return moves.join(u' ');
}

// Copies the recording out of the global Steps array, so that a later solve, which writes the same
// array, can be compared with it.
QList<Step> recordedSteps()
{
    QList<Step> steps;
    for (int k = 1; k <= StepCount; ++k)
        steps << Steps[k];
    return steps;
}

} // namespace

class TestSolver : public QObject {
    Q_OBJECT
private slots:
    // platesMoved lists the plate each step moves: step k moves plate 1 plus the number of times 2
    // divides k. In the 4-plate row, step 4 moves plate 3 and step 8 moves plate 4.
    void recordsTheSolutionInItsOwnOrder_data()
    {
        QTest::addColumn<int>("plates");
        QTest::addColumn<QString>("moves");
        QTest::addColumn<QString>("platesMoved");
        QTest::newRow("1 plate") << 1 << "1>3"
                                 << "1";
        QTest::newRow("2 plates") << 2 << "1>2 1>3 2>3"
                                  << "1 2 1";
        QTest::newRow("3 plates") << 3 << "1>3 1>2 3>2 1>3 2>1 2>3 1>3"
                                  << "1 2 1 3 1 2 1";
        QTest::newRow("4 plates") << 4
                                  << "1>2 1>3 2>3 1>2 3>1 3>2 1>2 1>3 2>3 2>1 3>1 2>3 1>2 1>3 2>3"
                                  << "1 2 1 3 1 2 1 4 1 2 1 3 1 2 1";
    }
    // The recording must match the expected text exactly, order included. It is then replayed on a
    // separate Rules model, starting from the initial board, to read off which plate each step
    // moved.
    void recordsTheSolutionInItsOwnOrder()
    {
        QFETCH(int, plates);
        QFETCH(QString, moves);
        QFETCH(QString, platesMoved);
        Game game;
        QVERIFY(game.startGame(plates));
        game.pressAutoSolve();

        QCOMPARE(recorded(), moves);
        Rules rules(plates);
        QStringList moved;
        // rules.move applies the step to the model and returns the number of the plate it moved;
        // that number builds the plate sequence.
        for (int k = 1; k <= StepCount; ++k)
            moved << QString::number(rules.move(Steps[k].From, Steps[k].To));
        QCOMPARE(moved.join(u' '), platesMoved);
    }

    // Each row holds a plate count, then the counters LastSolveStats must report after one solve
    // from the start. Any change in how much work the search does shows up as a changed count.
    void recordingIsTheUniqueShortestSolution_data()
    {
        QTest::addColumn<int>("plates");
        QTest::addColumn<int>("solveFromCalls");
        QTest::addColumn<int>("tryMoveOnwardCalls");
        QTest::addColumn<int>("tryMoveOnwardFailures");
        QTest::addColumn<int>("movePlateCalls");
        const int table[][5] = {
            {1, 1, 1, 0, 1},
            {2, 2, 3, 0, 4},
            {3, 5, 8, 1, 12},
            {4, 10, 19, 4, 32},
            {5, 21, 42, 11, 74},
            {6, 42, 91, 28, 168},
            {7, 85, 190, 63, 358},
            {8, 170, 395, 140, 760},
            {9, 341, 806, 295, 1566},
            {10, 682, 1643, 620, 3224},
            {11, 1365, 3318, 1271, 6542},
        };
        // The format gives row names such as "1 plate" and "11 plates".
        for (const auto& row : table)
            QTest::addRow("%d plate%s", row[0], row[0] == 1 ? "" : "s")
                << row[0] << row[1] << row[2] << row[3] << row[4];
    }
    // No stored list is used here. Each step is checked against the rule that defines the unique
    // shortest solution: 2^n − 1 steps, plate 1 moving round the poles on every odd step, and on
    // every even step the only legal move between the other two poles.
    void recordingIsTheUniqueShortestSolution()
    {
        QFETCH(int, plates);
        QFETCH(int, solveFromCalls);
        QFETCH(int, tryMoveOnwardCalls);
        QFETCH(int, tryMoveOnwardFailures);
        QFETCH(int, movePlateCalls);
        Game game;
        QVERIFY(game.startGame(plates));
        game.pressAutoSolve();

        // For example, 3 plates give 7 steps and 11 plates give 2047.
        QCOMPARE(StepCount, (1 << plates) - 1);
        // Plate 1 turns one way round the poles: 1, 3, 2 for an odd count, 1, 2, 3 for an even.
        const int rotation = plates % 2 ? -1 : +1;
        Rules rules(plates);
        for (int k = 1; k <= StepCount; ++k) {
            const Step step = Steps[k];
            const QByteArray where = QByteArray::number(k) + ": " + QByteArray::number(step.From) +
                                     ">" + QByteArray::number(step.To);
            int expectedFrom = 0, expectedTo = 0;
            if (k % 2) {
                expectedFrom = rules.poleOf(1);
                // Adding 3 keeps the left operand of % non-negative. With plate 1 on pole 1 and
                // rotation −1: (0 − 1 + 3) % 3 + 1 = 3. From pole 3 it is (2 − 1 + 3) % 3 + 1 = 2.
                expectedTo = (expectedFrom - 1 + rotation + 3) % 3 + 1;
            } else {
                // The two poles without plate 1 allow exactly one move between them.
                const int x = rules.poleOf(1) % 3 + 1, y = x % 3 + 1;
                const int tx = rules.top(x), ty = rules.top(y);
                // top gives 0 for an empty pole. The move therefore goes from x when y is empty or
                // when x holds the smaller top plate, and from y otherwise.
                const bool fromX = ty == 0 || (tx != 0 && tx < ty);
                expectedFrom = fromX ? x : y;
                expectedTo = fromX ? y : x;
            }
            // The expected move was worked out from the model as it stood before this step; only
            // now does the model move on.
            const int plate = rules.move(step.From, step.To);
            QVERIFY2(plate != 0, "illegal move " + where);
            QVERIFY2((plate == 1) == (k % 2 == 1), "plate 1 off its turn at " + where);
            QVERIFY2(step.From == expectedFrom && step.To == expectedTo,
                     "not the move of the shortest solution at " + where);
        }
        // After the last step every plate stands on pole 3. The game's own board must read the
        // same as the model, and the game must hold pole 3 as its target.
        QCOMPARE(rules.count(3), plates);
        QCOMPARE(support::boardText(), rules.text());
        QCOMPARE(LastTarget, 3);

        const SolveStats& stats = LastSolveStats();
        QCOMPARE(stats.solveFromCalls, solveFromCalls);
        QCOMPARE(stats.tryMoveOnwardCalls, tryMoveOnwardCalls);
        QCOMPARE(stats.tryMoveOnwardFailures, tryMoveOnwardFailures);
        QCOMPARE(stats.movePlateCalls, movePlateCalls);
    }

    // A selection made before the solve must survive it. The 11-plate row gives the longest
    // recording.
    void solveChangesNothingOnScreen_data()
    {
        QTest::addColumn<int>("plates");
        QTest::addColumn<int>("selected");
        QTest::newRow("3 plates, none selected") << 3 << 0;
        QTest::newRow("3 plates, plate 1 selected") << 3 << 1;
        QTest::newRow("11 plates, plate 1 selected") << 11 << 1;
    }
    // The recording is made in the model alone. Poles ends solved, while the pictures, labels,
    // selection and move count stay as they were; the replay timer later shows the steps one tick
    // at a time.
    void solveChangesNothingOnScreen()
    {
        QFETCH(int, plates);
        QFETCH(int, selected);
        Game game;
        TForm1* f = game.form();
        QVERIFY(game.startGame(plates));
        game.pressAutoSolve();
        // The first solve, from a fresh game, is the reference that the later solve must repeat
        // exactly.
        const QList<Step> reference = recordedSteps();

        // A move by hand in an earlier game leaves texts in both labels.
        QVERIFY(game.startGame(3));
        game.clickPlate(1);
        game.clickPole(3);
        QCOMPARE(f->Label4->text(), QStringLiteral("Move #1"));
        // The second game starts with the labels that the hand move set, and they must keep those
        // texts through the solve.
        QVERIFY(game.startGame(plates));
        if (selected)
            game.clickPlate(selected);
        QCOMPARE(SelectedPlate, selected);
        const QString label3 = f->Label3->text();
        const QString label4 = f->Label4->text();
        const QList<QRect> pictures = plateGeometries();
        QVERIFY(f->btnAutoSolve->isEnabled());
        QVERIFY(!f->tmrReplaySteps->isEnabled());

        game.pressAutoSolve();

        QCOMPARE(recordedSteps(), reference);
        QCOMPARE(MoveCount, 0);
        QCOMPARE(f->Label4->text(), label4);
        QCOMPARE(f->Label3->text(), label3);
        QCOMPARE(SelectedPlate, selected);
        QCOMPARE(plateGeometries(), pictures);
        QCOMPARE(support::boardText(), Rules::solved(plates));
        QVERIFY(Solving);
        QVERIFY(f->tmrReplaySteps->isEnabled());
        // Tag counts the steps replayed so far, so it is 0 before the first tick.
        QCOMPARE(f->tmrReplaySteps->Tag, 0);
        QVERIFY(!f->btnAutoSolve->isEnabled());
    }

    // After the 7-step replay of a 3-plate game, Auto Solve stays disabled. Pressing it again
    // records nothing new and leaves the timer stopped; only a new game enables it again.
    void autoSolveCannotRunTwiceInOneGame()
    {
        Game game;
        TForm1* f = game.form();
        QVERIFY(game.startGame(3));
        game.pressAutoSolve();
        const QList<Step> solution = recordedSteps();
        QCOMPARE(game.tickToTheEnd(), 7);
        QVERIFY(!f->btnAutoSolve->isEnabled());

        game.pressAutoSolve();
        QCOMPARE(recordedSteps(), solution);
        QVERIFY(!f->tmrReplaySteps->isEnabled());

        QVERIFY(game.startGame(3));
        QVERIFY(f->btnAutoSolve->isEnabled());
    }

    void autoSolveAwayFromTheStartRecordsNothing_data()
    {
        QTest::addColumn<int>("plates");
        QTest::addColumn<QString>("board");
        QTest::newRow("plate 1 moved on") << 3 << "23|1|";
        // The first try fails before any move, which would carry on from pole 6 - 1 - 0.
        QTest::newRow("largest plate stuck on top") << 3 << "3|1|2";
        QTest::newRow("left pole empty") << 3 << "|12|3";
        QTest::newRow("already solved") << 3 << "||123";
        QTest::newRow("a gap under the top plate") << 3 << "1.3|2|";
        QTest::newRow("11 plates, plate 1 moved on") << 11 << "23456789AB||1";
    }
    // From a board other than the start, the solve records no step and moves nothing. It still
    // enters solving mode, with the timer running and the button disabled.
    void autoSolveAwayFromTheStartRecordsNothing()
    {
        QFETCH(int, plates);
        QFETCH(QString, board);
        Game game;
        TForm1* f = game.form();
        QVERIFY(game.startGame(plates));
        support::setBoard(board);
        const QList<QRect> pictures = plateGeometries();

        // The click handler is called directly, with the button as sender, and not through a mouse
        // click.
        f->btnAutoSolveClick(f->btnAutoSolve);

        QCOMPARE(StepCount, 0);
        QCOMPARE(support::boardText(), board);
        QVERIFY(Solving);
        QVERIFY(f->tmrReplaySteps->isEnabled());
        QVERIFY(!f->btnAutoSolve->isEnabled());

        // With nothing recorded the replay that follows shows nothing.
        game.tick();
        // One tick with nothing recorded is enough to stop the timer.
        QVERIFY(!f->tmrReplaySteps->isEnabled());
        QCOMPARE(support::boardText(), board);
        QCOMPARE(plateGeometries(), pictures);
    }
};

ZARN_TEST_MAIN(TestSolver)
#include "test_solver.moc"
