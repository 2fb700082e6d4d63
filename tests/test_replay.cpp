// SPDX-FileCopyrightText: 2026 The ZarnTower developers
// SPDX-License-Identifier: MIT
// test_replay.cpp: the replay of the recorded solution, tick by tick, and the speed slider.
#include "support.h"

#include "platform/timer.h"

#include <QList>

#include <array>
#include <bit>

using support::Game;
using support::plateGeometries;

namespace {

// A board of the test's own, following the recorded steps.
class Board {
public:
    explicit Board(int plates) : plates_(plates)
    {
        for (int k = plates; k >= 1; --k)
            poles_[1].append(k);
    }
    void move(const Step& step) { poles_[step.To].append(poles_[step.From].takeLast()); }
    // Slot s of pole as the game numbers it: slot 0 highest, the bottom plate in the last slot.
    int slot(int pole, int s) const
    {
        const int fromBottom = plates_ - 1 - s;
        return fromBottom < poles_[pole].size() ? poles_[pole][fromBottom] : 0;
    }

private:
    int plates_;
    std::array<QList<int>, 4> poles_; // 1 to 3; the last entry is the top plate
};

QList<int> movedPlates(const QList<QRect>& before)
{
    QList<int> moved;
    for (int k = 1; k <= MaxPlates; ++k)
        if (PlateImages[k]->geometry() != before[k - 1])
            moved << k;
    return moved;
}

// Empty when every plate of the game is shown where the board model holds it.
QByteArray picturesAgainstModel()
{
    for (int p = 1; p <= 3; ++p)
        for (int s = 0; s < PlateCount; ++s)
            if (const int k = Poles[p][s];
                k > 0 && PlateImages[k]->geometry() != support::plateRect(k, p, PlateCount - 1 - s))
                return "plate " + QByteArray::number(k) + " is not shown at pole " +
                       QByteArray::number(p) + ", slot " + QByteArray::number(s);
    return {};
}

QByteArray modelAgainst(const Board& board)
{
    for (int p = 1; p <= 3; ++p)
        for (int s = 0; s < PlateCount; ++s)
            if (Poles[p][s] != board.slot(p, s))
                return "pole " + QByteArray::number(p) + ", slot " + QByteArray::number(s) +
                       " holds " + QByteArray::number(Poles[p][s]) + " instead of " +
                       QByteArray::number(board.slot(p, s));
    return {};
}

// The pole whose slots hold plate in the board model, 0 for none.
int poleOf(int plate)
{
    for (int p = 1; p <= 3; ++p)
        for (int s = 0; s < PlateCount; ++s)
            if (Poles[p][s] == plate)
                return p;
    return 0;
}

void tick()
{
    Form1->tmrReplayStepsTimer(Form1->tmrReplaySteps);
}

// Ticks until the timer stops, at most limit times; returns the ticks made.
int tickToTheEnd(int limit = MaxSteps + 1)
{
    int ticks = 0;
    while (Form1->tmrReplaySteps->isEnabled() && ticks < limit) {
        tick();
        ++ticks;
    }
    return ticks;
}

} // namespace

class TestReplay : public QObject {
    Q_OBJECT
private slots:
    void firstTickResetsTheModelWithoutMovingPictures_data()
    {
        QTest::addColumn<int>("plates");
        QTest::addColumn<int>("target");
        QTest::newRow("1 plate") << 1 << 3;
        QTest::newRow("3 plates") << 3 << 3;
        QTest::newRow("4 plates") << 4 << 2;
    }
    void firstTickResetsTheModelWithoutMovingPictures()
    {
        QFETCH(int, plates);
        QFETCH(int, target);
        Game game;
        TForm1* f = game.form();
        game.startGame(plates);
        game.pressAutoSolve();
        const QList<QRect> before = plateGeometries();

        tick();

        QCOMPARE(f->tmrReplaySteps->Tag, 1);
        QCOMPARE(ReplayPos, 1);
        for (int s = 0; s < plates; ++s) {
            QCOMPARE(Poles[1][s], s == 0 ? 0 : s + 1);
            QCOMPARE(Poles[target][s], s == plates - 1 ? 1 : 0);
            QCOMPARE(Poles[6 - 1 - target][s], 0);
        }
        QCOMPARE(movedPlates(before), QList{1});
        QCOMPARE(PlateImages[1]->geometry(), support::plateRect(1, target, 0));
        QCOMPARE(f->tmrReplaySteps->isEnabled(), plates > 1);
    }

    void replayShowsEveryStepAndStopsOnTheLast_data()
    {
        QTest::addColumn<int>("plates");
        QTest::addColumn<QList<int>>("firstShown");
        QTest::newRow("1 plate") << 1 << QList{1};
        QTest::newRow("3 plates") << 3 << QList{1, 2, 1, 3, 1, 2, 1};
        QTest::newRow("11 plates") << 11 << QList{1, 2, 1, 3, 1, 2, 1, 4, 1, 2, 1, 3, 1, 2, 1};
    }
    void replayShowsEveryStepAndStopsOnTheLast()
    {
        QFETCH(int, plates);
        QFETCH(QList<int>, firstShown);
        Game game;
        TForm1* f = game.form();
        game.startGame(plates);
        game.pressAutoSolve();
        const int last = (1 << plates) - 1;
        QCOMPARE(StepCount, last);

        QList<int> shown;
        for (int k = 1; k <= last; ++k) {
            QVERIFY2(f->tmrReplaySteps->isEnabled(), "stopped before step " + QByteArray::number(k));
            const QList<QRect> before = plateGeometries();
            tick();
            const QList<int> moved = movedPlates(before);
            QCOMPARE(moved.size(), 1);
            // The shortest solution moves plate 1 + (trailing zero bits of k) at move k.
            QCOMPARE(moved[0], 1 + std::countr_zero(static_cast<unsigned>(k)));
            const QByteArray mismatch = picturesAgainstModel();
            QVERIFY2(mismatch.isEmpty(), mismatch);
            QCOMPARE(f->tmrReplaySteps->Tag, 1);
            QCOMPARE(ReplayPos, k);
            shown << moved[0];
        }
        QVERIFY(!f->tmrReplaySteps->isEnabled());
        QCOMPARE(shown.first(firstShown.size()), firstShown);
        QCOMPARE(ReplayPos, last);
        for (int k = 1; k <= plates; ++k)
            QCOMPARE(PlateImages[k]->geometry(), support::plateRect(k, 3, plates - k));
        for (int s = 0; s < plates; ++s)
            QCOMPARE(Poles[3][s], s + 1);
    }

    void sliderNeverMovedKeepsTheLayoutInterval()
    {
        Game game;
        TForm1* f = game.form();
        QCOMPARE(f->TrackBar1->value(), 6);
        QCOMPARE(f->tmrReplaySteps->interval(), 300);
        game.startGame(4);
        game.pressAutoSolve();
        QCOMPARE(f->tmrReplaySteps->interval(), 300);
    }

    void sliderPositionSetsTheInterval_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("interval");
        QTest::newRow("left end, slowest") << 0 << 1000;
        QTest::newRow("right end, fastest") << 19 << 50;
        QTest::newRow("back to the layout's position") << 6 << 700;
    }
    void sliderPositionSetsTheInterval()
    {
        QFETCH(int, position);
        QFETCH(int, interval);
        Game game;
        TForm1* f = game.form();
        f->TrackBar1->setValue((position + 1) % 20);
        f->TrackBar1->setValue(position);
        QCOMPARE(f->tmrReplaySteps->interval(), interval);
        game.startGame(3);
        QCOMPARE(f->tmrReplaySteps->interval(), interval);
    }

    void sliderKeysGiveEveryPositionItsInterval()
    {
        Game game;
        TForm1* f = game.form();
        QSlider* slider = f->TrackBar1;
        slider->setFocus();
        QList<int> visited;
        const auto press = [&](Qt::Key key, int position) {
            QTest::keyClick(slider, key);
            QCOMPARE(slider->value(), position);
            QCOMPARE(f->tmrReplaySteps->interval(), 1000 - 50 * position);
            visited << position;
        };
        for (int position = 7; position <= 19; ++position)
            press(Qt::Key_Right, position);
        press(Qt::Key_Right, 19);
        for (int position = 17; position >= 1; position -= 2)
            press(Qt::Key_PageDown, position);
        press(Qt::Key_PageDown, 0);
        press(Qt::Key_Left, 0);
        for (int position = 1; position <= 6; ++position)
            press(Qt::Key_Right, position);
        press(Qt::Key_Left, 5);
        QCOMPARE(f->tmrReplaySteps->interval(), 750);
        for (int position = 0; position <= 19; ++position)
            QVERIFY2(visited.contains(position), QByteArray::number(position));
    }

    void newGameDuringReplayStopsIt_data()
    {
        QTest::addColumn<int>("plates");
        QTest::addColumn<int>("ticks");
        QTest::addColumn<int>("newPlates");
        QTest::newRow("same count") << 3 << 3 << 3;
        QTest::newRow("more plates than recorded") << 3 << 4 << 5;
        QTest::newRow("fewer plates") << 4 << 5 << 2;
        QTest::newRow("11 plates near the end") << 11 << 2000 << 11;
    }
    void newGameDuringReplayStopsIt()
    {
        QFETCH(int, plates);
        QFETCH(int, ticks);
        QFETCH(int, newPlates);
        Game game;
        TForm1* f = game.form();
        game.startGame(plates);
        game.pressAutoSolve();
        for (int k = 0; k < ticks; ++k)
            tick();
        QVERIFY(f->tmrReplaySteps->isEnabled());

        game.startGame(newPlates);

        QVERIFY(!f->tmrReplaySteps->isEnabled());
        QCOMPARE(f->tmrReplaySteps->Tag, 0);
        QVERIFY(!Solving);
        QVERIFY(f->btnAutoSolve->isEnabled());
        for (int k = 1; k <= MaxPlates; ++k) {
            QCOMPARE(PlateImages[k]->isVisible(), k <= newPlates);
            if (k <= newPlates)
                QCOMPARE(PlateImages[k]->geometry(), support::plateRect(k, 1, newPlates - k));
        }
        QCOMPARE(modelAgainst(Board(newPlates)), QByteArray());

        // A tick that still arrives keeps the pictures on the model and within the recording.
        const QList<QRect> before = plateGeometries();
        tick();
        QVERIFY(!f->tmrReplaySteps->isEnabled());
        QVERIFY(movedPlates(before).size() <= 1);
        QCOMPARE(picturesAgainstModel(), QByteArray());
        QVERIFY(ReplayPos <= StepCount);

        // The new game's own solve replays from its start.
        game.startGame(newPlates);
        game.pressAutoSolve();
        QCOMPARE(tickToTheEnd(), (1 << newPlates) - 1);
        for (int k = 1; k <= newPlates; ++k)
            QCOMPARE(PlateImages[k]->geometry(), support::plateRect(k, 3, newPlates - k));
    }

    void handMoveInSolvingModeIsRecordedNotShown_data()
    {
        QTest::addColumn<int>("ticks");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("target");
        // Before the first tick the model is solved while the pictures show the start.
        QTest::newRow("before the first tick") << 0 << 3 << 2;
        QTest::newRow("during the replay") << 3 << 2 << 3;
    }
    void handMoveInSolvingModeIsRecordedNotShown()
    {
        QFETCH(int, ticks);
        QFETCH(int, from);
        QFETCH(int, target);
        Game game;
        TForm1* f = game.form();
        game.startGame(3);
        game.pressAutoSolve();
        for (int k = 0; k < ticks; ++k)
            tick();
        const int recorded = StepCount;
        const QString label4 = f->Label4->text();
        const QList<QRect> before = plateGeometries();

        game.clickPlate(1);
        QCOMPARE(SelectedPlate, 1);
        game.clickPole(target);

        QCOMPARE(StepCount, recorded + 1);
        QCOMPARE(Steps[StepCount].From, from);
        QCOMPARE(Steps[StepCount].To, target);
        QCOMPARE(LastTarget, target);
        QCOMPARE(poleOf(1), target);
        QCOMPARE(plateGeometries(), before);
        QCOMPARE(MoveCount, 0);
        QCOMPARE(f->Label4->text(), label4);
        QVERIFY(f->tmrReplaySteps->isEnabled());
    }

    void handMoveFindingStepsFullIsRefused()
    {
        Game game;
        game.startGame(11);
        game.pressAutoSolve();
        QCOMPARE(StepCount, MaxSteps);
        const QList<QRect> before = plateGeometries();

        game.clickPlate(1);
        QCOMPARE(SelectedPlate, 1);
        game.clickPole(2);

        QCOMPARE(StepCount, MaxSteps);
        QCOMPARE(LastTarget, 3);
        for (int s = 0; s < 11; ++s) {
            QCOMPARE(Poles[2][s], 0);
            QCOMPARE(Poles[3][s], s + 1);
        }
        QCOMPARE(plateGeometries(), before);
    }

    void tickNeverGoesBeyondTheRecordedSteps_data()
    {
        QTest::addColumn<int>("plates");
        QTest::addColumn<int>("recorded");
        QTest::newRow("3 plates, 4 recorded") << 3 << 4;
        QTest::newRow("5 plates, one short") << 5 << 30;
        QTest::newRow("11 plates, 1 recorded") << 11 << 1;
    }
    void tickNeverGoesBeyondTheRecordedSteps()
    {
        QFETCH(int, plates);
        QFETCH(int, recorded);
        Game game;
        TForm1* f = game.form();
        game.startGame(plates);
        game.pressAutoSolve();
        StepCount = recorded;
        Board board(plates);
        for (int k = 1; k <= recorded; ++k)
            board.move(Steps[k]);

        QCOMPARE(tickToTheEnd(), recorded);

        QVERIFY(!f->tmrReplaySteps->isEnabled());
        QCOMPARE(ReplayPos, recorded);
        QCOMPARE(modelAgainst(board), QByteArray());
        QCOMPARE(picturesAgainstModel(), QByteArray());
        const QList<QRect> before = plateGeometries();
        tick();
        QCOMPARE(ReplayPos, recorded);
        QCOMPARE(modelAgainst(board), QByteArray());
        QCOMPARE(plateGeometries(), before);
    }

    void finishedReplayEnabledAgainShowsNothingMore()
    {
        Game game;
        TForm1* f = game.form();
        game.startGame(3);
        game.pressAutoSolve();
        QCOMPARE(tickToTheEnd(), 7);
        const QList<QRect> before = plateGeometries();

        f->tmrReplaySteps->setEnabled(true);
        tick();

        QVERIFY(!f->tmrReplaySteps->isEnabled());
        QCOMPARE(ReplayPos, 7);
        QCOMPARE(plateGeometries(), before);
        for (int s = 0; s < 3; ++s)
            QCOMPARE(Poles[3][s], s + 1);
    }

    void realTimerPlaysTheReplayToTheEnd()
    {
        Game game;
        TForm1* f = game.form();
        f->TrackBar1->setValue(19);
        QCOMPARE(f->tmrReplaySteps->interval(), 50);
        game.startGame(3);
        game.pressAutoSolve();

        const auto allOnPole3 = [] {
            for (int k = 1; k <= 3; ++k)
                if (PlateImages[k]->geometry() != support::plateRect(k, 3, 3 - k))
                    return false;
            return true;
        };
        QTRY_VERIFY_WITH_TIMEOUT(!f->tmrReplaySteps->isEnabled() && allOnPole3(), 10000);
        QCOMPARE(ReplayPos, 7);
        for (int s = 0; s < 3; ++s)
            QCOMPARE(Poles[3][s], s + 1);
    }
};

ZARN_TEST_MAIN(TestReplay)
#include "test_replay.moc"
