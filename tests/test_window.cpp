// test_window.cpp: the main window at start, the new game and the plate-count field.
#include "support.h"

#include "platform/timer.h"

using support::Game;

class TestWindow : public QObject {
    Q_OBJECT
private slots:
    void startsWithThreePlatesOnTheLeftPole()
    {
        Game game;
        TForm1* f = game.form();
        QVERIFY(!game.startReport().shown);
        QCOMPARE(f->windowTitle(), QStringLiteral("Hanoi's Tower -- Zarn"));
        QCOMPARE(f->size(), QSize(841, 481));
        QCOMPARE(f->edtMaxnum->text(), QStringLiteral("3"));
        QVERIFY(f->btnAutoSolve->isEnabled());
        QCOMPARE(QApplication::focusWidget(), f->btnAutoSolve);
        QCOMPARE(f->Label3->text(), QString());
        QCOMPARE(f->Label4->text(), QString());
        QCOMPARE(PlateCount, 3);
        for (int s = 0; s < 3; ++s) {
            QCOMPARE(Poles[1][s], s + 1);
            QCOMPARE(Poles[2][s], 0);
            QCOMPARE(Poles[3][s], 0);
        }
        QCOMPARE(PlateImages[1]->geometry(), QRect(121, 267, 23, 30));
        QCOMPARE(PlateImages[2]->geometry(), QRect(109, 297, 46, 30));
        QCOMPARE(PlateImages[3]->geometry(), QRect(98, 327, 69, 30));
        for (int k = 1; k <= MaxPlates; ++k)
            QCOMPARE(PlateImages[k]->isVisible(), k <= 3);
        QCOMPARE(f->tmrReplaySteps->Interval(), 300);
        QVERIFY(!f->tmrReplaySteps->Enabled());
    }
};

ZARN_TEST_MAIN(TestWindow)
#include "test_window.moc"
