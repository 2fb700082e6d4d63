// SPDX-FileCopyrightText: 2026 The ZarnTower developers
// SPDX-License-Identifier: MIT
// test_moves.cpp: selecting plates and moving them by hand, clicked through the real window.
#include "support.h"

#include "game/moves.h"

#include <QApplication>
#include <QList>
#include <QRect>
#include <QStringList>

#include <array>
#include <utility>

using support::Game;

namespace {

// Clicks plates and poles through the real window via support::Game, and calls MovePlate directly,
// then reads the game's globals and widgets to check selection, moves, counts and pictures.
// Snapshot copies all a move may change, and checkUnchanged compares a later copy against it to
// show a refused move changed nothing. Data-driven tests list Turns, each a click with the board,
// count and selection expected after it, checked by checkTurn. Some tests set Solving, StepCount
// and Steps by hand to reach solving mode, and one tries a move in a child process before trying
// it in the test itself. PoleLeft holds the left x of each pole's area.
constexpr std::array<int, 3> PoleLeft = {0, 288, 576};

QString moveText(int n)
{
    return QStringLiteral("Move #%1").arg(n);
}

QString selectedText(int n)
{
    return QStringLiteral("Plate #%1 Selected").arg(n);
}

// Everything a move may change, for showing that a refused one changed nothing.
struct Snapshot {
    int plateCount = 0;
    // poles[0] to poles[2] copy Poles[1] to Poles[3].
    std::array<std::array<int, MaxPlates>, 3> poles{};
    int selected = 0;
    int moves = 0;
    int stepCount = 0;
    int lastTarget = 0;
    int replayPos = 0;
    // Every entry of Steps from 1 to MaxSteps is copied, not only those up to StepCount, so a
    // write past the recorded steps shows up as a change.
    QList<Step> steps;
    QString label3;
    QString label4;
    // Geometry and visibility are kept for all MaxPlates pictures, including those of plates not
    // in the current game.
    QList<QRect> places;
    QList<bool> shown;
    bool autoSolve = false;

    static Snapshot take()
    {
        Snapshot s;
        s.plateCount = PlateCount;
        for (int p = 1; p <= 3; ++p)
            for (int slot = 0; slot < MaxPlates; ++slot)
                s.poles[p - 1][slot] = Poles[p][slot];
        s.selected = SelectedPlate;
        s.moves = MoveCount;
        s.stepCount = StepCount;
        s.lastTarget = LastTarget;
        s.replayPos = ReplayPos;
        for (int k = 1; k <= MaxSteps; ++k)
            s.steps.append(Steps[k]);
        s.label3 = Form1->Label3->text();
        s.label4 = Form1->Label4->text();
        for (int k = 1; k <= MaxPlates; ++k) {
            s.places.append(PlateImages[k]->geometry());
            s.shown.append(PlateImages[k]->isVisible());
        }
        s.autoSolve = Form1->btnAutoSolve->isEnabled();
        return s;
    }
};

// Compares all but the Auto Solve button, which pole clicks disable on purpose.
void checkUnchanged(const Snapshot& before)
{
    const Snapshot now = Snapshot::take();
    QCOMPARE(now.plateCount, before.plateCount);
    for (int p = 0; p < 3; ++p)
        for (int s = 0; s < MaxPlates; ++s)
            QCOMPARE(now.poles[p][s], before.poles[p][s]);
    QCOMPARE(now.selected, before.selected);
    QCOMPARE(now.moves, before.moves);
    QCOMPARE(now.stepCount, before.stepCount);
    QCOMPARE(now.lastTarget, before.lastTarget);
    QCOMPARE(now.replayPos, before.replayPos);
    // All MaxSteps entries are compared field by field.
    for (int k = 0; k < MaxSteps; ++k) {
        QCOMPARE(now.steps[k].From, before.steps[k].From);
        QCOMPARE(now.steps[k].To, before.steps[k].To);
    }
    QCOMPARE(now.label3, before.label3);
    QCOMPARE(now.label4, before.label4);
    QCOMPARE(now.places, before.places);
    QCOMPARE(now.shown, before.shown);
}

// One click of a played sequence and what the game shows after it.
struct Turn {
    bool onPlate = false; // else on a pole
    int number = 0;       // the plate or pole clicked
    // Letters list each pole's plates and '|' separates the poles, e.g. "23||1" after plate 1 has
    // gone from pole 1 to pole 3.
    QString board;        // as support::boardText writes it
    int moves = 0;
    int selected = 0;
};
using Turns = QList<Turn>;

// What the window shows after a turn; the labels stay empty until their first write.
void checkTurn(const Turn& turn, bool plateClicked, bool poleClicked)
{
    QCOMPARE(support::boardText(), turn.board);
    QVERIFY(support::picturesFollowBoard());
    QCOMPARE(MoveCount, turn.moves);
    // Label4 stays empty until the first counted move and then reads "Move #n".
    QCOMPARE(Form1->Label4->text(), turn.moves == 0 ? QString() : moveText(turn.moves));
    QCOMPARE(SelectedPlate, turn.selected);
    // Label3 is empty until a plate has been clicked in the sequence, and from then on names the
    // current selection, even when it is 0.
    QCOMPARE(Form1->Label3->text(), plateClicked ? selectedText(turn.selected) : QString());
    // Once any pole has been clicked, Auto Solve stays disabled for the rest of the sequence.
    QCOMPARE(Form1->btnAutoSolve->isEnabled(), !poleClicked);
}

Turn plate(int k, const char* board, int moves, int selected)
{
    return Turn{true, k, QString::fromLatin1(board), moves, selected};
}

Turn pole(int p, const char* board, int moves, int selected)
{
    return Turn{false, p, QString::fromLatin1(board), moves, selected};
}

} // namespace

// Registered so that QFETCH can hand out a Turns column.
Q_DECLARE_METATYPE(Turns)

class TestMoves : public QObject {
    Q_OBJECT
private slots:
    void coveredPlateCannotBeSelected()
    {
        Game game;
        // Plate 2 lies under plate 1, so the click selects nothing, yet the label is still
        // written, naming plate 0.
        game.clickPlate(2);
        QCOMPARE(SelectedPlate, 0);
        QCOMPARE(Form1->Label3->text(), selectedText(0));
        game.clickPlate(3);
        QCOMPARE(SelectedPlate, 0);

        game.clickPlate(1);
        QCOMPARE(SelectedPlate, 1);
        QCOMPARE(Form1->Label3->text(), selectedText(1));

        // The label is written again, with the selection kept.
        Form1->Label3->setText(QString());
        // Plate 3 is covered as well; the click keeps plate 1 selected but writes the label again.
        game.clickPlate(3);
        QCOMPARE(SelectedPlate, 1);
        QCOMPARE(Form1->Label3->text(), selectedText(1));
    }

    void onlyPlateOfOnePlateGameIsFreeDespiteStaleSlots()
    {
        Game game;
        QVERIFY(game.startGame(1));
        // Below the game's one slot, as an earlier game may leave them: plate 1 under plate 2.
        support::setBoard(QStringLiteral("121|31|"), 3);
        game.clickPlate(1);
        QCOMPARE(SelectedPlate, 1);
        QCOMPARE(Form1->Label3->text(), selectedText(1));
        game.clickPole(2);
        QCOMPARE(support::boardText(3), QStringLiteral("21|131|"));
        QCOMPARE(Form1->Label4->text(), moveText(1));
        // The picture moves to slot 0 of pole 2.
        QCOMPARE(PlateImages[1]->geometry(), support::slotRect(1, 2, 0));
    }

    void poleClickWithNothingSelectedOnlyDisablesAutoSolve()
    {
        for (int p = 1; p <= 3; ++p) {
            // Each pole gets a fresh game, so every click starts from the starting position with
            // Auto Solve enabled.
            Game game;
            const Snapshot before = Snapshot::take();
            QVERIFY(before.autoSolve);
            game.clickPole(p);
            QVERIFY2(!Form1->btnAutoSolve->isEnabled(), qPrintable(QString::number(p)));
            checkUnchanged(before);
            // The loop stops at the first failing pole so that one fault is reported once.
            if (QTest::currentTestFailed())
                return;
        }
    }

    void plateClicksLeaveAutoSolveAlone()
    {
        Game game;
        // Plate 2 is covered, so this click selects nothing; neither plate click touches Auto
        // Solve.
        game.clickPlate(2);
        game.clickPlate(1);
        QVERIFY(Form1->btnAutoSolve->isEnabled());
        // A refused move still counts as a pole click.
        game.clickPole(1);
        QVERIFY(!Form1->btnAutoSolve->isEnabled());
        QCOMPARE(MoveCount, 0);
        // Once disabled, Auto Solve stays disabled through later plate clicks.
        game.clickPlate(3);
        game.clickPlate(1);
        QVERIFY(!Form1->btnAutoSolve->isEnabled());
    }

    void selectedPlateMovesOnWithoutBeingSelectedAgain()
    {
        Game game;
        game.clickPlate(1);
        game.clickPole(3);
        QCOMPARE(Form1->Label4->text(), moveText(1));
        QCOMPARE(MoveCount, 1);
        QCOMPARE(support::boardText(), QStringLiteral("23||1"));
        // The picture sits 121 pixels right of pole 3's left edge: 697 - 576 = 121, and on pole 2
        // below 409 - 288 = 121, so the x offset within a pole is the same.
        QCOMPARE(PlateImages[1]->geometry(), QRect(697, 327, 23, 30));
        QCOMPARE(LastTarget, 3);

        // Plate 1 is still selected, so a single pole click moves it again.
        game.clickPole(2);
        QCOMPARE(Form1->Label4->text(), moveText(2));
        QCOMPARE(support::boardText(), QStringLiteral("23|1|"));
        QCOMPARE(PlateImages[1]->geometry(), QRect(409, 327, 23, 30));
        QCOMPARE(LastTarget, 2);
        QCOMPARE(SelectedPlate, 1);
        QCOMPARE(Form1->Label3->text(), selectedText(1));
    }

    void refusedMoveChangesNothing_data()
    {
        QTest::addColumn<QString>("count");
        // The clicks alternate plate and pole and end on a plate, which stays selected for the
        // refused move; e.g. "onto its own pole" moves 1 to pole 3 and 2 to pole 2, then selects
        // plate 1 on pole 3.
        QTest::addColumn<QList<int>>("before"); // plate, pole, plate, pole ...
        QTest::addColumn<bool>("solving");
        QTest::addColumn<int>("refusedPole");

        // Where the board allows, the latest move went to another pole than the refused one.
        QTest::newRow("onto its own pole")
            << QStringLiteral("3") << QList<int>{1, 3, 2, 2, 1} << false << 3;
        // Plate 1 goes to pole 2, plate 2 to pole 3, then plate 2 is selected and sent back onto
        // the smaller plate 1.
        QTest::newRow("plate 2 onto plate 1")
            << QStringLiteral("3") << QList<int>{1, 2, 2, 3, 2} << false << 2;
        QTest::newRow("plate 3 onto plate 1")
            << QStringLiteral("3") << QList<int>{1, 3, 2, 2, 3} << false << 3;
        // Plate 1 goes to pole 2 and then to pole 3, where it is then sent again.
        QTest::newRow("the one plate onto its full pole")
            << QStringLiteral("1") << QList<int>{1, 2, 1, 3, 1} << false << 3;
        QTest::newRow("plate 2 onto plate 1 while solving")
            << QStringLiteral("3") << QList<int>{1, 2, 2, 3, 2} << true << 2;
    }

    void refusedMoveChangesNothing()
    {
        QFETCH(QString, count);
        QFETCH(QList<int>, before);
        QFETCH(bool, solving);
        QFETCH(int, refusedPole);

        Game game;
        // Both counts used here are accepted, so no report is shown.
        QVERIFY(!game.restartWith(count).shown);
        for (qsizetype i = 0; i < before.size(); ++i) {
            if (i % 2 == 0)
                game.clickPlate(before[i]);
            else
                game.clickPole(before[i]);
        }
        // A nonzero LastTarget shows a move happened, so checkUnchanged also proves a refusal
        // leaves LastTarget as it was.
        QVERIFY(LastTarget != 0);
        if (solving) {
            Solving = true;
            StepCount = 4;
            // Steps[5] lies just past the recorded steps; a refused move that still recorded would
            // overwrite it and fail the comparison.
            Steps[5] = Step{3, 1};
        }
        const Snapshot snapshot = Snapshot::take();
        const int plate = SelectedPlate;
        // The move is refused once through MovePlate, which returns false, and once through a pole
        // click; neither may change the snapshot.
        QVERIFY(!MovePlate(plate, refusedPole));
        checkUnchanged(snapshot);
        game.clickPole(refusedPole);
        checkUnchanged(snapshot);
    }

    void handPlayFollowsTheRules_data()
    {
        // A nonzero earlierCount plays a larger game first, so the three-plate game starts with
        // old slots and pictures left over.
        QTest::addColumn<int>("earlierCount");
        QTest::addColumn<int>("count");
        QTest::addColumn<Turns>("turns");

        QTest::newRow("three plates solved by hand")
            << 0 << 3
            << Turns{plate(1, "123||", 0, 1), pole(3, "23||1", 1, 1),  plate(2, "23||1", 1, 2),
                     pole(2, "3|2|1", 2, 2),  plate(1, "3|2|1", 2, 1), pole(2, "3|12|", 3, 1),
                     plate(3, "3|12|", 3, 3), pole(3, "|12|3", 4, 3),  plate(1, "|12|3", 4, 1),
                     pole(1, "1|2|3", 5, 1),  plate(2, "1|2|3", 5, 2), pole(3, "1||23", 6, 2),
                     plate(1, "1||23", 6, 1), pole(3, "||123", 7, 1)};
        // Covered plates keep the old selection, e.g. plate 2 at first leaves 0 and plate 3 later
        // leaves 2, while moves onto the own pole or onto a smaller plate keep the board and the
        // count.
        QTest::newRow("refusals between legal moves")
            << 0 << 3
            << Turns{plate(2, "123||", 0, 0), pole(2, "123||", 0, 0),  plate(1, "123||", 0, 1),
                     pole(1, "123||", 0, 1),  pole(2, "23|1|", 1, 1),  plate(2, "23|1|", 1, 2),
                     pole(2, "23|1|", 1, 2),  plate(3, "23|1|", 1, 2), pole(3, "3|1|2", 2, 2),
                     plate(3, "3|1|2", 2, 3), pole(3, "3|1|2", 2, 3),  pole(2, "3|1|2", 2, 3),
                     plate(1, "3|1|2", 2, 1), pole(3, "3||12", 3, 1),  plate(2, "3||12", 3, 1)};
        // One selection moves the only plate round all poles; the second click on pole 3 is a move
        // onto its own pole and is refused.
        QTest::newRow("one plate goes to every pole")
            << 0 << 1 << Turns{plate(1, "1||", 0, 1), pole(1, "1||", 0, 1), pole(2, "|1|", 1, 1),
                               pole(3, "||1", 2, 1),  pole(3, "||1", 2, 1), pole(1, "1||", 3, 1)};
        // After plate 1 comes back to pole 1, plate 2 is covered again, so clicking it keeps plate
        // 1 selected for the next move.
        QTest::newRow("four plates, one selection for several moves")
            << 0 << 4
            << Turns{plate(1, "1234||", 0, 1), pole(2, "234|1|", 1, 1),  pole(3, "234||1", 2, 1),
                     pole(1, "1234||", 3, 1),  plate(2, "1234||", 3, 1), pole(3, "234||1", 4, 1),
                     plate(2, "234||1", 4, 2), pole(2, "34|2|1", 5, 2),  pole(3, "34|2|1", 5, 2),
                     plate(1, "34|2|1", 5, 1), pole(2, "34|12|", 6, 1),  plate(2, "34|12|", 6, 1),
                     plate(4, "34|12|", 6, 1)};
        // The last move puts plate 1 onto plate 3 on pole 1, checked against the pictures left
        // from eleven plates.
        QTest::newRow("three plates after an eleven-plate game")
            << 11 << 3
            << Turns{plate(1, "123||", 0, 1), pole(3, "23||1", 1, 1), plate(2, "23||1", 1, 2),
                     pole(3, "23||1", 1, 2),  pole(2, "3|2|1", 2, 2), plate(1, "3|2|1", 2, 1),
                     pole(2, "3|12|", 3, 1),  pole(1, "13|2|", 4, 1)};
    }

    void handPlayFollowsTheRules()
    {
        QFETCH(int, earlierCount);
        QFETCH(int, count);
        QFETCH(Turns, turns);

        Game game;
        if (earlierCount > 0)
            QVERIFY(game.startGame(earlierCount));
        QVERIFY(game.startGame(count));
        QVERIFY(support::picturesFollowBoard());

        bool plateClicked = false;
        bool poleClicked = false;
        for (qsizetype i = 0; i < turns.size(); ++i) {
            const Turn& turn = turns[i];
            if (turn.onPlate)
                game.clickPlate(turn.number);
            else
                game.clickPole(turn.number);
            // Both flags only ever switch on, matching how the labels and Auto Solve keep their
            // state.
            plateClicked |= turn.onPlate;
            poleClicked |= !turn.onPlate;

            checkTurn(turn, plateClicked, poleClicked);
            if (QTest::currentTestFailed())
                QFAIL(qPrintable(QStringLiteral("after click %1").arg(i + 1)));
        }
    }

    void clickOnPlateNeverReachesThePoleBeneath()
    {
        Game game;
        game.clickPlate(1);
        game.clickPole(2);
        QCOMPARE(Form1->Label4->text(), moveText(1));

        // Plate 3 lies covered on pole 1, where plate 1 could go now.
        game.clickPlate(3);
        QCOMPARE(SelectedPlate, 1);
        QCOMPARE(MoveCount, 1);
        QCOMPARE(support::boardText(), QStringLiteral("23|1|"));

        // Nor does a click on the selected plate itself.
        game.clickPlate(1);
        QCOMPARE(MoveCount, 1);
        QCOMPARE(support::boardText(), QStringLiteral("23|1|"));

        // Plate 2 is free now that plate 1 has left pole 1, so the click moves the selection, not
        // a plate.
        game.clickPlate(2);
        QCOMPARE(SelectedPlate, 2);
        QCOMPARE(MoveCount, 1);
        QCOMPARE(support::boardText(), QStringLiteral("23|1|"));
        QVERIFY(support::picturesFollowBoard());
    }

    void seeThroughPartOfPoleImageTakesTheClick()
    {
        Game game;
        game.clickPlate(1);
        // White in the pole picture, far from the black pole and above the plates.
        game.click(QPoint(PoleLeft[2] + 10, 200));
        QCOMPARE(support::boardText(), QStringLiteral("23||1"));
        QCOMPARE(MoveCount, 1);
        // x = 288 + 255 = 543 is near the right edge of pole 2's area and y = 20 near its top.
        game.click(QPoint(PoleLeft[1] + 255, 20));
        QCOMPARE(support::boardText(), QStringLiteral("23|1|"));
        QCOMPARE(MoveCount, 2);
        QVERIFY(support::picturesFollowBoard());
    }

    void clickBetweenPolesIsNoPoleClick()
    {
        Game game;
        game.clickPlate(1);
        const Snapshot before = Snapshot::take();
        // x = 276 lies left of PoleLeft[1] = 288; the unchanged snapshot and the still enabled
        // Auto Solve show no pole took the click.
        game.click(QPoint(276, 200));
        checkUnchanged(before);
        QVERIFY(Form1->btnAutoSolve->isEnabled());
    }

    void hiddenPlateTakesNoClick()
    {
        Game game;
        // The eleven-plate game leaves plate 11's picture hidden at its old place.
        QVERIFY(game.startGame(11));
        QVERIFY(game.startGame(3));
        game.clickPlate(1);
        game.clickPole(3);

        // Plate 11's picture still spans pole 1 from the eleven-plate game, outside plate 3.
        const QPoint where(20, 340);
        QVERIFY(!PlateImages[11]->isVisible());
        QVERIFY(PlateImages[11]->geometry().contains(where));
        QVERIFY(!PlateImages[3]->geometry().contains(where));
        game.click(where);
        QCOMPARE(SelectedPlate, 1);
        QCOMPARE(Form1->Label3->text(), selectedText(1));
        QCOMPARE(support::boardText(), QStringLiteral("123||"));
        // The click went to pole 1 beneath the hidden picture and moved plate 1 back there as the
        // second move.
        QCOMPARE(Form1->Label4->text(), moveText(2));
        QVERIFY(support::picturesFollowBoard());
    }

    void solvedByHandShowsNothingAndGoesOnCounting()
    {
        Game game;
        const support::Report report = support::closeReport([&] {
            // These seven moves bring all three plates from pole 1 to pole 3.
            for (const auto& [plateNo, poleNo] : std::array<std::pair<int, int>, 7>{
                     {{1, 3}, {2, 2}, {1, 2}, {3, 3}, {1, 1}, {2, 3}, {1, 3}}}) {
                game.clickPlate(plateNo);
                game.clickPole(poleNo);
            }
        });
        QVERIFY(!report.shown);
        QCOMPARE(support::boardText(), QStringLiteral("||123"));
        QCOMPARE(Form1->Label4->text(), moveText(7));
        // No window other than the main form is visible after the solve.
        for (QWidget* w : QApplication::topLevelWidgets())
            QVERIFY(w == Form1 || !w->isVisible());

        // Play goes on after the solve, and the count continues at 8.
        game.clickPlate(1);
        game.clickPole(1);
        QCOMPARE(Form1->Label4->text(), moveText(8));
        QCOMPARE(support::boardText(), QStringLiteral("1||23"));
        QVERIFY(support::picturesFollowBoard());
    }

    void solvingModeRecordsMovesWithoutShowingThem_data()
    {
        QTest::addColumn<int>("recorded");
        QTest::newRow("nothing recorded yet") << 0;
        QTest::newRow("some recorded") << 5;
        // MaxSteps - 1 leaves exactly one free entry in Steps.
        QTest::newRow("room for one more") << MaxSteps - 1;
    }

    void solvingModeRecordsMovesWithoutShowingThem()
    {
        QFETCH(int, recorded);

        Game game;
        game.clickPlate(1);
        game.clickPole(2);
        // Plate 1 stays selected and returns to pole 1, so two moves are counted.
        game.clickPole(1);
        QCOMPARE(Form1->Label4->text(), moveText(2));
        Solving = true;
        StepCount = recorded;
        // Steps[recorded + 1] must be overwritten by the recorded move, while Steps[recorded + 2]
        // must keep its 7, 7.
        Steps[recorded + 1] = Step{9, 9};
        if (recorded + 2 <= MaxSteps)
            Steps[recorded + 2] = Step{7, 7};
        const Snapshot before = Snapshot::take();

        game.clickPlate(1);
        game.clickPole(3);
        QCOMPARE(support::boardText(), QStringLiteral("23||1"));
        QCOMPARE(StepCount, recorded + 1);
        QCOMPARE(Steps[recorded + 1].From, 1);
        QCOMPARE(Steps[recorded + 1].To, 3);
        QCOMPARE(LastTarget, 3);
        // In solving mode the count, the label and the pictures keep their values; only the board,
        // LastTarget and Steps change.
        QCOMPARE(MoveCount, 2);
        QCOMPARE(Form1->Label4->text(), moveText(2));
        QCOMPARE(SelectedPlate, 1);
        for (int k = 1; k <= MaxPlates; ++k)
            QCOMPARE(PlateImages[k]->geometry(), before.places[k - 1]);
        if (recorded + 2 <= MaxSteps) {
            QCOMPARE(Steps[recorded + 2].From, 7);
            QCOMPARE(Steps[recorded + 2].To, 7);
        }
    }

    void fullStepsRefuseAMoveWhileSolving()
    {
        Game game;
        game.clickPlate(1);
        game.clickPole(2);
        Solving = true;
        StepCount = MaxSteps;
        // With StepCount at MaxSteps there is no room; the move is refused, and the last two
        // entries must stay as set here.
        Steps[MaxSteps] = Step{3, 1};
        Steps[MaxSteps - 1] = Step{2, 3};
        const Snapshot before = Snapshot::take();

        QVERIFY(!MovePlate(1, 3));
        checkUnchanged(before);
        game.clickPole(3);
        checkUnchanged(before);
        QCOMPARE(StepCount, MaxSteps);
        QCOMPARE(Steps[MaxSteps].From, 3);
        QCOMPARE(Steps[MaxSteps].To, 1);
    }

    void plateClickWhileSolvingIsJudgedByTheBoard()
    {
        Game game;
        // Solving is set before any move, so the pictures never leave their starting places.
        Solving = true;
        game.clickPlate(1);
        game.clickPole(3);
        // The picture of plate 1 still covers plate 2, but the board says it is free.
        QCOMPARE(PlateImages[1]->geometry(), support::slotRect(1, 1, 0));
        game.clickPlate(2);
        QCOMPARE(SelectedPlate, 2);
        game.clickPole(2);
        QCOMPARE(support::boardText(), QStringLiteral("3|2|1"));
        QCOMPARE(StepCount, 2);
        QCOMPARE(Steps[2].From, 1);
        QCOMPARE(Steps[2].To, 2);
        // Moves made while solving are recorded, not counted, so MoveCount stays 0 and Label4
        // stays empty.
        QCOMPARE(MoveCount, 0);
        QCOMPARE(Form1->Label4->text(), QString());
    }

    // counted: moves counted by hand, or recorded while solving; recordedFrom: the poles of
    // the recorded moves.
    void inconsistentBoardMovesWhatItFinds_data()
    {
        QTest::addColumn<QString>("board");
        QTest::addColumn<int>("plate");
        QTest::addColumn<int>("target");
        QTest::addColumn<bool>("solving");
        QTest::addColumn<int>("room"); // moves that still fit into Steps while solving
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("counted");
        QTest::addColumn<QList<int>>("recordedFrom");

        // Plate 2, found under plate 1 on pole 1, is taken out and put on pole 3, and one move is
        // counted.
        QTest::newRow("plate under another is taken out")
            << QStringLiteral("123||") << 2 << 3 << false << 0 << QStringLiteral("1.3||2") << 1
            << QList<int>{};
        QTest::newRow("plate found nowhere is placed uncounted")
            << QStringLiteral("23||") << 1 << 2 << false << 0 << QStringLiteral("23|1|") << 0
            << QList<int>{};
        QTest::newRow("plate in two slots is counted twice")
            << QStringLiteral("123|1|") << 1 << 3 << false << 0 << QStringLiteral("23||1") << 2
            << QList<int>{};
        // The copies of plate 1 on pole 1 and on pole 2 each give one step from that pole to pole
        // 3.
        QTest::newRow("plate in two slots is recorded twice while solving")
            << QStringLiteral("123|1|") << 1 << 3 << true << 5 << QStringLiteral("23||1") << 2
            << QList<int>{1, 2};
        // With room for only one step, only the copy on pole 1 is recorded.
        QTest::newRow("plate in two slots with room for one more step")
            << QStringLiteral("123|1|") << 1 << 3 << true << 1 << QStringLiteral("23||1") << 1
            << QList<int>{1};
    }

    void inconsistentBoardMovesWhatItFinds()
    {
        QFETCH(QString, board);
        QFETCH(int, plate);
        QFETCH(int, target);
        QFETCH(bool, solving);
        QFETCH(int, room);
        QFETCH(QString, after);
        QFETCH(int, counted);
        QFETCH(QList<int>, recordedFrom);

        Game game;
        support::setBoard(board);
        const QString label4 = Form1->Label4->text();
        const QList<QRect> pictures = support::plateGeometries();
        Solving = solving;
        // room is turned into a recorded count, e.g. room 5 gives MaxSteps - 5 steps already
        // recorded.
        const int recorded = solving ? MaxSteps - room : 0;
        StepCount = recorded;
        if (solving) {
            // A step stored past the end of Steps stops the program: tried in a child first, it
            // fails this row alone.
            const support::Stop stop = support::runInChild([&] { MovePlate(plate, target); });
            QVERIFY2(!stop.aborted, qPrintable(stop.message));
        }

        // MovePlate returns true even for these inconsistent boards.
        QVERIFY(MovePlate(plate, target));
        QCOMPARE(support::boardText(), after);
        QCOMPARE(LastTarget, target);
        if (!solving) {
            QCOMPARE(MoveCount, counted);
            // When nothing is counted, Label4 keeps the text it had before the move.
            QCOMPARE(Form1->Label4->text(), counted == 0 ? label4 : moveText(counted));
            QCOMPARE(StepCount, 0);
            QVERIFY(support::picturesFollowBoard());
            return;
        }
        QCOMPARE(StepCount, recorded + counted);
        // The recorded steps follow the recorded count in the order of recordedFrom, each ending
        // at target.
        for (int i = 0; i < counted; ++i) {
            QCOMPARE(Steps[recorded + 1 + i].From, recordedFrom[i]);
            QCOMPARE(Steps[recorded + 1 + i].To, target);
        }
        QCOMPARE(MoveCount, 0);
        QCOMPARE(Form1->Label4->text(), label4);
        // In solving mode no picture moves.
        QCOMPARE(support::plateGeometries(), pictures);
    }
};

ZARN_TEST_MAIN(TestMoves)
#include "test_moves.moc"
