// SPDX-FileCopyrightText: 2026 The ZarnTower developers
// SPDX-License-Identifier: MIT
// test_board.cpp: the scans over the board model, on boards written as data, with no window:
// consistent boards, inconsistent ones, and slots beyond the game that an earlier game left.
// Also the range check of the game's arrays, which stops the program in every build.
#include "support.h"

#include "game/board.h"

#include <algorithm>
#include <functional>

using support::boardText;
using support::runInChild;
using support::setBoard;

namespace {

// Starts a game of plates plates on board; a board of more slots than plates fills slots beyond
// the game as well.
void prepare(int plates, const QString& board)
{
    // The board is reset first and PlateCount set after it, so the game size is the one the row
    // asks for, whatever the reset leaves.
    ResetGameState();
    PlateCount = plates;
    // The longest pole text sets how many slots are written. For example, withStale("3|2|1") gives
    // poles of 11 characters, so with 3 plates slots 0 to 10 are all written, stale ones included.
    const qsizetype longest =
        std::max({board.section(u'|', 0, 0).size(), board.section(u'|', 1, 1).size(),
                  board.section(u'|', 2, 2).size()});
    // Taking the larger of plates and the longest text means every slot of the game is written,
    // even when the text is shorter. With 0 plates and "1|2|3", only slot 0 of each pole is
    // written, and it lies outside the game.
    setBoard(board, std::max(plates, int(longest)));
}

// The boards most scans are tried on, with the plates of their game.
struct Case {
    const char* name;
    int plates;
    const char* board;
};

// Slots 3 to 10 of these are beyond a 3-plate game and hold plates that would change every
// scan's answer if read.
const QString Stale = QStringLiteral("12312312");

// Each pole text must be at most 3 characters. It is padded with "." at its top to the 3 slots of
// a 3-plate game, then Stale fills slots 3 to 10. For example, "3|2|1" becomes
// "..312312312|..212312312|..112312312".
QString withStale(const char* board)
{
    QStringList poles = QString::fromLatin1(board).split(u'|');
    for (QString& pole : poles)
        pole = QString(3 - pole.size(), u'.') + pole + Stale;
    return poles.join(u'|');
}

} // namespace

// Lets QTest columns and QFETCH carry std::function<void()>, which the range-check rows need.
Q_DECLARE_METATYPE(std::function<void()>)

class TestBoard : public QObject {
    Q_OBJECT
private slots:
    // A level counts up from the base of the game, so it equals plates - 1 - slot. For 11 plates,
    // slot 4 gives 10 - 4 = 6.
    void levelOfSlotCountsFromTheBase_data()
    {
        QTest::addColumn<int>("plates");
        QTest::addColumn<int>("slot");
        QTest::addColumn<int>("level");
        QTest::newRow("top of three") << 3 << 0 << 2;
        QTest::newRow("bottom of three") << 3 << 2 << 0;
        QTest::newRow("top of eleven") << 11 << 0 << 10;
        QTest::newRow("middle of eleven") << 11 << 4 << 6;
        QTest::newRow("the one plate") << 1 << 0 << 0;
    }
    void levelOfSlotCountsFromTheBase()
    {
        QFETCH(int, plates);
        QFETCH(int, slot);
        QFETCH(int, level);
        // Only PlateCount matters to LevelOfSlot here, so no board is prepared.
        PlateCount = plates;
        QCOMPARE(LevelOfSlot(slot), level);
    }

    // The highest slot holding a plate, scanning down from slot 0.
    void topSlotIsTheHighestTaken_data()
    {
        QTest::addColumn<int>("plates");
        QTest::addColumn<QString>("board");
        QTest::addColumn<QList<int>>("tops"); // of poles 1, 2, 3
        // -1 means the pole has no plate in any slot of the game.
        QTest::newRow("start") << 3 << "123||" << QList{0, -1, -1};
        QTest::newRow("in play") << 3 << "23||1" << QList{1, -1, 2};
        QTest::newRow("full pole of eleven") << 11 << "123456789AB||" << QList{0, -1, -1};
        QTest::newRow("gap under the top plate") << 3 << "1.3|2|" << QList{0, 2, -1};
        // A pole written shorter than the game is padded at its top. So "1." stands as ".1.", with
        // plate 1 in slot 1, and that is the top slot of both poles 1 and 2.
        QTest::newRow("gap at the bottom") << 3 << "1.|2.|" << QList{1, 1, -1};
        QTest::newRow("stale plates below") << 3 << withStale("3|2|1") << QList{2, 2, 2};
        QTest::newRow("stale plates under empty poles")
            << 3 << withStale("||") << QList{-1, -1, -1};
        // With 0 plates, prepare writes only slot 0, which lies outside the game. So every pole
        // reads empty even though plates lie there.
        QTest::newRow("no plates in the game") << 0 << "1|2|3" << QList{-1, -1, -1};
    }
    void topSlotIsTheHighestTaken()
    {
        QFETCH(int, plates);
        QFETCH(QString, board);
        QFETCH(QList<int>, tops);
        prepare(plates, board);
        for (int p = 1; p <= 3; ++p)
            QCOMPARE(TopSlot(p), tops[p - 1]);
    }

    // A plate is covered only by a plate in the slot right above it, on any pole.
    void plateIsFreeUnlessTheSlotAboveIsTaken_data()
    {
        QTest::addColumn<int>("plates");
        QTest::addColumn<QString>("board");
        QTest::addColumn<QList<bool>>("free"); // plates 1 to 3
        // In the start position, plates 2 and 3 each have a plate in the slot above them, so only
        // plate 1 is free.
        QTest::newRow("start") << 3 << "123||" << QList{true, false, false};
        QTest::newRow("spread") << 3 << "3|2|1" << QList{true, true, true};
        QTest::newRow("gap above plate 3") << 3 << "1.3||2" << QList{true, true, true};
        // "21" stands as ".21" and "31" as ".31". Plate 1 lies in slot 2 of both poles, under
        // plate 2 on one and plate 3 on the other, so it is not free.
        QTest::newRow("plate in two slots, one covered")
            << 3 << "21|31|" << QList{false, true, true};
        // "23" stands as ".23", so plate 3 is under plate 2. Plate 1 lies on no pole and counts as
        // free.
        QTest::newRow("plate on no pole") << 3 << "23||" << QList{true, true, false};
        // With one plate, only slot 0 is in the game. Plate 2 in slot 1 of pole 2 lies under plate
        // 1, but that slot is beyond the game, so plate 2 still counts as free.
        QTest::newRow("one plate, plate 2 covered beyond the game")
            << 1 << "1|12|" << QList{true, true, true};
        QTest::newRow("stale plates covering each other")
            << 3 << withStale("3|2|1") << QList{true, true, true};
    }
    void plateIsFreeUnlessTheSlotAboveIsTaken()
    {
        QFETCH(int, plates);
        QFETCH(QString, board);
        QFETCH(QList<bool>, free);
        prepare(plates, board);
        for (int k = 1; k <= 3; ++k)
            QVERIFY2(IsFree(k) == free[k - 1], qPrintable(QStringLiteral("plate %1").arg(k)));
    }

    // From the bottom up to the first empty slot: that slot and the plate just below it.
    void targetIsSeenFromTheBottomUp_data()
    {
        QTest::addColumn<int>("plates");
        QTest::addColumn<QString>("board");
        QTest::addColumn<int>("pole");
        QTest::addColumn<int>("emptySlot");
        QTest::addColumn<int>("top");
        // An empty pole of a 3-plate game gives its bottom slot, 2, and a top of 4, one more than
        // the largest plate. A full pole gives -1 for the empty slot.
        QTest::newRow("empty pole") << 3 << "123||" << 2 << 2 << 4;
        QTest::newRow("one plate") << 3 << "23||1" << 3 << 1 << 1;
        QTest::newRow("full pole") << 3 << "123||" << 1 << -1 << 1;
        QTest::newRow("full of eleven") << 11 << "123456789AB||" << 1 << -1 << 1;
        // The scan goes up from slot 2 and stops at the empty slot 1, so plate 1, above the gap,
        // is never reached.
        QTest::newRow("plate above a gap is not seen") << 3 << "1.3||" << 1 << 1 << 3;
        QTest::newRow("full, larger plate on top") << 3 << "||213" << 3 << -1 << 2;
        QTest::newRow("stale plates below an empty pole") << 3 << withStale("123||") << 3 << 2 << 4;
        QTest::newRow("stale plates below a plate") << 3 << withStale("23||1") << 3 << 1 << 1;
    }
    void targetIsSeenFromTheBottomUp()
    {
        QFETCH(int, plates);
        QFETCH(QString, board);
        QFETCH(int, pole);
        QFETCH(int, emptySlot);
        QFETCH(int, top);
        prepare(plates, board);
        const TargetView view = ViewTarget(pole);
        QCOMPARE(view.emptySlot, emptySlot);
        QCOMPARE(view.top, top);
    }

    void solvedAndStartingPositionsAreRecognised_data()
    {
        QTest::addColumn<int>("plates");
        QTest::addColumn<QString>("board");
        QTest::addColumn<bool>("solved");
        QTest::addColumn<bool>("start");
        QTest::newRow("start") << 3 << "123||" << false << true;
        QTest::newRow("solved") << 3 << "||123" << true << false;
        QTest::newRow("solved, eleven") << 11 << "||123456789AB" << true << false;
        QTest::newRow("all on pole 3, out of order") << 3 << "||213" << false << false;
        QTest::newRow("all on pole 2") << 3 << "|123|" << false << false;
        QTest::newRow("start with a plate twice") << 3 << "123|1|" << false << false;
        QTest::newRow("start with a plate also on pole 3") << 3 << "123||1" << false << false;
        QTest::newRow("start with a gap") << 3 << "1.3||" << false << false;
        QTest::newRow("start, stale plates below") << 3 << withStale("123||") << false << true;
        QTest::newRow("solved, stale plates below") << 3 << withStale("||123") << true << false;
        // With no plates in the game, there is no slot to check, so the board reads as both solved
        // and starting.
        QTest::newRow("no plates in the game") << 0 << "1|2|3" << true << true;
    }
    void solvedAndStartingPositionsAreRecognised()
    {
        QFETCH(int, plates);
        QFETCH(QString, board);
        QFETCH(bool, solved);
        QFETCH(bool, start);
        prepare(plates, board);
        QCOMPARE(IsSolved(), solved);
        QCOMPARE(IsStartingPosition(), start);
    }

    // The new game's stacking writes the game's slots and no other.
    void startingPositionIsStackedInTheGamesSlots_data()
    {
        QTest::addColumn<int>("plates");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::newRow("from play") << 3 << "3|2|1"
                                   << "123||";
        QTest::newRow("eleven") << 11 << "||123456789AB"
                                << "123456789AB||";
        QTest::newRow("stale slots kept") << 3 << withStale("3|2|1") << withStale("123||");
    }
    void startingPositionIsStackedInTheGamesSlots()
    {
        QFETCH(int, plates);
        QFETCH(QString, before);
        QFETCH(QString, after);
        // The expected board is read through the same notation over all MaxPlates slots before the
        // real board is prepared. The comparison then also covers slots beyond the game, which
        // must come out unchanged.
        prepare(plates, after);
        const QString expected = boardText(MaxPlates);
        prepare(plates, before);
        StackStartingPosition();
        QCOMPARE(boardText(MaxPlates), expected);
    }

    // The replay's take: the plate in the top slot leaves the board.
    void takeTopPlateEmptiesTheTopSlot_data()
    {
        QTest::addColumn<int>("plates");
        QTest::addColumn<QString>("board");
        QTest::addColumn<int>("pole");
        QTest::addColumn<int>("plate");
        QTest::addColumn<QString>("after");
        QTest::newRow("top of the start") << 3 << "123||" << 1 << 1 << "23||";
        QTest::newRow("last plate of a pole") << 3 << "23||1" << 3 << 1 << "23||";
        // Taking from an empty pole gives 0 and leaves the board as it was.
        QTest::newRow("empty pole") << 3 << "23||1" << 2 << 0 << "23||1";
        // Slot 0 of pole 1 is emptied even though slot 1 below it is already empty.
        QTest::newRow("above a gap") << 3 << "1.3||2" << 1 << 1 << "3||2";
        QTest::newRow("stale plates under an empty pole")
            << 3 << withStale("123||") << 2 << 0 << withStale("123||");
        QTest::newRow("stale plates below")
            << 3 << withStale("3|2|1") << 3 << 1 << withStale("3|2|");
    }
    void takeTopPlateEmptiesTheTopSlot()
    {
        QFETCH(int, plates);
        QFETCH(QString, board);
        QFETCH(int, pole);
        QFETCH(int, plate);
        QFETCH(QString, after);
        prepare(plates, after);
        const QString expected = boardText(MaxPlates);
        prepare(plates, board);
        QCOMPARE(TakeTopPlate(pole), plate);
        QCOMPARE(boardText(MaxPlates), expected);
    }

    // The replay's put: into the lowest empty slot, whatever lies below or above it.
    void putFillsTheLowestEmptySlot_data()
    {
        QTest::addColumn<int>("plates");
        QTest::addColumn<QString>("board");
        QTest::addColumn<int>("pole");
        QTest::addColumn<int>("plate");
        QTest::addColumn<int>("slot");
        QTest::addColumn<QString>("after");
        QTest::newRow("empty pole") << 3 << "23||" << 3 << 1 << 2 << "23||1";
        QTest::newRow("onto a smaller plate") << 3 << "3||1" << 3 << 2 << 1 << "3||21";
        // A full pole gives -1 and leaves the board unchanged.
        QTest::newRow("full pole") << 3 << "||123" << 3 << 1 << -1 << "||123";
        // Plate 2 goes into the empty slot 1, under plate 1, because only the lowest empty slot
        // counts.
        QTest::newRow("into a gap") << 3 << "1.3||" << 1 << 2 << 1 << "123||";
        QTest::newRow("stale plates below an empty pole")
            << 3 << withStale("123||") << 3 << 2 << 2 << withStale("123||2");
    }
    void putFillsTheLowestEmptySlot()
    {
        QFETCH(int, plates);
        QFETCH(QString, board);
        QFETCH(int, pole);
        QFETCH(int, plate);
        QFETCH(int, slot);
        QFETCH(QString, after);
        prepare(plates, after);
        const QString expected = boardText(MaxPlates);
        prepare(plates, board);
        QCOMPARE(PutIntoLowestEmptySlot(pole, plate), slot);
        QCOMPARE(boardText(MaxPlates), expected);
    }

    // Every index into the game's arrays is checked in every build, this one included: out of
    // range, the program stops and names the range and the index.
    void indexOutOfRangeStopsTheProgram_data()
    {
        QTest::addColumn<std::function<void()>>("access");
        QTest::addColumn<QString>("message");
        // The static starts at zero, and volatile makes each read happen at run time. The
        // out-of-range index, such as 0 + 4, is then formed only when the action runs in the
        // child.
        static volatile int index;
        QTest::newRow("pole 4") << std::function<void()>([] { index = Poles[index + 4][0]; })
                                << "ZarnTower: index 4 outside the range 1 to 3\n";
        QTest::newRow("pole 0, written") << std::function<void()>([] { Poles[index][0] = 1; })
                                         << "ZarnTower: index 0 outside the range 1 to 3\n";
        QTest::newRow("slot -1") << std::function<void()>([] { index = Poles[1][index - 1]; })
                                 << "ZarnTower: index -1 outside the range 0 to 10\n";
        QTest::newRow("slot 11") << std::function<void()>([] { index = Poles[1][index + 11]; })
                                 << "ZarnTower: index 11 outside the range 0 to 10\n";
        QTest::newRow("step 2048") << std::function<void()>([] {
            Steps[index + 2048] = Step{1, 3};
        }) << "ZarnTower: index 2048 outside the range 1 to 2047\n";
        QTest::newRow("plate image 0")
            << std::function<void()>([] { PlateImages[index] = nullptr; })
            << "ZarnTower: index 0 outside the range 1 to 11\n";
    }
    void indexOutOfRangeStopsTheProgram()
    {
        QFETCH(std::function<void()>, access);
        QFETCH(QString, message);
        // The child runs this test and row again up to the access, so a stopped program does not
        // end the test program itself.
        const support::Stop stop = runInChild(access);
        QVERIFY2(stop.aborted, "the program went on");
        // byAbort tells a stop by the range check apart from a crash that came after a bad access.
        QVERIFY2(stop.byAbort, "the program crashed past the check instead of stopping there");
        QCOMPARE(stop.message, message);
    }

    // The last index of each range, slot 10 and step 2047, must be accepted. The child calls
    // abort() itself if a value does not read back, so a wrong write shows up as aborted.
    void indexInRangeIsTaken()
    {
        const support::Stop stop = runInChild([] {
            Poles[3][10] = 11;
            Steps[2047] = Step{2, 3};
            if (Poles[3][10] != 11 || Steps[2047].To != 3)
                abort();
        });
        QVERIFY(!stop.aborted);
        // The child must write nothing to its standard error.
        QCOMPARE(stop.message, QString());
    }
};

// Runs on Qt's own GUI-less main rather than ZARN_TEST_MAIN, as these tests build no window. The
// QCoreApplication it makes is the application object that runInChild needs.
QTEST_GUILESS_MAIN(TestBoard)
#include "test_board.moc"
