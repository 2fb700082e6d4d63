// SPDX-FileCopyrightText: 2026 The ZarnTower developers
// SPDX-License-Identifier: MIT
// test_replay.cpp: the replay of the recorded solution, tick by tick, and the speed slider.
#include "support.h"

#include "platform/components/timer.h"

#include <QList>

#include <bit>

using support::boardText;
using support::Game;
using support::plateGeometries;
using support::Rules;
using support::slotRect;

namespace {

// Returns, in ascending order, the numbers of the plates whose pictures stand somewhere other than
// in the snapshot. It reads before[k - 1] for every k from 1 to MaxPlates, so the snapshot must
// come from plateGeometries() and hold an entry for every plate, used or not.
QList<int> movedPlates(const QList<QRect>& before)
{
    QList<int> moved;
    for (int k = 1; k <= MaxPlates; ++k)
        if (PlateImages[k]->geometry() != before[k - 1])
            moved << k;
    return moved;
}

// The rules with the recorded steps 1 to last carried out.
Rules replayed(int plates, int last)
{
    // Builds the board a fresh game would show after the recorded steps 1 to last, in order. With
    // last 0 it is the starting board. The tests use it as the expected model when the replay
    // stops early or a hand move follows.
    Rules rules(plates);
    for (int k = 1; k <= last; ++k)
        rules.move(Steps[k].From, Steps[k].To);
    return rules;
}

} // namespace

// Each test builds its own Game, drives it only through the support helpers and the timer's tick,
// then checks the shared globals (Steps, StepCount, ReplayPos) against the form's timer, pictures
// and board text. A tick is expected to show exactly one recorded step. The timer's Tag reads 1
// once a replay has ticked and 0 before any replay or after a new game.
class TestReplay : public QObject {
    Q_OBJECT
private slots:
    // afterFirst is the board after step 1 alone. target is the pole plate 1 lands on: pole 3 for
    // 1 or 3 plates, pole 2 for 4 plates.
    void firstTickResetsTheModelWithoutMovingPictures_data()
    {
        QTest::addColumn<int>("plates");
        QTest::addColumn<QString>("afterFirst");
        QTest::addColumn<int>("target");
        QTest::newRow("1 plate") << 1 << "||1" << 3;
        QTest::newRow("3 plates") << 3 << "23||1" << 3;
        QTest::newRow("4 plates") << 4 << "234|1|" << 2;
    }
    void firstTickResetsTheModelWithoutMovingPictures()
    {
        QFETCH(int, plates);
        QFETCH(QString, afterFirst);
        QFETCH(int, target);
        Game game;
        TForm1* f = game.form();
        QVERIFY(game.startGame(plates));
        // Auto Solve records the whole solution and leaves the model solved (checked next), while
        // the pictures still show the start.
        game.pressAutoSolve();
        QCOMPARE(boardText(), Rules::solved(plates));
        const QList<QRect> before = plateGeometries();

        // The first tick rebuilds the model from the start before carrying out step 1. So only
        // plate 1's picture moves, and the board equals afterFirst rather than a move made from
        // the solved state.
        game.tick();

        QCOMPARE(f->tmrReplaySteps->Tag, 1);
        QCOMPARE(ReplayPos, 1);
        QCOMPARE(boardText(), afterFirst);
        QCOMPARE(movedPlates(before), QList{1});
        QCOMPARE(PlateImages[1]->geometry(), slotRect(1, target, plates - 1));
        QVERIFY(support::picturesFollowBoard());
        // With 1 plate, step 1 is also the last, so this same tick must already stop the timer.
        QCOMPARE(f->tmrReplaySteps->isEnabled(), plates > 1);
    }

    // A finished replay leaves ReplayPos at its end; the next game's replay starts from its own
    // first step all the same.
    void replayShowsEveryStepAndStopsOnTheLast_data()
    {
        QTest::addColumn<int>("earlier"); // plates of a replay finished before, 0: none
        QTest::addColumn<int>("plates");
        QTest::addColumn<QList<int>>("firstShown");
        QTest::newRow("1 plate") << 0 << 1 << QList{1};
        QTest::newRow("3 plates") << 0 << 3 << QList{1, 2, 1, 3, 1, 2, 1};
        QTest::newRow("11 plates") << 0 << 11 << QList{1, 2, 1, 3, 1, 2, 1, 4, 1, 2, 1, 3, 1, 2, 1};
        QTest::newRow("2 plates after 3") << 3 << 2 << QList{1, 2, 1};
        QTest::newRow("3 plates after 2") << 2 << 3 << QList{1, 2, 1, 3, 1, 2, 1};
        QTest::newRow("3 plates after 3") << 3 << 3 << QList{1, 2, 1, 3, 1, 2, 1};
        QTest::newRow("1 plate after 11") << 11 << 1 << QList{1};
    }
    void replayShowsEveryStepAndStopsOnTheLast()
    {
        QFETCH(int, earlier);
        QFETCH(int, plates);
        QFETCH(QList<int>, firstShown);
        Game game;
        TForm1* f = game.form();
        if (earlier > 0) {
            QVERIFY(game.startGame(earlier));
            game.pressAutoSolve();
            // A whole earlier replay runs first, so ReplayPos sits at its end (7 for 3 plates)
            // when the new game starts.
            QCOMPARE(game.tickToTheEnd(), (1 << earlier) - 1);
        }
        QVERIFY(game.startGame(plates));
        game.pressAutoSolve();
        // The shortest solution has 2^plates - 1 steps: 7 for 3 plates, 2047 for 11.
        const int last = (1 << plates) - 1;
        QCOMPARE(StepCount, last);

        Rules rules(plates);
        QList<int> shown;
        for (int k = 1; k <= last; ++k) {
            // The timer must still run before each of the last steps, so stopping one tick early
            // fails here with the step number.
            QVERIFY2(f->tmrReplaySteps->isEnabled(),
                     "stopped before step " + QByteArray::number(k));
            const QList<QRect> before = plateGeometries();
            game.tick();
            const QList<int> moved = movedPlates(before);
            QCOMPARE(moved.size(), 1);
            // The shortest solution moves plate 1 + (trailing zero bits of k) at move k.
            QCOMPARE(moved[0], 1 + std::countr_zero(static_cast<unsigned>(k)));
            // Rules::move returns the plate it moved, so the picture that moved must be the very
            // plate the model's step takes.
            QCOMPARE(rules.move(Steps[k].From, Steps[k].To), moved[0]);
            QCOMPARE(boardText(), rules.text());
            QVERIFY(support::picturesFollowBoard());
            QCOMPARE(f->tmrReplaySteps->Tag, 1);
            QCOMPARE(ReplayPos, k);
            shown << moved[0];
        }
        QVERIFY(!f->tmrReplaySteps->isEnabled());
        // Only the first entries are compared, since for 11 plates the list names just the first
        // 15 of 2047 moves.
        QCOMPARE(shown.first(firstShown.size()), firstShown);
        QCOMPARE(ReplayPos, last);
        QCOMPARE(boardText(), Rules::solved(plates));
    }

    // Steps may hold more than the solution: the player's moves in solving mode are recorded
    // after it. The replay still ends with the solution's last step.
    void replayStopsAtTheSolutionsLastStep_data()
    {
        QTest::addColumn<int>("ticksBefore");
        QTest::addColumn<int>("plate");
        QTest::addColumn<int>("target");
        QTest::newRow("hand move before the first tick") << 0 << 1 << 1;
        QTest::newRow("hand move after three ticks") << 3 << 1 << 3;
    }
    void replayStopsAtTheSolutionsLastStep()
    {
        QFETCH(int, ticksBefore);
        QFETCH(int, plate);
        QFETCH(int, target);
        Game game;
        TForm1* f = game.form();
        QVERIFY(game.startGame(3));
        game.pressAutoSolve();
        for (int k = 0; k < ticksBefore; ++k)
            game.tick();
        // In solving mode this hand move is appended as step 8. With no tick yet the model is
        // solved, so plate 1 goes from pole 3 to pole 1.
        game.clickPlate(plate);
        game.clickPole(target);
        QCOMPARE(StepCount, 8);

        // The replay must stop at step 7, the solution's end, leaving the hand-made step 8
        // unplayed.
        QCOMPARE(game.tickToTheEnd(), 7 - ticksBefore);
        QCOMPARE(ReplayPos, 7);
        QVERIFY(!f->tmrReplaySteps->isEnabled());
        // Only without earlier ticks does the first tick's rebuild wipe the hand move out, so only
        // then is the final board the solved one.
        if (ticksBefore == 0)
            QCOMPARE(boardText(), Rules::solved(3));
    }

    // A step whose pole holds no plate takes nothing and moves nothing, and still counts.
    void stepFromAnEmptyPoleCountsWithoutMovingAnything()
    {
        Game game;
        TForm1* f = game.form();
        QVERIFY(game.startGame(3));
        game.pressAutoSolve();
        game.tick();
        QCOMPARE(boardText(), QStringLiteral("23||1"));
        // In solving mode the hand move changes the model alone: step 3 (3>2) finds pole 3 empty.
        game.clickPlate(1);
        game.clickPole(2);
        // Plate 1 now sits on pole 2. Step 2 then puts plate 2 onto pole 2 as well, and pole 3 is
        // left empty for step 3.
        QCOMPARE(boardText(), QStringLiteral("23|1|"));
        game.tick();
        QCOMPARE(boardText(), QStringLiteral("3|21|"));
        QCOMPARE(Steps[3].From, 3);
        const QList<QRect> before = plateGeometries();

        game.tick();

        QCOMPARE(ReplayPos, 3);
        QCOMPARE(boardText(), QStringLiteral("3|21|"));
        QCOMPARE(plateGeometries(), before);
        QVERIFY(f->tmrReplaySteps->isEnabled());
        // After the idle step 3, the remaining steps 4 to 7 still play.
        QCOMPARE(game.tickToTheEnd(), 4);
        QCOMPARE(ReplayPos, 7);
    }

    // The board can lose its shape in solving mode; a pole whose every slot is taken takes no
    // further plate, whatever lies on top.
    void moveOntoAPoleWithoutAnEmptySlotIsRefused()
    {
        Game game;
        QVERIFY(game.startGame(2));
        game.pressAutoSolve();
        game.tick();
        QCOMPARE(boardText(), QStringLiteral("2|1|"));
        game.clickPlate(1);
        game.clickPole(3);
        QCOMPARE(boardText(), QStringLiteral("2||1"));
        game.tick();
        // Plate 2 went into the only empty slot of pole 3, on top of plate 1.
        QCOMPARE(boardText(), QStringLiteral("||21"));
        // The text taken with MaxPlates, the step count, LastTarget and the pictures are all
        // compared after the click, so any partial change made by the refused move is seen.
        const QString stale = boardText(MaxPlates);
        const int steps = StepCount, lastTarget = LastTarget;
        const QList<QRect> before = plateGeometries();

        game.clickPole(3);

        // The refusal keeps plate 1 selected instead of dropping the selection.
        QCOMPARE(SelectedPlate, 1);
        QCOMPARE(boardText(MaxPlates), stale);
        QCOMPARE(StepCount, steps);
        QCOMPARE(LastTarget, lastTarget);
        QCOMPARE(plateGeometries(), before);
    }

    void newGameDuringReplayStopsIt_data()
    {
        QTest::addColumn<int>("plates");
        QTest::addColumn<int>("ticks");
        QTest::addColumn<int>("newPlates");
        // The last row ticks 2000 of 2047 steps, so 47 remain and the timer is still running when
        // the new game starts.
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
        QVERIFY(game.startGame(plates));
        game.pressAutoSolve();
        for (int k = 0; k < ticks; ++k)
            game.tick();
        QVERIFY(f->tmrReplaySteps->isEnabled());

        QVERIFY(game.startGame(newPlates));

        QVERIFY(!f->tmrReplaySteps->isEnabled());
        QCOMPARE(f->tmrReplaySteps->Tag, 0);
        QVERIFY(!Solving);
        QVERIFY(f->btnAutoSolve->isEnabled());
        QCOMPARE(boardText(), Rules(newPlates).text());
        QVERIFY(support::picturesFollowBoard());

        // A tick that still arrives keeps the pictures on the model and within the recording.
        const QList<QRect> before = plateGeometries();
        // A tick that was already queued may still fire. It must not restart the timer or carry
        // ReplayPos past the recording, even when the new game has more plates than the recorded
        // one.
        game.tick();
        QVERIFY(!f->tmrReplaySteps->isEnabled());
        QVERIFY(movedPlates(before).size() <= 1);
        QVERIFY(support::picturesFollowBoard());
        QVERIFY(ReplayPos <= StepCount);

        // The new game's own solve replays from its start.
        QVERIFY(game.startGame(newPlates));
        game.pressAutoSolve();
        // A second start followed by Auto Solve must replay the full 2^newPlates - 1 steps from
        // step 1, whatever ReplayPos the stopped replay left behind.
        QCOMPARE(game.tickToTheEnd(), (1 << newPlates) - 1);
        QCOMPARE(boardText(), Rules::solved(newPlates));
        QVERIFY(support::picturesFollowBoard());
    }

    void handMoveInSolvingModeIsRecordedNotShown_data()
    {
        QTest::addColumn<int>("ticks");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("target");
        // Before the first tick the model is solved while the pictures show the start.
        QTest::newRow("before the first tick") << 0 << 3 << 2;
        // After three ticks (plate 1 to 3, plate 2 to 2, plate 1 to 2), plate 1 lies on pole 2 and
        // goes to pole 3.
        QTest::newRow("during the replay") << 3 << 2 << 3;
    }
    void handMoveInSolvingModeIsRecordedNotShown()
    {
        QFETCH(int, ticks);
        QFETCH(int, from);
        QFETCH(int, target);
        Game game;
        TForm1* f = game.form();
        QVERIFY(game.startGame(3));
        game.pressAutoSolve();
        for (int k = 0; k < ticks; ++k)
            game.tick();
        const int recorded = StepCount;
        const QString label4 = f->Label4->text();
        const QList<QRect> before = plateGeometries();
        // Before the first tick the model already holds all recorded steps, so the expected board
        // replays them all. After ticks, the model holds only the steps shown so far.
        Rules rules = replayed(3, ticks == 0 ? recorded : ticks);

        game.clickPlate(1);
        QCOMPARE(SelectedPlate, 1);
        game.clickPole(target);

        // The hand move is appended to Steps and changes the model, but it moves no picture,
        // counts no player move and leaves Label4's text as it was. The replay timer keeps
        // running.
        QCOMPARE(StepCount, recorded + 1);
        QCOMPARE(Steps[StepCount].From, from);
        QCOMPARE(Steps[StepCount].To, target);
        QCOMPARE(LastTarget, target);
        QCOMPARE(rules.move(from, target), 1);
        QCOMPARE(boardText(), rules.text());
        QCOMPARE(plateGeometries(), before);
        QCOMPARE(MoveCount, 0);
        QCOMPARE(f->Label4->text(), label4);
        QVERIFY(f->tmrReplaySteps->isEnabled());
    }

    void handMoveFindingStepsFullIsRefused()
    {
        Game game;
        QVERIFY(game.startGame(11));
        game.pressAutoSolve();
        // For 11 plates the solution's 2047 steps fill Steps to MaxSteps, leaving no room to
        // record a hand move.
        QCOMPARE(StepCount, MaxSteps);
        const QList<QRect> before = plateGeometries();

        game.clickPlate(1);
        QCOMPARE(SelectedPlate, 1);
        game.clickPole(2);

        QCOMPARE(StepCount, MaxSteps);
        // The refused move leaves LastTarget at pole 3, where the solution ends, and leaves the
        // model solved.
        QCOMPARE(LastTarget, 3);
        QCOMPARE(boardText(), Rules::solved(11));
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
        QVERIFY(game.startGame(plates));
        game.pressAutoSolve();
        // StepCount is cut by hand below the solution's length, e.g. 30 of 31 steps for 5 plates,
        // to check that ticks read only recorded steps.
        StepCount = recorded;
        const QString expected = replayed(plates, recorded).text();

        QCOMPARE(game.tickToTheEnd(), recorded);

        QVERIFY(!f->tmrReplaySteps->isEnabled());
        QCOMPARE(ReplayPos, recorded);
        QCOMPARE(boardText(), expected);
        QVERIFY(support::picturesFollowBoard());
        const QList<QRect> before = plateGeometries();
        // Once ReplayPos equals StepCount, a further tick changes neither the position, the model
        // nor the pictures.
        game.tick();
        QCOMPARE(ReplayPos, recorded);
        QCOMPARE(boardText(), expected);
        QCOMPARE(plateGeometries(), before);
    }

    void finishedReplayEnabledAgainShowsNothingMore()
    {
        Game game;
        TForm1* f = game.form();
        QVERIFY(game.startGame(3));
        game.pressAutoSolve();
        QCOMPARE(game.tickToTheEnd(), 7);
        const QList<QRect> before = plateGeometries();

        // Re-enabling the timer after the end must not replay anything. The next tick only finds
        // ReplayPos at 7 and stops the timer again.
        f->tmrReplaySteps->setEnabled(true);
        game.tick();

        QVERIFY(!f->tmrReplaySteps->isEnabled());
        QCOMPARE(ReplayPos, 7);
        QCOMPARE(plateGeometries(), before);
        QCOMPARE(boardText(), Rules::solved(3));
    }

    // The slider, moved by keys or set as a drag sets it, gives the replay its time between
    // ticks; never moved, the layout's 300 ms stay although the slider shows 6.
    void sliderSetsTheTimeBetweenTicks_data()
    {
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<int>("setTo"); // -1: not set
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("interval");
        const QList<int> none;
        // Each position p maps to 1000 - 50p ms, e.g. 7 to 650 and 19 to 50. A page step moves two
        // positions (6 to 8, or 6 to 2 after two pages). Keys at either end leave the position
        // there. Left then Right returns to 6, yet gives 700, not the untouched 300.
        QTest::newRow("never moved") << none << -1 << 6 << 300;
        QTest::newRow("Right") << QList<int>{Qt::Key_Right} << -1 << 7 << 650;
        QTest::newRow("Left") << QList<int>{Qt::Key_Left} << -1 << 5 << 750;
        QTest::newRow("Left and back") << QList<int>{Qt::Key_Left, Qt::Key_Right} << -1 << 6 << 700;
        // A page right is PageUp on Qt's sliders, PageDown on Windows'.
#if defined(Q_OS_WIN)
        const int pageRight = Qt::Key_PageDown, pageLeft = Qt::Key_PageUp;
#else
        const int pageRight = Qt::Key_PageUp, pageLeft = Qt::Key_PageDown;
#endif
        QTest::newRow("a page right") << QList<int>{pageRight} << -1 << 8 << 600;
        QTest::newRow("a page left twice") << QList<int>{pageLeft, pageLeft} << -1 << 2 << 900;
        QTest::newRow("End, then Right")
            << QList<int>{Qt::Key_End, Qt::Key_Right} << -1 << 19 << 50;
        QTest::newRow("Home, then Left and a page left")
            << QList<int>{Qt::Key_Home, Qt::Key_Left, pageLeft} << -1 << 0 << 1000;
        const int intervals[] = {1000, 950, 900, 850, 800, 750, 700, 650, 600, 550,
                                 500,  450, 400, 350, 300, 250, 200, 150, 100, 50};
        for (int position = 0; position <= 19; ++position)
            QTest::addRow("set to %d", position)
                << none << position << position << intervals[position];
    }
    void sliderSetsTheTimeBetweenTicks()
    {
        QFETCH(QList<int>, keys);
        QFETCH(int, setTo);
        QFETCH(int, position);
        QFETCH(int, interval);
        Game game;
        TForm1* f = game.form();
        QSlider* slider = f->TrackBar1;
        slider->setFocus();
        // Away first, so that setting the layout's own position is a change too.
        if (setTo >= 0) {
            // (setTo + 1) % 20 is always a different value in the slider's range, e.g. 0 before
            // 19, so the second setValue is a real change.
            slider->setValue((setTo + 1) % 20);
            slider->setValue(setTo);
        }
        for (int key : keys)
            QTest::keyClick(slider, Qt::Key(key));
        QCOMPARE(slider->value(), position);
        QCOMPARE(f->tmrReplaySteps->interval(), interval);
        // Moving the slider alone starts no replay, so Tag stays 0.
        QCOMPARE(f->tmrReplaySteps->Tag, 0);

        // A new game and Auto Solve leave the speed alone, and the replay runs at it.
        QVERIFY(game.startGame(4));
        game.pressAutoSolve();
        QCOMPARE(f->tmrReplaySteps->interval(), interval);
        // After Auto Solve the timer runs with the chosen interval, so its remaining time lies
        // between 0 and that interval.
        QVERIFY(f->tmrReplaySteps->remainingTime() <= interval);
        QVERIFY(f->tmrReplaySteps->remainingTime() >= 0);
    }

    void realTimerPlaysTheReplayToTheEnd()
    {
        Game game;
        TForm1* f = game.form();
        // Position 19 gives the shortest interval, 50 ms. Seven steps then take about 350 ms, well
        // within the 10 second limit that QTRY_VERIFY_WITH_TIMEOUT polls against while processing
        // events.
        f->TrackBar1->setValue(19);
        QCOMPARE(f->tmrReplaySteps->interval(), 50);
        QVERIFY(game.startGame(3));
        game.pressAutoSolve();

        QTRY_VERIFY_WITH_TIMEOUT(!f->tmrReplaySteps->isEnabled(), 10000);
        QCOMPARE(ReplayPos, 7);
        QCOMPARE(boardText(), Rules::solved(3));
        QVERIFY(support::picturesFollowBoard());
    }
};

ZARN_TEST_MAIN(TestReplay)
#include "test_replay.moc"
