// SPDX-FileCopyrightText: 2026 The ZarnTower developers
// SPDX-License-Identifier: MIT
// test_solver.cpp: Auto Solve: the recorded solution, checked against the puzzle's rules, and
// what the solve leaves on screen and in the board model.
#include "support.h"

#include "game/solvestats.h"
#include "platform/timer.h"

#include <QList>
#include <QStringList>

#include <array>

using support::Game;
using support::plateGeometries;

static bool operator==(const Step& a, const Step& b)
{
    return a.From == b.From && a.To == b.To;
}

namespace {

// The puzzle's rules on a board of its own, so the recording is judged by nothing of the game.
class Rules {
public:
    explicit Rules(int plates)
    {
        for (int k = plates; k >= 1; --k)
            poles_[1].append(k);
    }

    // The plate on top of pole, 0 when it is empty.
    int top(int pole) const { return poles_[pole].isEmpty() ? 0 : poles_[pole].last(); }
    const QList<int>& pole(int pole) const { return poles_[pole]; }
    int poleOf(int plate) const
    {
        for (int p = 1; p <= 3; ++p)
            if (poles_[p].contains(plate))
                return p;
        return 0;
    }

    // The plate moved, or 0 when the move breaks a rule (and nothing changes).
    int move(int from, int to)
    {
        if (from < 1 || from > 3 || to < 1 || to > 3 || from == to)
            return 0;
        const int plate = top(from);
        if (plate == 0 || (top(to) != 0 && top(to) < plate))
            return 0;
        poles_[from].removeLast();
        poles_[to].append(plate);
        return plate;
    }

private:
    std::array<QList<int>, 4> poles_; // 1 to 3; the last entry is the top plate
};

QString recorded()
{
    QStringList moves;
    for (int k = 1; k <= StepCount; ++k)
        moves << QStringLiteral("%1>%2").arg(Steps[k].From).arg(Steps[k].To);
    return moves.join(u' ');
}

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
    void recordsTheSolutionInItsOwnOrder()
    {
        QFETCH(int, plates);
        QFETCH(QString, moves);
        QFETCH(QString, platesMoved);
        Game game;
        game.startGame(plates);
        game.pressAutoSolve();

        QCOMPARE(recorded(), moves);
        Rules rules(plates);
        QStringList moved;
        for (int k = 1; k <= StepCount; ++k)
            moved << QString::number(rules.move(Steps[k].From, Steps[k].To));
        QCOMPARE(moved.join(u' '), platesMoved);
    }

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
        for (const auto& row : table)
            QTest::addRow("%d plate%s", row[0], row[0] == 1 ? "" : "s")
                << row[0] << row[1] << row[2] << row[3] << row[4];
    }
    void recordingIsTheUniqueShortestSolution()
    {
        QFETCH(int, plates);
        QFETCH(int, solveFromCalls);
        QFETCH(int, tryMoveOnwardCalls);
        QFETCH(int, tryMoveOnwardFailures);
        QFETCH(int, movePlateCalls);
        Game game;
        game.startGame(plates);
        game.pressAutoSolve();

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
                expectedTo = (expectedFrom - 1 + rotation + 3) % 3 + 1;
            } else {
                // The two poles without plate 1 allow exactly one move between them.
                const int x = rules.poleOf(1) % 3 + 1, y = x % 3 + 1;
                const int tx = rules.top(x), ty = rules.top(y);
                const bool fromX = ty == 0 || (tx != 0 && tx < ty);
                expectedFrom = fromX ? x : y;
                expectedTo = fromX ? y : x;
            }
            const int plate = rules.move(step.From, step.To);
            QVERIFY2(plate != 0, "illegal move " + where);
            QVERIFY2((plate == 1) == (k % 2 == 1), "plate 1 off its turn at " + where);
            QVERIFY2(step.From == expectedFrom && step.To == expectedTo,
                     "not the move of the shortest solution at " + where);
        }
        QVERIFY(rules.pole(1).isEmpty());
        QVERIFY(rules.pole(2).isEmpty());
        QCOMPARE(rules.pole(3).size(), plates);

        for (int s = 0; s < plates; ++s) {
            QCOMPARE(Poles[1][s], 0);
            QCOMPARE(Poles[2][s], 0);
            QCOMPARE(Poles[3][s], s + 1);
        }
        QCOMPARE(LastTarget, 3);

        const SolveStats& stats = LastSolveStats();
        QCOMPARE(stats.solveFromCalls, solveFromCalls);
        QCOMPARE(stats.tryMoveOnwardCalls, tryMoveOnwardCalls);
        QCOMPARE(stats.tryMoveOnwardFailures, tryMoveOnwardFailures);
        QCOMPARE(stats.movePlateCalls, movePlateCalls);
    }

    void solveChangesNothingOnScreen_data()
    {
        QTest::addColumn<int>("plates");
        QTest::addColumn<int>("selected");
        QTest::newRow("3 plates, none selected") << 3 << 0;
        QTest::newRow("3 plates, plate 1 selected") << 3 << 1;
        QTest::newRow("11 plates, plate 1 selected") << 11 << 1;
    }
    void solveChangesNothingOnScreen()
    {
        QFETCH(int, plates);
        QFETCH(int, selected);
        Game game;
        TForm1* f = game.form();
        game.startGame(plates);
        game.pressAutoSolve();
        const QList<Step> reference = recordedSteps();

        // A move by hand in an earlier game leaves texts in both labels.
        game.startGame(3);
        game.clickPlate(1);
        game.clickPole(3);
        QCOMPARE(f->Label4->text(), QStringLiteral("Move #1"));
        game.startGame(plates);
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
        for (int s = 0; s < plates; ++s)
            QCOMPARE(Poles[3][s], s + 1);
        QVERIFY(Solving);
        QVERIFY(f->tmrReplaySteps->isEnabled());
        QCOMPARE(f->tmrReplaySteps->Tag, 0);
        QVERIFY(!f->btnAutoSolve->isEnabled());
    }

    void autoSolveCannotRunTwiceInOneGame()
    {
        Game game;
        TForm1* f = game.form();
        game.startGame(3);
        game.pressAutoSolve();
        const QList<Step> solution = recordedSteps();
        for (int tick = 0; tick < 7 && f->tmrReplaySteps->isEnabled(); ++tick)
            f->tmrReplayStepsTimer(f->tmrReplaySteps);
        QVERIFY(!f->tmrReplaySteps->isEnabled());
        QVERIFY(!f->btnAutoSolve->isEnabled());

        game.pressAutoSolve();
        QCOMPARE(recordedSteps(), solution);
        QVERIFY(!f->tmrReplaySteps->isEnabled());

        game.startGame(3);
        QVERIFY(f->btnAutoSolve->isEnabled());
    }

    void autoSolveAwayFromTheStartRecordsNothing_data()
    {
        QTest::addColumn<int>("plates");
        QTest::addColumn<QList<int>>("pole1");
        QTest::addColumn<QList<int>>("pole2");
        QTest::addColumn<QList<int>>("pole3");
        QTest::newRow("plate 1 moved on")
            << 3 << QList{0, 2, 3} << QList{0, 0, 1} << QList{0, 0, 0};
        // The first try fails before any move, which would carry on from pole 6 - 1 - 0.
        QTest::newRow("largest plate stuck on top")
            << 3 << QList{0, 0, 3} << QList{0, 0, 1} << QList{0, 0, 2};
        QTest::newRow("left pole empty") << 3 << QList{0, 0, 0} << QList{0, 1, 2} << QList{0, 0, 3};
        QTest::newRow("already solved") << 3 << QList{0, 0, 0} << QList{0, 0, 0} << QList{1, 2, 3};
        QTest::newRow("11 plates, plate 1 moved on")
            << 11 << QList{0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}
            << QList{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0} << QList{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    }
    void autoSolveAwayFromTheStartRecordsNothing()
    {
        QFETCH(int, plates);
        QFETCH(QList<int>, pole1);
        QFETCH(QList<int>, pole2);
        QFETCH(QList<int>, pole3);
        Game game;
        TForm1* f = game.form();
        game.startGame(plates);
        const std::array<const QList<int>*, 4> layout{nullptr, &pole1, &pole2, &pole3};
        for (int p = 1; p <= 3; ++p)
            for (int s = 0; s < plates; ++s)
                Poles[p][s] = layout[p]->at(s);
        const QList<QRect> pictures = plateGeometries();

        f->btnAutoSolveClick(f->btnAutoSolve);

        QCOMPARE(StepCount, 0);
        for (int p = 1; p <= 3; ++p)
            for (int s = 0; s < plates; ++s)
                QCOMPARE(Poles[p][s], layout[p]->at(s));
        QVERIFY(Solving);
        QVERIFY(f->tmrReplaySteps->isEnabled());
        QVERIFY(!f->btnAutoSolve->isEnabled());

        // With nothing recorded the replay that follows shows nothing.
        f->tmrReplayStepsTimer(f->tmrReplaySteps);
        QVERIFY(!f->tmrReplaySteps->isEnabled());
        for (int p = 1; p <= 3; ++p)
            for (int s = 0; s < plates; ++s)
                QCOMPARE(Poles[p][s], layout[p]->at(s));
        QCOMPARE(plateGeometries(), pictures);
    }
};

ZARN_TEST_MAIN(TestSolver)
#include "test_solver.moc"
