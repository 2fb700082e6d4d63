// SPDX-FileCopyrightText: 2026 The ZarnTower developers
// SPDX-License-Identifier: MIT
// test_window.cpp: the main window at start, the new game and the plate-count field.
#include "support.h"

#include "game/window.h"
#include "platform/components/timer.h"

#include <QClipboard>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSlider>
#include <QTextLayout>
#include <QTextOption>
#include <QUrl>
#include <QWindow>

#include <cmath>
#include <cstdio>
#include <utility>

#include <jerror.h>

using support::Game;

namespace {

// Everything a new game may change, and what it must leave alone, as readable lines so that a
// comparison names the first difference.
QStringList stateOf(TForm1* f)
{
    // Each value is written on its own line, including every one of the MaxPlates slots of each
    // pole, so a change in a slot beyond the current game also shows as a difference.
    QStringList s;
    s << QStringLiteral("PlateCount %1").arg(PlateCount);
    for (int p = 1; p <= 3; ++p)
        for (int slot = 0; slot < MaxPlates; ++slot)
            s << QStringLiteral("Poles[%1][%2] %3").arg(p).arg(slot).arg(Poles[p][slot]);
    for (int k = 1; k <= MaxPlates; ++k) {
        const TImage* image = PlateImages[k];
        // A plate image can be null after a failed start; it is written as missing and is not
        // dereferenced.
        s << (image ? QStringLiteral("plate %1 at %2,%3 %4")
                          .arg(k)
                          .arg(image->x())
                          .arg(image->y())
                          .arg(image->isVisible() ? "shown" : "hidden")
                    : QStringLiteral("plate %1 missing").arg(k));
    }
    // The labels and the field text are included, so that a new game which touches them shows up
    // in the comparison.
    s << QStringLiteral("SelectedPlate %1").arg(SelectedPlate)
      << QStringLiteral("MoveCount %1").arg(MoveCount)
      << QStringLiteral("Solving %1").arg(int(Solving))
      << QStringLiteral("StepCount %1").arg(StepCount)
      << QStringLiteral("LastTarget %1").arg(LastTarget)
      << QStringLiteral("ReplayPos %1").arg(ReplayPos)
      << QStringLiteral("timer Tag %1").arg(f->tmrReplaySteps->Tag)
      << QStringLiteral("timer enabled %1").arg(int(f->tmrReplaySteps->isEnabled()))
      << QStringLiteral("Auto Solve enabled %1").arg(int(f->btnAutoSolve->isEnabled()))
      << QStringLiteral("Label3 ") + f->Label3->text()
      << QStringLiteral("Label4 ") + f->Label4->text()
      << QStringLiteral("field ") + f->edtMaxnum->text();
    return s;
}

// Auto Solve, its first replay tick (plate 1 to pole 3), then plate 2 moved by hand to pole 2,
// which solving mode records: a state in which every flag of the game differs from a new game's.
void replayUnderWay(Game& game)
{
    TForm1* f = game.form();
    // The slowest speed, so that no real tick comes while a message box is open.
    f->TrackBar1->setValue(0);
    // A real mouse click, so the button must be enabled. A 3-plate game records 7 steps, and the
    // tick then replays the first of them.
    QTest::mouseClick(f->btnAutoSolve, Qt::LeftButton);
    game.tick();
    // The hand move goes to the model only; the picture of plate 2 stays where it was.
    game.clickPlate(2);
    game.clickPole(2);
    QVERIFY(Solving);
    QCOMPARE(f->tmrReplaySteps->Tag, 1);
    QVERIFY(f->tmrReplaySteps->isEnabled());
    QCOMPARE(SelectedPlate, 2);
    QCOMPARE(Poles[2][2], 2);
    // (697, 327) is the bottom place on pole 3, where the first replayed step put plate 1.
    QCOMPARE(PlateImages[1]->pos(), QPoint(697, 327));
}

// Plate 1 moved by hand to pole 3 and kept selected.
void handMoveMade(Game& game)
{
    // A hand move disables Auto Solve, and plate 1 stays selected after its move.
    game.clickPlate(1);
    game.clickPole(3);
    QCOMPARE(MoveCount, 1);
    QCOMPARE(SelectedPlate, 1);
    QVERIFY(!game.form()->btnAutoSolve->isEnabled());
}

QWidget* focused()
{
    return QApplication::focusWidget();
}

// Opens the field's menu by a right click through the window; null when none opens.
QMenu* openFieldMenu(Game& game)
{
    // The click is sent to the window at the field's centre mapped into window coordinates, so it
    // passes through the window's own event dispatch as a real click would. The loop then waits up
    // to 2000 ms for a QMenu popup.
    const TEdit* field = game.form()->edtMaxnum;
    const QPoint at = field->mapTo(game.form(), field->rect().center());
    QTest::mouseClick(game.form()->windowHandle(), Qt::RightButton, Qt::NoModifier, at);
    QMenu* menu = nullptr;
    const bool opened = QTest::qWaitFor(
        [&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())); }, 2000);
    return opened ? menu : nullptr;
}

// Asks for a new game as the player does: Enter in the field, or a click on Start/Restart.
void askForNewGame(TForm1* f, bool byEnter)
{
    if (byEnter) {
        // The field must hold the focus for Return to reach it.
        f->edtMaxnum->setFocus();
        QTest::keyClick(f->edtMaxnum, Qt::Key_Return);
    } else {
        QTest::mouseClick(f->btnRestart, Qt::LeftButton);
    }
}

} // namespace

class TestWindow : public QObject {
    Q_OBJECT
private slots:
    void startsWithThreePlatesOnTheLeftPole()
    {
        Game game;
        TForm1* f = game.form();
        // The shipped picture loaded, so no error box came up at start.
        QVERIFY(!game.startReport().shown);
        QCOMPARE(f->windowTitle(), QStringLiteral("Hanoi's Tower -- Zarn"));
        QCOMPARE(f->size(), QSize(841, 481));
        QCOMPARE(f->edtMaxnum->text(), QStringLiteral("3"));
        QVERIFY(f->btnAutoSolve->isEnabled());
        QCOMPARE(QApplication::focusWidget(), f->btnAutoSolve);
        QCOMPARE(f->Label3->text(), QString());
        QCOMPARE(f->Label4->text(), QString());
        QCOMPARE(PlateCount, 3);
        // Slot s of pole 1 holds plate s + 1, so plate 3 sits in slot 2 at the bottom, and poles 2
        // and 3 are empty.
        for (int s = 0; s < 3; ++s) {
            QCOMPARE(Poles[1][s], s + 1);
            QCOMPARE(Poles[2][s], 0);
            QCOMPARE(Poles[3][s], 0);
        }
        // Each plate is 23 px wider than the one above it and is centred on pole 1. The levels
        // rise 30 px at a time from the bottom top edge of 327.
        QCOMPARE(PlateImages[1]->geometry(), QRect(121, 267, 23, 30));
        QCOMPARE(PlateImages[2]->geometry(), QRect(109, 297, 46, 30));
        QCOMPARE(PlateImages[3]->geometry(), QRect(98, 327, 69, 30));
        for (int k = 1; k <= MaxPlates; ++k)
            QCOMPARE(PlateImages[k]->isVisible(), k <= 3);
        // The timer keeps 300 ms until the slider is moved, although the slider stands at 6. A
        // moved slider sets 1000 − 50 × value ms, so 6 would give 700.
        QCOMPARE(f->tmrReplaySteps->interval(), 300);
        QVERIFY(!f->tmrReplaySteps->isEnabled());
    }

    void layoutPlacesEachControl_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("place");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("points");
        // A null text means the control's text is not checked. The empty string for Label3 and
        // Label4 means they must start blank.
        QTest::newRow("Image1") << "Image1" << QRect(0, 0, 265, 377) << QString() << 8;
        QTest::newRow("Image2") << "Image2" << QRect(288, 0, 265, 377) << QString() << 8;
        QTest::newRow("Image3") << "Image3" << QRect(576, 0, 265, 377) << QString() << 8;
        QTest::newRow("Label3") << "Label3" << QRect(8, 384, 217, 33) << "" << 12;
        QTest::newRow("Label4") << "Label4" << QRect(240, 384, 89, 41) << "" << 12;
        QTest::newRow("btnAutoSolve")
            << "btnAutoSolve" << QRect(8, 424, 81, 49) << "&Auto Solve" << 8;
        QTest::newRow("edtMaxnum") << "edtMaxnum" << QRect(424, 392, 73, 21) << "3" << 8;
        QTest::newRow("btnRestart")
            << "btnRestart" << QRect(336, 432, 81, 33) << "&Start/Restart" << 8;
        QTest::newRow("TrackBar1") << "TrackBar1" << QRect(96, 440, 137, 33) << QString() << 8;
        QTest::newRow("btnExit") << "btnExit" << QRect(424, 432, 73, 33) << "E&xit" << 8;
        QTest::newRow("Memo1") << "Memo1" << QRect(504, 384, 329, 97) << QString() << 8;
    }

    void layoutPlacesEachControl()
    {
        QFETCH(QString, name);
        QFETCH(QRect, place);
        QFETCH(QString, text);
        QFETCH(int, points);
        Game game;
        // Controls are looked up by object name and must be direct children of the form, so that
        // their geometry is in window coordinates.
        auto* control = game.form()->findChild<QWidget*>(name);
        QVERIFY(control);
        QCOMPARE(control->parentWidget(), game.form());
        QCOMPARE(control->geometry(), place);
        QVERIFY(control->isVisible());
        if (!text.isNull())
            QCOMPARE(control->property("text").toString(), text);
        QCOMPARE(control->font().family(), QStringLiteral("MS Sans Serif"));
        QCOMPARE(control->font().pointSize(), points);
    }

    // The window asks for "MS Sans Serif"; where the system has no such face (Windows does), a
    // face from the substitution list, with the widths the layout was drawn for, must stand in
    // for it, or the texts would not fit their places.
    void windowFontResolvesToAFaceOfTheLayoutsWidths()
    {
        Game game;
        // The requested face followed by the faces accepted in its place when the system has no
        // face of that name.
        const QStringList faces = {"MS Sans Serif",   "Microsoft Sans Serif",
                                   "Liberation Sans", "Arial",
                                   "Helvetica",       "Nimbus Sans"};
        // Label3 is checked besides the form because it asks for a larger size of the same family.
        for (const QWidget* w :
             std::initializer_list<const QWidget*>{game.form(), game.form()->Label3}) {
            // The family may name its foundry: "Nimbus Sans [urw]".
            const QString family =
                QFontInfo(w->font()).family().section(QStringLiteral(" ["), 0, 0);
            // QFontInfo reports the face actually used, not the one asked for.
            QVERIFY2(faces.contains(family), qPrintable(family + QStringLiteral(" is drawn")));
        }
    }

    // The texts the labels show, their longest in play included, fit their places and overlap
    // no other control.
    void labelsFitTheirTextWithoutOverlap_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QPoint>("place");
        // shown is the text measured against the label's width. For Label1 and Label2 it is the
        // layout's own text; Label3 and Label4 are first given their longest expected text.
        QTest::addColumn<QString>("text"); // null: the layout's
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("points");
        QTest::newRow("Label1") << "Label1" << QPoint(365, 396) << QString() << "# of Plates:" << 8;
        QTest::newRow("Label2") << "Label2" << QPoint(96, 424) << QString() << "Solve Speed:" << 8;
        QTest::newRow("Label3 with plate 11") << "Label3" << QPoint(8, 384) << "Plate #11 Selected"
                                              << "Plate #11 Selected" << 12;
        // 2047 is 2^11 − 1, the step count of an 11-plate solution.
        QTest::newRow("Label4 at the last move") << "Label4" << QPoint(240, 384) << "Move #2047"
                                                 << "Move #2047" << 12;
    }

    void labelsFitTheirTextWithoutOverlap()
    {
        QFETCH(QString, name);
        QFETCH(QPoint, place);
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QFETCH(int, points);
        Game game;
        auto* label = game.form()->findChild<QLabel*>(name);
        QVERIFY(label);
        if (!text.isNull())
            label->setText(text);
        QCOMPARE(label->pos(), place);
        QCOMPARE(label->font().pointSize(), points);
        // Measured in the label's own font, which is 12 pt for Label3 and Label4.
        const QFontMetrics metrics(label->font());
        QVERIFY2(label->width() >= metrics.horizontalAdvance(shown),
                 qPrintable(QStringLiteral("%1 wide for %2")
                                .arg(label->width())
                                .arg(metrics.horizontalAdvance(shown))));
        QVERIFY(label->height() >= metrics.height());
        // Every named control on the window except the label itself.
        for (const char* other :
             {"Image1", "Image2", "Image3", "Label1", "Label2", "Label3", "Label4", "btnAutoSolve",
              "edtMaxnum", "btnRestart", "TrackBar1", "btnExit", "Memo1"}) {
            if (name == QLatin1String(other))
                continue;
            const QWidget* w = game.form()->findChild<QWidget*>(QLatin1String(other));
            QVERIFY2(!label->geometry().intersects(w->geometry()), other);
        }
    }

    void windowIsFixedAt259x189WithoutMaximise()
    {
        Game game;
        TForm1* f = game.form();
        QCOMPARE(f->pos(), QPoint(259, 189));
        QCOMPARE(f->size(), QSize(841, 481));
        // Minimum and maximum both equal the size, which holds the window at 841 × 481 for any
        // resize.
        QCOMPARE(f->minimumSize(), QSize(841, 481));
        QCOMPARE(f->maximumSize(), QSize(841, 481));
        const Qt::WindowFlags flags = f->windowFlags();
        QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
        QVERIFY(!(flags & Qt::WindowContextHelpButtonHint));
        QVERIFY(flags & Qt::WindowMinimizeButtonHint);
        QVERIFY(flags & Qt::WindowCloseButtonHint);
        QVERIFY(flags & Qt::WindowSystemMenuHint);
        QCOMPARE(f->font().family(), QStringLiteral("MS Sans Serif"));
        QCOMPARE(f->font().pointSize(), 8);
        // A resize asked for by the system is held to the fixed size.
        f->resize(900, 600);
        QCOMPARE(f->size(), QSize(841, 481));
    }

    // The offscreen platform's frame is 2 pixels wide: 845 x 485 logical pixels in all, 843 x 483
    // at 1.5 and 2 device pixels to the logical pixel. At 120 dpi a 1366 x 768 screen is 1093 x 614
    // logical pixels.
    void windowStandsWholeOnTheScreen_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<double>("scale");
        QTest::addColumn<QString>("frame");
        QTest::newRow("room to spare") << "1366x768 96" << 1.0 << "259,189 845x485";
        QTest::newRow("just room") << "1104x674 96" << 1.0 << "259,189 845x485";
        QTest::newRow("a pixel short across") << "1103x674 96" << 1.0 << "258,189 845x485";
        QTest::newRow("a pixel short down") << "1104x673 96" << 1.0 << "259,188 845x485";
        QTest::newRow("1366 x 768 at 120 dpi") << "1366x768 120" << 1.0 << "248,129 845x485";
        QTest::newRow("1920 x 1080 at twice") << "1920x1080 96" << 2.0 << "117,57 843x483";
        QTest::newRow("1920 x 1080 at 1.5") << "1920x1080 96" << 1.5 << "259,189 843x483";
        QTest::newRow("narrower than the window") << "800x600 96" << 1.0 << "0,115 845x485";
        QTest::newRow("smaller than the window") << "640x480 96" << 1.0 << "0,0 845x485";
        // 259, 189 is on no screen: the window goes to the one there is.
        QTest::newRow("screen from 400, 100") << "1366x768+400+100 96" << 1.0 << "400,189 845x485";
    }

    void windowStandsWholeOnTheScreen()
    {
#if defined(Q_OS_WIN)
        // The skip is placed before the fetches, so on Windows no row runs.
        QSKIP("Windows places the window by its messages, which the offscreen platform sends none "
              "of; the Windows check places it on a small screen");
#endif
        QFETCH(QString, screen);
        QFETCH(double, scale);
        QFETCH(QString, frame);
        // The screen and scale come from the environment, so they must be set before the
        // application starts. Each row therefore runs in a child process, which prints its frame
        // on stderr for the parent to parse.
        const support::Stop child = support::runInChild(
            [] {
                Game game;
                const QRect outer = game.form()->frameGeometry();
                std::fprintf(stderr, "frame %d,%d %dx%d\n", outer.x(), outer.y(), outer.width(),
                             outer.height());
            },
            {QStringLiteral("ZARN_TEST_SCREEN=") + screen,
             QStringLiteral("QT_SCALE_FACTOR=") + QString::number(scale)});
        QVERIFY2(!child.aborted, qPrintable(child.message));
        // MultilineOption lets ^ and $ match the frame line within whatever else the child
        // printed.
        const QRegularExpressionMatch shown =
            QRegularExpression(QStringLiteral("^frame (.*)$"), QRegularExpression::MultilineOption)
                .match(child.message);
        QVERIFY2(shown.hasMatch(), qPrintable(child.message));
        QCOMPARE(shown.captured(1).trimmed(), frame);
    }

    void windowStaysWhereThePlayerMovesIt()
    {
        Game game;
        TForm1* f = game.form();
        f->move(500, 400);
        QCOMPARE(f->pos(), QPoint(500, 400));
        // Hiding and showing again must keep a position the player chose.
        f->hide();
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f));
        QCOMPARE(f->pos(), QPoint(500, 400));
    }

    void autoSolveDisabledUntilTheFirstGame()
    {
        // The bare layout, built without a game, has Auto Solve disabled and the slider at 6. The
        // game enables the button once its first game is set up.
        QWidget bare;
        Ui::TForm1 layout;
        layout.setupUi(&bare);
        QVERIFY(!layout.btnAutoSolve->isEnabled());
        QCOMPARE(layout.TrackBar1->value(), 6);

        Game game;
        QVERIFY(game.form()->btnAutoSolve->isEnabled());
    }

    void sliderHasItsRangeStepsAndTicks()
    {
        Game game;
        QSlider* slider = game.form()->TrackBar1;
        QCOMPARE(slider->orientation(), Qt::Horizontal);
        QCOMPARE(slider->minimum(), 0);
        QCOMPARE(slider->maximum(), 19);
        QCOMPARE(slider->value(), 6);
        QCOMPARE(slider->tickPosition(), QSlider::TicksBelow);
        QCOMPARE(slider->tickInterval(), 1);
        // Range 0 to 19 with a page step of 2. Right at 19 stays at 19, because the slider clamps
        // to its maximum.
        QCOMPARE(slider->pageStep(), 2);
        slider->setFocus();
        QTest::keyClick(slider, Qt::Key_Right);
        QCOMPARE(slider->value(), 7);
        QTest::keyClick(slider, Qt::Key_End);
        QCOMPARE(slider->value(), 19);
        QTest::keyClick(slider, Qt::Key_Right);
        QCOMPARE(slider->value(), 19);
    }

    // From the layout's 6 (700 ms a move): Windows' own slider moves left, to the slower end, on
    // Up and PageUp; Qt's moves right on them.
    void sliderKeysMoveAsTheSystemsSlidersDo_data()
    {
        QTest::addColumn<Qt::Key>("key");
        QTest::addColumn<int>("qtValue");
        QTest::addColumn<int>("qtInterval");
        QTest::addColumn<int>("windowsValue");
        QTest::addColumn<int>("windowsInterval");
        QTest::newRow("Up") << Qt::Key_Up << 7 << 650 << 5 << 750;
        QTest::newRow("Down") << Qt::Key_Down << 5 << 750 << 7 << 650;
        QTest::newRow("PageUp") << Qt::Key_PageUp << 8 << 600 << 4 << 800;
        QTest::newRow("PageDown") << Qt::Key_PageDown << 4 << 800 << 8 << 600;
        QTest::newRow("Left") << Qt::Key_Left << 5 << 750 << 5 << 750;
        QTest::newRow("Right") << Qt::Key_Right << 7 << 650 << 7 << 650;
        QTest::newRow("Home") << Qt::Key_Home << 0 << 1000 << 0 << 1000;
        QTest::newRow("End") << Qt::Key_End << 19 << 50 << 19 << 50;
    }

    void sliderKeysMoveAsTheSystemsSlidersDo()
    {
        QFETCH(Qt::Key, key);
#if defined(Q_OS_WIN)
        QFETCH(int, windowsValue);
        QFETCH(int, windowsInterval);
        const int value = windowsValue, interval = windowsInterval;
#else
        QFETCH(int, qtValue);
        QFETCH(int, qtInterval);
        const int value = qtValue, interval = qtInterval;
#endif
        Game game;
        TForm1* f = game.form();
        // Alt+O moves the focus to the slider, so the key that follows goes to it.
        QTest::keyClick(focused(), Qt::Key_O, Qt::AltModifier);
        QCOMPARE(focused(), f->TrackBar1);
        QTest::keyClick(focused(), key);
        QCOMPARE(f->TrackBar1->value(), value);
        QCOMPARE(f->tmrReplaySteps->interval(), interval);
    }

    void aboutTextHasEighteenReadOnlyLines()
    {
        Game game;
        QPlainTextEdit* memo = game.form()->Memo1;
        // Read-only, with the scroll bar always on and a range above 0, which shows the text is
        // taller than the memo.
        QVERIFY(memo->isReadOnly());
        QCOMPARE(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QVERIFY(memo->verticalScrollBar()->isVisible());
        QVERIFY(memo->verticalScrollBar()->maximum() > 0);
        QCOMPARE(memo->lineWrapMode(), QPlainTextEdit::WidgetWidth);

        const QString text = memo->toPlainText();
        const QStringList lines = text.split(u'\n');
        QCOMPARE(lines.size(), 18);
        QCOMPARE(lines[0], QStringLiteral("About the game:"));
        QCOMPARE(lines[1],
                 QStringLiteral("This game is called Hanoi's Tower. The aim of the game is to "));
        QCOMPARE(
            lines[2],
            QStringLiteral("move all the plates on the left-most pole to the right-most pole."));
        QCOMPARE(lines[3],
                 QStringLiteral("You can only move one plate at a time. Smaller plates can be"));
        QCOMPARE(
            lines[4],
            QStringLiteral("placed on top of larger plates, but not vice versa. Please enjoy."));
        for (int i = 0; i < 18; ++i) {
            const bool empty = i == 5 || i == 9 || i == 16;
            QVERIFY2(lines[i].isEmpty() == empty, qPrintable(QString::number(i + 1)));
        }
        // The last line must parse strictly as an http or https address on example.org or one of
        // its subdomains.
        const QUrl address(lines[17], QUrl::StrictMode);
        QVERIFY2(address.isValid(), qPrintable(lines[17]));
        QVERIFY(address.scheme() == u"http" || address.scheme() == u"https");
        QVERIFY(address.host() == u"example.org" || address.host().endsWith(u".example.org"));

        // Typing, Backspace, Delete and Return into the read-only memo must leave its text
        // unchanged.
        memo->setFocus();
        QTest::keyClicks(memo, QStringLiteral("x1 "));
        QTest::keyClick(memo, Qt::Key_Backspace);
        QTest::keyClick(memo, Qt::Key_Delete);
        QTest::keyClick(memo, Qt::Key_Return);
        QCOMPARE(memo->toPlainText(), text);
    }

    // Reached by Tab or by a click, the About text shows a caret, which goes with the focus; the
    // text stays as it was.
    void aboutTextShowsWhereTheFocusIs_data()
    {
        QTest::addColumn<bool>("byClick");
        QTest::newRow("Tab") << false;
        QTest::newRow("click") << true;
    }
    void aboutTextShowsWhereTheFocusIs()
    {
        QFETCH(bool, byClick);
        Game game;
        TForm1* f = game.form();
        QPlainTextEdit* memo = f->Memo1;
        QWindow* window = f->windowHandle();
        const QString text = memo->toPlainText();
        f->btnExit->setFocus();
        // The memo's picture without the focus, taken while Exit holds it.
        const QImage unfocused = memo->grab().toImage();

        if (byClick)
            game.click(memo->geometry().topLeft() + QPoint(20, 6));
        else
            QTest::keyClick(window, Qt::Key_Tab);
        QCOMPARE(focused(), memo);
        // The caret blinks: it shows within a blink.
        QTRY_VERIFY2(memo->grab().toImage() != unfocused, "the focus does not show");

        // Exit comes before the memo in the tab order, so Shift+Tab returns the focus to it.
        QTest::keyClick(window, Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(focused(), f->btnExit);
        QTRY_VERIFY2(memo->grab().toImage() == unfocused, "the focus shows after it has gone");

        // The focus is back on the memo; keys sent to the window go to it, and none of them may
        // change the text.
        QTest::keyClick(window, Qt::Key_Tab);
        for (const Qt::Key key : {Qt::Key_X, Qt::Key_1, Qt::Key_Space, Qt::Key_Backspace,
                                  Qt::Key_Delete, Qt::Key_Return})
            QTest::keyClick(window, key);
        QCOMPARE(focused(), memo);
        QCOMPARE(memo->toPlainText(), text);
    }

    // Each count runs once through Start/Restart and once through Enter in the field, from a
    // replay under way, so every flag a new game resets starts out set.
    void newGameTakesCountFromField_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("how"); // "button", "Enter", or "paste" then Enter
        QTest::addColumn<int>("plates");
        QTest::addColumn<QString>("field");
        const struct {
            const char* text;
            int plates;
            const char* field;
        } cases[] = {
            {"", 1, "1"},    {"0", 1, "1"},    {"00", 1, "1"},   {"1", 1, "1"},    {"01", 1, "01"},
            {"05", 5, "05"}, {"11", 11, "11"}, {"12", 11, "11"}, {"99", 11, "11"}, {"-3", 1, "1"},
        };
        for (const auto& c : cases) {
            for (const char* how : {"button", "Enter"}) {
                // Each case becomes two rows, for example "\"12\" by button" and "\"12\" by
                // Enter".
                QTest::addRow("\"%s\" by %s", c.text, how)
                    << QString::fromLatin1(c.text) << how << c.plates
                    << QString::fromLatin1(c.field);
            }
        }
        // Only pasting brings a text that the key filter would refuse into the field. The
        // bounds themselves, written another way, need no correction.
        QTest::newRow("\"$1f\" pasted") << "$1f"
                                        << "paste" << 11 << "11";
        // Pasted "$1f" gives 11 and the field is rewritten, while "$B" and "011" give 11 and stay
        // as pasted.
        QTest::newRow("\"$B\" pasted") << "$B"
                                       << "paste" << 11 << "$B";
        QTest::newRow("\"011\" pasted") << "011"
                                        << "paste" << 11 << "011";
    }

    void newGameTakesCountFromField()
    {
        QFETCH(QString, text);
        QFETCH(QString, how);
        QFETCH(int, plates);
        QFETCH(QString, field);
        Game game;
        TForm1* f = game.form();
        // A QVERIFY or QCOMPARE inside the helper returns only from the helper, so the test checks
        // for a failure itself before going on.
        replayUnderWay(game);
        if (QTest::currentTestFailed())
            return;
        // Values that the new game must leave alone, read before it starts.
        const int steps = StepCount, replayed = ReplayPos, lastTarget = LastTarget;
        const QString label3 = f->Label3->text(), label4 = f->Label4->text();

        f->edtMaxnum->setText(text);
        // A paste goes through Shift+Insert, because typing would run each character through the
        // key filter, which refuses "$" and a third character.
        if (how == u"paste") {
            f->edtMaxnum->clear();
            QApplication::clipboard()->setText(text);
            f->edtMaxnum->setFocus();
            QTest::keyClick(f->edtMaxnum, Qt::Key_Insert, Qt::ShiftModifier);
            QCOMPARE(f->edtMaxnum->text(), text);
        }
        // Stays −1 if returnPressed never came. The connection is made after the window's own, so
        // the lambda sees the count the new game has already set.
        int platesWhenFieldGotEnter = -1;
        QObject::connect(f->edtMaxnum, &QLineEdit::returnPressed, f,
                         [&] { platesWhenFieldGotEnter = PlateCount; });
        if (how == u"button") {
            QTest::mouseClick(f->btnRestart, Qt::LeftButton);
        } else {
            f->edtMaxnum->setFocus();
            QTest::keyClick(f->edtMaxnum, Qt::Key_Return);
            // The game is set up first; then the field gets its Enter.
            QCOMPARE(platesWhenFieldGotEnter, plates);
        }

        QCOMPARE(PlateCount, plates);
        QCOMPARE(f->edtMaxnum->text(), field);
        // Only plates 1 to plates are shown, each at its start place: pole 1, slot k − 1.
        for (int k = 1; k <= MaxPlates; ++k) {
            QCOMPARE(PlateImages[k]->isVisible(), k <= plates);
            if (k <= plates)
                QCOMPARE(PlateImages[k]->geometry(), support::slotRect(k, 1, k - 1, plates));
        }
        QCOMPARE(support::boardText(), support::Rules(plates).text());
        QCOMPARE(SelectedPlate, 0);
        QCOMPARE(MoveCount, 0);
        QVERIFY(!Solving);
        QVERIFY(f->btnAutoSolve->isEnabled());
        QCOMPARE(f->tmrReplaySteps->Tag, 0);
        QVERIFY(!f->tmrReplaySteps->isEnabled());
        // Left alone: the recording and the status labels.
        QCOMPARE(StepCount, steps);
        QCOMPARE(ReplayPos, replayed);
        QCOMPARE(LastTarget, lastTarget);
        QCOMPARE(f->Label3->text(), label3);
        QCOMPARE(f->Label4->text(), label4);
    }

    // A trailing blank makes "4 " no integer either, although "4" would be one.
    void countThatIsNoIntegerChangesNothing_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("byEnter");
        QTest::addColumn<bool>("duringReplay");
        QTest::newRow("abc by button after a move") << "abc" << false << false;
        QTest::newRow("abc by Enter after a move") << "abc" << true << false;
        QTest::newRow("abc by button during a replay") << "abc" << false << true;
        QTest::newRow("trailing blank by Enter during a replay") << "4 " << true << true;
    }

    void countThatIsNoIntegerChangesNothing()
    {
        QFETCH(QString, text);
        QFETCH(bool, byEnter);
        QFETCH(bool, duringReplay);
        Game game;
        TForm1* f = game.form();
        if (duringReplay)
            replayUnderWay(game);
        else
            handMoveMade(game);
        if (QTest::currentTestFailed())
            return;
        f->edtMaxnum->setText(text);
        // The replay leaves MoveCount at its own value; a hand move leaves it at 1.
        QVERIFY(duringReplay || MoveCount == 1);
        // Only the count of hand moves starts over.
        QStringList before = stateOf(f);
        // The expected state is the current one except for the move count, which the refused new
        // game must still reset to 0.
        before.replaceInStrings(QRegularExpression(QStringLiteral("^MoveCount .*")),
                                QStringLiteral("MoveCount 0"));

        // closeReport runs the action, closes the message box it opens and hands back what the box
        // showed.
        const support::Report report = support::closeReport([&] { askForNewGame(f, byEnter); });

        QVERIFY(report.shown);
        QCOMPARE(report.text, QStringLiteral("'%1' is not a valid integer value.").arg(text));
        QCOMPARE(report.title, QStringLiteral("Hanoi's Tower Zarn"));
        QCOMPARE(report.icon, QMessageBox::Critical);
        QCOMPARE(report.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        // It belongs to the window, so that it stays above it, and speaks in the window's face.
        QCOMPARE(report.owner, f);
        // The box uses the face actually drawn for the window, at 8 pt.
        QCOMPARE(report.face, QFontInfo(f->font()).family());
        QCOMPARE(report.pointSize, 8);
        QCOMPARE(stateOf(f), before);
        // The refused text stays in the field, unchanged.
        QCOMPARE(f->edtMaxnum->text(), text);

        // The next move by hand is the first one counted.
        if (!duringReplay) {
            // Plate 1 is still selected, so this click moves it from pole 3 to pole 2, and with
            // the count reset the label reads "Move #1".
            game.clickPole(2);
            QCOMPARE(f->Label4->text(), QStringLiteral("Move #1"));
        }
    }

    // ---- the error box

    // What the field holds when Start/Restart is pressed, and the picture the game has; a
    // picture that is no JPEG fails every new game.
    void errorBoxIsCentredOnTheWindow_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("byEnter");
        QTest::addColumn<bool>("brokenPicture");
        // 400 digits exceed any integer, so that count is refused too. A game whose picture is no
        // JPEG fails even with the valid count "3".
        QTest::newRow("no integer by Enter") << "abc" << true << false;
        QTest::newRow("no integer by button") << "abc" << false << false;
        QTest::newRow("400 digits") << QString(400, u'4') << true << false;
        QTest::newRow("picture that is no JPEG") << "3" << false << true;
    }
    void errorBoxIsCentredOnTheWindow()
    {
        QFETCH(QString, text);
        QFETCH(bool, byEnter);
        QFETCH(bool, brokenPicture);
        // The game's picture is either bytes that are no JPEG or the shipped one.
        Game game(brokenPicture ? QByteArray("no picture") : support::shippedPicture());
        TForm1* f = game.form();
        f->edtMaxnum->setText(text);
        const support::Report report = support::closeReport([&] { askForNewGame(f, byEnter); });
        QVERIFY(report.shown);
        QCOMPARE(report.owner, f);
        // The centres of the box's outer frame and of the window's frame may differ by 1 px at
        // most, which allows for rounding when a size is odd.
        const QPointF box = QRectF(report.geometry.marginsAdded(report.frame)).center();
        const QPointF window = QRectF(f->frameGeometry()).center();
        QVERIFY2(std::abs(box.x() - window.x()) <= 1 && std::abs(box.y() - window.y()) <= 1,
                 qPrintable(QStringLiteral("the box's frame centres at %1, %2, the window's at "
                                           "%3, %4")
                                .arg(box.x())
                                .arg(box.y())
                                .arg(window.x())
                                .arg(window.y())));
    }

    // Where the player has moved the window, partly off the screen: its corner this far from the
    // screen's top-left or, past its bottom-right, from the bottom-right.
    void errorBoxStaysWhollyOnTheScreen_data()
    {
        QTest::addColumn<bool>("fromBottomRight");
        QTest::addColumn<QPoint>("window");
        // From the bottom-right, (−279, −123) leaves most of the 841 px window past the screen's
        // right and bottom edges, so a box centred on the window would spill over them. (−700,
        // −400) does the same past the left and top edges.
        QTest::newRow("past the right and bottom edges") << true << QPoint(-279, -123);
        QTest::newRow("past the left and top edges") << false << QPoint(-700, -400);
    }
    void errorBoxStaysWhollyOnTheScreen()
    {
        QFETCH(bool, fromBottomRight);
        QFETCH(QPoint, window);
        Game game;
        const QRect screen = game.form()->screen()->geometry();
        // The window's top-left is put at the offset from the chosen screen corner.
        game.form()->move((fromBottomRight ? screen.bottomRight() : screen.topLeft()) + window);
        const support::Report report = game.restartWith(QStringLiteral("abc"));
        QVERIFY(report.shown);
        // The box's outer frame is its geometry plus the frame margins.
        const QRect frame = report.geometry.marginsAdded(report.frame);
        QVERIFY2(report.screen.contains(frame),
                 qPrintable(QStringLiteral("the box's frame at %1, %2, %3 x %4")
                                .arg(frame.x())
                                .arg(frame.y())
                                .arg(frame.width())
                                .arg(frame.height())));
        // At the screen's edge, not short of it.
        QVERIFY(frame.left() == report.screen.left() || frame.right() == report.screen.right());
        QVERIFY(frame.top() == report.screen.top() || frame.bottom() == report.screen.bottom());
    }

    // The message, each a report of a count that is no integer.
    void errorBoxShowsItsWholeMessageWithinTheScreen_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("short") << "abc";
        QTest::newRow("400 digits") << QString(400, u'4');
        // 150 digits with no break, followed by 200 short words, needs both kinds of line break.
        QTest::newRow("digits, then many words")
            << QString(150, u'7') + QString(" x").repeated(200);
        QTest::newRow("many words") << QString("ab ").repeated(120);
    }
    void errorBoxShowsItsWholeMessageWithinTheScreen()
    {
        QFETCH(QString, text);
        Game game;
        const support::Report report = game.restartWith(text);
        QVERIFY(report.shown);
        QCOMPARE(report.text, QStringLiteral("'%1' is not a valid integer value.").arg(text));
        // The frame may be no wider than the screen, however long the message is.
        const QRect frame = report.geometry.marginsAdded(report.frame);
        QVERIFY2(frame.width() <= report.screen.width(),
                 qPrintable(QStringLiteral("a frame %1 px wide on a screen of %2")
                                .arg(frame.width())
                                .arg(report.screen.width())));
        // The text, broken at word boundaries where it can be and anywhere where it must, needs
        // no more than the label has.
        QTextLayout layout(report.text, report.textFont);
        // Breaks at word boundaries where there are any and inside a word where there are none, as
        // the label is expected to.
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        qreal height = 0;
        // Each line gets the label's width and is stacked under the previous one; height ends as
        // the text's total height.
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(report.textRect.width());
            line.setPosition(QPointF(0, height));
            height += line.height();
        }
        layout.endLayout();
        // 0.5 px of slack allows for the fractional line heights of the layout.
        QVERIFY2(layout.lineCount() > 0 && height <= report.textRect.height() + 0.5,
                 qPrintable(QStringLiteral("%1 lines of %2 px in a label of %3 x %4")
                                .arg(layout.lineCount())
                                .arg(height / layout.lineCount())
                                .arg(report.textRect.width())
                                .arg(report.textRect.height())));
        // The label lies wholly inside the box.
        QVERIFY(QRect(QPoint(), report.geometry.size()).contains(report.textRect));
        // And the label draws it so: as much ink as the text laid out so has, none of it cut off.
        const QImage& shown = report.textShown;
        // The same layout drawn black on white at the shown image's pixel ratio gives the ink the
        // whole text needs.
        QImage whole(shown.size(), QImage::Format_RGB32);
        whole.setDevicePixelRatio(shown.devicePixelRatio());
        whole.fill(Qt::white);
        {
            QPainter painter(&whole);
            painter.setPen(Qt::black);
            layout.draw(&painter, QPointF());
        }
        // The bottom-right pixel is taken as the paper. Each pixel counts by how much darker than
        // the paper it is: with paper at gray 255, a pixel of 0 counts 1, a pixel of 128 counts
        // about 0.5, and lighter pixels count 0.
        const auto ink = [](const QImage& image) {
            const int paper = qGray(image.pixel(image.width() - 1, image.height() - 1));
            qreal sum = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    sum += std::max(0, paper - qGray(image.pixel(x, y))) / qreal(paper);
            return sum;
        };
        const qreal drawn = ink(shown);
        const qreal needed = ink(whole);
        // The drawn ink must be within 3% of the needed ink, which tolerates antialiasing while
        // still catching any cut-off line.
        QVERIFY2(
            std::abs(drawn - needed) <= 0.03 * needed,
            qPrintable(QStringLiteral("the label has %1 of the %2 pixels of ink its text needs")
                           .arg(drawn)
                           .arg(needed)));
        // A short message stays on one line.
        if (text == u"abc")
            QCOMPARE(layout.lineCount(), 1);
    }

    // Each box a player closes is gone, however many came before it.
    void closedErrorBoxesLeaveNothingBehind()
    {
        Game game;
        TForm1* f = game.form();
        // Twenty boxes are opened and closed in a row.
        for (int i = 0; i < 20; ++i)
            QVERIFY(game.restartWith(QStringLiteral("abc")).shown);
        // Closed boxes may only be scheduled for deletion; the deferred deletes run first, and
        // then none may remain as a child of the window or as a top-level widget.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(f->findChildren<QMessageBox*>().size(), 0);
        int boxes = 0;
        for (const QWidget* w : QApplication::topLevelWidgets())
            boxes += qobject_cast<const QMessageBox*>(w) ? 1 : 0;
        QCOMPARE(boxes, 0);
    }

    // A 5-plate game after an 11-plate one sets slots 0 to 4 and leaves slots 5 to 10 as the
    // earlier game left them.
    void fewerPlatesLeaveHigherSlotsAlone()
    {
        Game game;
        QVERIFY(game.startGame(11));
        game.clickPlate(1);
        game.clickPole(3);
        game.clickPlate(2);
        game.clickPole(2);
        // After plates 1 and 2 move away, pole 1 still holds plates 3 to 11, written as digits
        // with A and B for 10 and 11.
        QCOMPARE(support::boardText(), QStringLiteral("3456789AB|2|1"));
        QVERIFY(game.startGame(5));
        // boardText(MaxPlates) shows all 11 slots. Slots 0 to 4 are set to plates 1 to 5 again,
        // and slots 5 to 10 keep plates 6 to 11 from the earlier game.
        QCOMPARE(support::boardText(MaxPlates), QStringLiteral("123456789AB|2|1"));
        for (int k = 1; k <= MaxPlates; ++k)
            QCOMPARE(PlateImages[k]->isVisible(), k <= 5);
    }

    // No hand move, solve or replay tick may read the slots beyond the game: a 5-plate game
    // plays exactly as it does with those slots empty, and leaves them as they were.
    void slotsBeyondTheGameAreNeverRead()
    {
        using support::boardText;
        // Appends the same stale text to each pole, so "12345||" with "......" becomes
        // "12345......|......|......".
        const auto withStale = [](const QString& board, const QString& stale) {
            QStringList poles = board.split(u'|');
            for (QString& pole : poles)
                pole += stale;
            return poles.join(u'|');
        };
        // What the player sees and the game holds after each action, in one line per action.
        const auto play = [&](const QString& stale) {
            // The trace records the board, every plate picture's place, both labels and the step
            // count after each action.
            QStringList trace;
            Game game;
            TForm1* f = game.form();
            const auto note = [&](const char* action) {
                QStringList places;
                for (const QRect& r : support::plateGeometries())
                    places << QStringLiteral("%1,%2").arg(r.x()).arg(r.y());
                trace << QStringLiteral("%1: %2; %3; %4; %5; %6 steps")
                             .arg(QLatin1String(action), boardText(), places.join(u' '),
                                  f->Label3->text(), f->Label4->text())
                             .arg(StepCount);
            };
            // An 11-plate game first, so that plates 6 to 11 have been placed and shown before the
            // 5-plate game hides them.
            if (!game.startGame(11) || !game.startGame(5))
                return trace;
            // Writes the stale values into slots 5 to 10 of every pole.
            support::setBoard(withStale(QStringLiteral("12345||"), stale), MaxPlates);
            for (const auto& [plate, pole] : {std::pair{1, 3}, {2, 2}, {1, 2}, {3, 3}, {4, 1}}) {
                game.clickPlate(plate);
                game.clickPole(pole);
                note("hand move");
            }
            // A new game after the hand moves, from which Auto Solve and the replay run.
            if (!game.startGame(5))
                return trace;
            note("new game");
            game.pressAutoSolve();
            note("Auto Solve");
            game.tick();
            // Solving mode: the model alone changes, and step 3 will find its pole empty.
            game.clickPlate(1);
            game.clickPole(2);
            note("hand move while solving");
            // Ticks until the replay stops the timer itself, noting each step.
            while (f->tmrReplaySteps->isEnabled()) {
                game.tick();
                note("tick");
            }
            // Slots 5 to 10 of each pole as they stand at the end.
            QString beyond = QStringLiteral("beyond the game:");
            for (int p = 1; p <= 3; ++p) {
                beyond += u' ';
                for (int s = 5; s < MaxPlates; ++s)
                    beyond += QString::number(Poles[p][s]);
            }
            return trace << beyond;
        };

        // Six dots leave slots 5 to 10 empty, which the last line shows as 000000.
        QStringList expected = play(QString(6, u'.'));
        QVERIFY(expected.size() > 30);
        // After the first hand move plate 1 stands on pole 3, at its bottom place (697, 327).
        QCOMPARE(expected.first().left(27), QStringLiteral("hand move: 2345||1; 697,327"));
        QCOMPARE(expected.last(), QStringLiteral("beyond the game: 000000 000000 000000"));
        // Each plate of the game lies covered below slot 4 of every pole, where a scan from the
        // bottom meets it first; a scan down from the top meets plate 5 on an empty pole.
        expected.last() = QStringLiteral("beyond the game: 512345 512345 512345");
        // Each line of the play with stale slots must match, and its last line shows the stale
        // values untouched.
        QCOMPARE(play(QStringLiteral("512345")), expected);
    }

    // The status labels keep their texts across a new game, while the selection and the move
    // count start over.
    void newGameAfterHandMovesKeepsLabelsAndCountsFromOne()
    {
        Game game;
        TForm1* f = game.form();
        game.clickPlate(1);
        game.clickPole(3);
        game.clickPlate(2);
        game.clickPole(2);
        // Two hand moves set both labels before the new game.
        QCOMPARE(f->Label4->text(), QStringLiteral("Move #2"));
        QCOMPARE(f->Label3->text(), QStringLiteral("Plate #2 Selected"));

        QVERIFY(game.startGame(3));
        QCOMPARE(support::boardText(), QStringLiteral("123||"));
        for (int k = 1; k <= 3; ++k)
            QCOMPARE(PlateImages[k]->geometry(), support::slotRect(k, 1, k - 1, 3));
        // Only the selection and the move count start over; the label texts stay.
        QCOMPARE(SelectedPlate, 0);
        QCOMPARE(MoveCount, 0);
        QCOMPARE(f->Label4->text(), QStringLiteral("Move #2"));
        QCOMPARE(f->Label3->text(), QStringLiteral("Plate #2 Selected"));

        // No plate is selected any more, whatever the label says.
        game.clickPole(2);
        // With nothing selected, the pole click moves nothing and counts nothing.
        QCOMPARE(support::boardText(), QStringLiteral("123||"));
        QVERIFY(support::picturesFollowBoard());
        QCOMPARE(f->Label4->text(), QStringLiteral("Move #2"));

        game.clickPlate(1);
        game.clickPole(2);
        // The first real move of the new game counts as move 1.
        QCOMPARE(f->Label4->text(), QStringLiteral("Move #1"));
        QCOMPARE(support::boardText(), QStringLiteral("23|1|"));
    }

    // Each row gives the field's text, whether it is all selected, the text of one key press, its
    // modifiers and the text afterwards. A digit is refused only when the field already holds
    // exactly two characters, and this holds even over a selection: "12" selected takes no "3". A
    // third digit after a pasted "123" gets in. Letters, blanks and signs are always refused.
    void keyFilterTakesOnlyDigitsUpToTwo_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<bool>("selectAll");
        QTest::addColumn<QString>("typed"); // the text of one key press
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("after");
        const int none = Qt::NoModifier, alt = Qt::AltModifier, super = Qt::MetaModifier;
        QTest::newRow("digit into empty field") << "" << false << "7" << none << "7";
        QTest::newRow("zero") << "" << false << "0" << none << "0";
        QTest::newRow("nine") << "" << false << "9" << none << "9";
        QTest::newRow("second digit") << "1" << false << "2" << none << "12";
        QTest::newRow("digit replaces a selected one") << "1" << true << "5" << none << "5";
        QTest::newRow("third digit") << "12" << false << "3" << none << "12";
        QTest::newRow("third digit over a selection") << "12" << true << "3" << none << "12";
        QTest::newRow("digit after a pasted long text") << "123" << false << "4" << none << "1234";
        QTest::newRow("letter") << "1" << false << "a" << none << "1";
        QTest::newRow("capital letter") << "1" << false << "Z" << none << "1";
        QTest::newRow("letter over a selection") << "12" << true << "x" << none << "12";
        QTest::newRow("blank") << "1" << false << " " << none << "1";
        QTest::newRow("minus") << "1" << false << "-" << none << "1";
        QTest::newRow("plus") << "" << false << "+" << none << "";
        QTest::newRow("colon") << "1" << false << ":" << none << "1";
        QTest::newRow("semicolon") << "1" << false << ";" << none << "1";
        QTest::newRow("dollar") << "" << false << "$" << none << "";
        // A key whose text has several characters types them one at a time.
        QTest::newRow("key typing two digits after one") << "1" << false << "23" << none << "12";
        // Keys held with Alt or the logo key that are no shortcut go through the same filter.
        QTest::newRow("third digit with Alt") << "12" << false << "5" << alt << "12";
        QTest::newRow("second digit with Alt") << "1" << false << "5" << alt << "15";
        QTest::newRow("letter with Alt") << "" << false << "p" << alt << "";
        QTest::newRow("minus with Alt") << "3" << false << "-" << alt << "3";
        QTest::newRow("third digit with Super") << "12" << false << "5" << super << "12";
        QTest::newRow("letter with Super") << "1" << false << "l" << super << "1";
    }

    void keyFilterTakesOnlyDigitsUpToTwo()
    {
        QFETCH(QString, before);
        QFETCH(bool, selectAll);
        QFETCH(QString, typed);
        QFETCH(int, modifiers);
        QFETCH(QString, after);
        Game game;
        QLineEdit* field = game.form()->edtMaxnum;
        field->setFocus();
        field->setText(before);
        if (selectAll)
            field->selectAll();
        const auto mods = Qt::KeyboardModifiers(modifiers);
        // One character goes through keyClick with that character; several go in a single key
        // event carrying the whole text with Key_unknown.
        if (typed.size() == 1)
            QTest::keyClick(field, typed[0].toLatin1(), mods);
        else
            QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, typed, mods);
        QCOMPARE(field->text(), after);
        // Typing never starts a game.
        QCOMPARE(PlateCount, 3);
    }

    // What an input method commits arrives character by character, each judged against the
    // text as it stands by then; what it is still composing is shown after it, unfiltered.
    void composedTextGoesThroughTheFilter_data()
    {
        // Each row gives the field's text, the committed text, the range it replaces relative to
        // the cursor, the text still being composed and the field's text afterwards.
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("commit");
        QTest::addColumn<int>("replaceFrom"); // relative to the cursor, at the end of the text
        QTest::addColumn<int>("replaceLength");
        QTest::addColumn<QString>("composing");
        QTest::addColumn<QString>("after");
        QTest::newRow("two digits after one") << "1"
                                              << "23" << 0 << 0 << ""
                                              << "12";
        QTest::newRow("digits among letters") << ""
                                              << "4a-5 6" << 0 << 0 << ""
                                              << "45";
        // A fullwidth digit is refused.
        QTest::newRow("fullwidth digit") << ""
                                         << "\uff17" << 0 << 0 << ""
                                         << "";
        // Replacing the last character of "12" leaves "1"; then "3" gets in and "4" is refused at
        // two characters. Replacing both leaves an empty field, which takes "3" and "4" and
        // refuses "5".
        QTest::newRow("replacing the last character") << "12"
                                                      << "34" << -1 << 1 << ""
                                                      << "13";
        QTest::newRow("replacing both") << "12"
                                        << "345" << -2 << 2 << ""
                                        << "34";
        QTest::newRow("still composing after a commit") << "1"
                                                        << "2" << 0 << 0 << "3"
                                                        << "12";
    }

    void composedTextGoesThroughTheFilter()
    {
        QFETCH(QString, before);
        QFETCH(QString, commit);
        QFETCH(int, replaceFrom);
        QFETCH(int, replaceLength);
        QFETCH(QString, composing);
        QFETCH(QString, after);
        Game game;
        QLineEdit* field = game.form()->edtMaxnum;
        field->setFocus();
        field->setText(before);
        // The composed text becomes the event's preedit string, with no attributes.
        QInputMethodEvent event(composing, {});
        event.setCommitString(commit, replaceFrom, replaceLength);
        QApplication::sendEvent(field, &event);
        QCOMPARE(field->text(), after);
        QCOMPARE(PlateCount, 3);
        // The cursor, which the input method places its window by, stands after the text being
        // composed, where it would stand had those characters been typed too.
        const QRect cursor = field->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        QInputMethodEvent ended;
        QApplication::sendEvent(field, &ended);
        field->setText(after + composing);
        QCOMPARE(cursor, field->inputMethodQuery(Qt::ImCursorRectangle).toRect());
    }

    // Shortcuts still work with the focus in the field, and type nothing into it.
    void altShortcutsWorkFromTheField()
    {
        Game game;
        TForm1* f = game.form();
        f->edtMaxnum->setFocus();
        f->edtMaxnum->setText(QStringLiteral("5"));
        // Alt+S presses Start/Restart, which takes the 5 from the field, and the focus stays in
        // the field with its text untouched.
        QTest::keyClick(f->edtMaxnum, Qt::Key_S, Qt::AltModifier);
        QTRY_COMPARE(PlateCount, 5);
        QCOMPARE(f->edtMaxnum->text(), QStringLiteral("5"));
        QCOMPARE(focused(), f->edtMaxnum);
        // Alt+A solves the 5-plate game: 2^5 − 1 = 31 steps.
        QTest::keyClick(f->edtMaxnum, Qt::Key_A, Qt::AltModifier);
        QTRY_VERIFY(Solving);
        QCOMPARE(StepCount, 31);
        QCOMPARE(f->edtMaxnum->text(), QStringLiteral("5"));
        f->edtMaxnum->setFocus();
        QTest::keyClick(f->edtMaxnum, Qt::Key_O, Qt::AltModifier);
        QCOMPARE(focused(), f->TrackBar1);
        QCOMPARE(f->edtMaxnum->text(), QStringLiteral("5"));
    }

    // The field has no length limit of its own: a long paste is taken whole.
    void longPasteIsTakenWhole_data()
    {
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<int>("plates");
        // 40,000 blanks then 6 is accepted as 6, so leading blanks are allowed, unlike the
        // trailing blank of "4 ". 32,767 zeros then 5 is accepted as 5.
        QTest::newRow("40,000 blanks, then 6") << QString(40000, u' ') + u'6' << 6;
        QTest::newRow("32,767 zeros, then 5") << QString(32767, u'0') + u'5' << 5;
    }

    void longPasteIsTakenWhole()
    {
        QFETCH(QString, pasted);
        QFETCH(int, plates);
        Game game;
        TForm1* f = game.form();
        f->edtMaxnum->clear();
        QApplication::clipboard()->setText(pasted);
        f->edtMaxnum->setFocus();
        QTest::keyClick(f->edtMaxnum, Qt::Key_Insert, Qt::ShiftModifier);
        // The whole text got in, with no length limit cutting it.
        QCOMPARE(f->edtMaxnum->text().size(), pasted.size());
        // No box may open; the failure message shows the first 80 characters of any that did.
        const support::Report report =
            support::closeReport([&] { QTest::keyClick(f->edtMaxnum, Qt::Key_Return); });
        QVERIFY2(!report.shown, qPrintable(report.text.left(80)));
        QCOMPARE(PlateCount, plates);
        // The new game keeps the pasted text as it was.
        QCOMPARE(f->edtMaxnum->text(), pasted);
    }

    void editingKeysStillWorkInTheField()
    {
        Game game;
        QLineEdit* field = game.form()->edtMaxnum;
        field->setFocus();
        field->setText(QStringLiteral("12"));
        // "12" holds two characters, so "3" is refused; after Backspace the field holds one, and
        // "5" gets in.
        QTest::keyClick(field, '3');
        QCOMPARE(field->text(), QStringLiteral("12"));
        QTest::keyClick(field, Qt::Key_Backspace);
        QCOMPARE(field->text(), QStringLiteral("1"));
        QTest::keyClick(field, '5');
        QCOMPARE(field->text(), QStringLiteral("15"));

        // Home puts the cursor before "1", and Delete removes it.
        QTest::keyClick(field, Qt::Key_Home);
        QCOMPARE(field->cursorPosition(), 0);
        QTest::keyClick(field, Qt::Key_Delete);
        QCOMPARE(field->text(), QStringLiteral("5"));
        QTest::keyClick(field, '4');
        QCOMPARE(field->text(), QStringLiteral("45"));
        QTest::keyClick(field, Qt::Key_End);
        QCOMPARE(field->cursorPosition(), 2);
        QTest::keyClick(field, Qt::Key_Left);
        QCOMPARE(field->cursorPosition(), 1);
        QTest::keyClick(field, Qt::Key_Right);
        QCOMPARE(field->cursorPosition(), 2);
        // Shift+Left selects the "5" just before the cursor, and Delete removes it.
        QTest::keyClick(field, Qt::Key_Left, Qt::ShiftModifier);
        QCOMPARE(field->selectedText(), QStringLiteral("5"));
        QTest::keyClick(field, Qt::Key_Delete);
        QCOMPARE(field->text(), QStringLiteral("4"));
    }

    // Ctrl with a letter types a control character, which the filter refuses: the line edit's
    // own Ctrl shortcuts do nothing here.
    void ctrlKeysAreRefusedWhileShiftInsertPastes()
    {
        Game game;
        QLineEdit* field = game.form()->edtMaxnum;
        // The clipboard is read back to confirm it was set, before any paste relies on it.
        QApplication::clipboard()->setText(QStringLiteral("789"));
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("789"));
        field->setFocus();
        field->clear();
        // Typed, so that there is something to undo.
        QTest::keyClick(field, '1');
        QCOMPARE(field->text(), QStringLiteral("1"));

        // Ctrl+Z, Ctrl+A and Ctrl+V each type a control character, which the filter refuses, so
        // there is no undo, no selection and no paste.
        QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(field->text(), QStringLiteral("1"));
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(field->selectedText(), QString());
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(field->text(), QStringLiteral("1"));

        // Shift+Insert pastes the clipboard's "789" after "1".
        QTest::keyClick(field, Qt::Key_Insert, Qt::ShiftModifier);
        QCOMPARE(field->text(), QStringLiteral("1789"));
        // Four characters are not exactly two: digits still get in.
        QTest::keyClick(field, '0');
        QCOMPARE(field->text(), QStringLiteral("17890"));
    }

    // Ctrl+H types Backspace, and Ctrl+Backspace a control character of its own, which the
    // filter refuses; keys that type nothing stay the field's own. The cursor stands at the end
    // of the field's text unless home says otherwise.
    void ctrlKeysTypeTheCharacterTheFilterJudges_data()
    {
        // Each row gives the key, its modifiers, whether the cursor is moved to the start of "12",
        // and the text afterwards. Ctrl+H and Ctrl+Shift+H delete like Backspace. Ctrl+Backspace
        // is refused. At the start, Delete removes "1" and Ctrl+Delete removes the whole word.
        // Ctrl+Left changes no text.
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<bool>("home");
        QTest::addColumn<QString>("text");
        QTest::newRow("Ctrl+H") << int(Qt::Key_H) << Qt::KeyboardModifiers(Qt::ControlModifier)
                                << false << "1";
        QTest::newRow("Ctrl+Shift+H")
            << int(Qt::Key_H) << (Qt::ControlModifier | Qt::ShiftModifier) << false << "1";
        QTest::newRow("Ctrl+Backspace")
            << int(Qt::Key_Backspace) << Qt::KeyboardModifiers(Qt::ControlModifier) << false
            << "12";
        QTest::newRow("Backspace")
            << int(Qt::Key_Backspace) << Qt::KeyboardModifiers() << false << "1";
        QTest::newRow("Delete") << int(Qt::Key_Delete) << Qt::KeyboardModifiers() << true << "2";
        QTest::newRow("Ctrl+Delete")
            << int(Qt::Key_Delete) << Qt::KeyboardModifiers(Qt::ControlModifier) << true << "";
        QTest::newRow("Ctrl+Left")
            << int(Qt::Key_Left) << Qt::KeyboardModifiers(Qt::ControlModifier) << false << "12";
    }
    void ctrlKeysTypeTheCharacterTheFilterJudges()
    {
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(bool, home);
        QFETCH(QString, text);
        Game game;
        QLineEdit* field = game.form()->edtMaxnum;
        field->setFocus();
        field->setText(QStringLiteral("12"));
        // Moves the cursor to the start without selecting.
        if (home)
            field->home(false);
        // Sent to the window, so the key reaches the field through the window's shortcut and focus
        // handling.
        QTest::keyClick(game.form()->windowHandle(), Qt::Key(key), modifiers);
        QCOMPARE(field->text(), text);
        QCOMPARE(PlateCount, 3);
    }

    // A single-line field takes a pasted text up to its first line break. The field holds "12"
    // with the cursor after the "1", or is empty.
    void pasteTakesTheTextUpToItsFirstLineBreak_data()
    {
        // Each row gives the pasted text, whether the field starts empty, and the text afterwards.
        // "4\n5" pasted after the "1" of "12" gives "142"; a line break first pastes nothing.
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<bool>("empty");
        QTest::addColumn<QString>("text");
        QTest::newRow("4 CR LF") << "4\r\n" << true << "4";
        QTest::newRow("4 LF") << "4\n" << true << "4";
        QTest::newRow("4 CR") << "4\r" << true << "4";
        QTest::newRow("LF 4") << "\n4" << true << "";
        QTest::newRow("4 LF 5, into 12") << "4\n5" << false << "142";
        QTest::newRow("4 CR LF, into 12") << "4\r\n" << false << "142";
        QTest::newRow("LF 4, into 12") << "\n4" << false << "12";
        QTest::newRow("no line break, into 12") << "34" << false << "1342";
    }
    void pasteTakesTheTextUpToItsFirstLineBreak()
    {
        QFETCH(QString, pasted);
        QFETCH(bool, empty);
        QFETCH(QString, text);
        Game game;
        TEdit* field = game.form()->edtMaxnum;
        // Sets the clipboard, the focus, the field's text and the cursor again before each way of
        // pasting.
        const auto prepare = [&] {
            QApplication::clipboard()->setText(pasted);
            field->setFocus();
            field->setText(empty ? QString() : QStringLiteral("12"));
            field->setCursorPosition(empty ? 0 : 1);
        };
        prepare();
        // First the paste by Shift+Insert, then the same through the field's menu.
        QTest::keyClick(game.form()->windowHandle(), Qt::Key_Insert, Qt::ShiftModifier);
        QCOMPARE(field->text(), text);
        prepare();
        QMenu* menu = openFieldMenu(game);
        QVERIFY(menu);
        QAction* paste = nullptr;
        for (QAction* a : menu->actions())
            if (a->text().section(u'\t', 0, 0).remove(u'&') == QLatin1String("Paste"))
                paste = a;
        QVERIFY(paste);
        QTest::mouseClick(menu->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                          menu->actionGeometry(paste).center());
        // The menu has closed once no popup is active.
        QTRY_VERIFY(!QApplication::activePopupWidget());
        QVERIFY2(field->text() == text,
                 qPrintable(QStringLiteral("through the menu: ") + field->text()));

        // What was pasted is a plate count like any other.
        const support::Report report =
            support::closeReport([&] { QTest::keyClick(field, Qt::Key_Return); });
        QVERIFY2(!report.shown || text.isEmpty(), qPrintable(report.text));
        // An empty field gives 1 plate; otherwise the pasted number is used, capped at MaxPlates.
        QCOMPARE(PlateCount, text.isEmpty() ? 1 : qMin(text.toInt(), MaxPlates));
    }

    // Enter, the keypad's too, presses a focused push button as Space does.
    void enterOrSpacePressesTheFocusedButton_data()
    {
        // Each row gives the button's object name, the key, and whether the key comes from the
        // keypad.
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("keypad");
        for (const char* button : {"btnAutoSolve", "btnRestart", "btnExit"}) {
            QTest::addRow("%s, Enter", button) << button << int(Qt::Key_Return) << false;
            QTest::addRow("%s, keypad Enter", button) << button << int(Qt::Key_Enter) << true;
            QTest::addRow("%s, Space", button) << button << int(Qt::Key_Space) << false;
        }
    }
    void enterOrSpacePressesTheFocusedButton()
    {
        QFETCH(QString, button);
        QFETCH(int, key);
        QFETCH(bool, keypad);
        Game game;
        TForm1* f = game.form();
        // The field holds 5 so that a pressed Start/Restart shows by the plate count.
        f->edtMaxnum->setText(QStringLiteral("5"));
        auto* pressed = f->findChild<QPushButton*>(button);
        QVERIFY(pressed);
        pressed->setFocus();
        QCOMPARE(focused(), pressed);
        // Keypad Enter carries KeypadModifier, as the keypad's Enter key does.
        QTest::keyClick(f->windowHandle(), Qt::Key(key),
                        keypad ? Qt::KeypadModifier : Qt::NoModifier);
        if (pressed == f->btnAutoSolve) {
            QVERIFY(Solving);
            // Auto Solve solves the current 3-plate game, 7 steps; the 5 in the field has not been
            // applied.
            QCOMPARE(StepCount, 7);
            QVERIFY(f->tmrReplaySteps->isEnabled());
        } else if (pressed == f->btnRestart) {
            QCOMPARE(PlateCount, 5);
            QVERIFY(f->isVisible());
        } else {
            // Exit may close the window asynchronously, so this waits for it.
            QTRY_VERIFY(!f->isVisible());
        }
    }

    // Any other key, with or without a modifier, leaves a focused button unpressed.
    void otherKeysLeaveTheFocusedButton_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        for (const char* button : {"btnAutoSolve", "btnRestart", "btnExit"}) {
            QTest::addRow("%s, 7", button) << button << int(Qt::Key_7) << int(Qt::NoModifier);
            QTest::addRow("%s, Escape", button)
                << button << int(Qt::Key_Escape) << int(Qt::NoModifier);
            QTest::addRow("%s, Ctrl+Enter", button)
                << button << int(Qt::Key_Return) << int(Qt::ControlModifier);
        }
    }
    void otherKeysLeaveTheFocusedButton()
    {
        QFETCH(QString, button);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        Game game;
        TForm1* f = game.form();
        f->edtMaxnum->setText(QStringLiteral("5"));
        auto* focusedButton = f->findChild<QPushButton*>(button);
        QVERIFY(focusedButton);
        focusedButton->setFocus();
        QTest::keyClick(f->windowHandle(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        // Lets any queued click run before checking that nothing happened.
        QCoreApplication::processEvents();
        // No solve, no new game from the field's 5, and the window still open.
        QVERIFY(!Solving);
        QCOMPARE(PlateCount, 3);
        QVERIFY(f->isVisible());
    }

    // The field's menu keeps every action of a line edit, and a shortcut it shows does in the
    // field what its action does: it is no key that the key filter refuses. Before the menu
    // opens, typed is typed into the emptied field, undone when undone, and selected whole when
    // selected; the clipboard holds "4".
    // shortcut: the one the menu names with the offscreen platform's key bindings, Windows'. The
    // same menu with Qt's X11 bindings of the action (x11, as Qt 6.4 has them) names x11Shortcut,
    // never a key only a few keyboards have (F14 to F20).
    void fieldMenuShowsOnlyShortcutsTheFieldTakes_data()
    {
        // Each row gives the action's name, what is typed into the emptied field, whether it is
        // then undone, whether it is then all selected, the text afterwards, the selection
        // afterwards, the clipboard afterwards, the key the menu names, a list of X11 bindings,
        // and the key chosen from that list.
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("undone");
        QTest::addColumn<bool>("selected");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("selectedText");
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<QString>("shortcut");
        QTest::addColumn<QStringList>("x11");
        QTest::addColumn<QString>("x11Shortcut");
        QTest::newRow("Undo") << "Undo"
                              << "5" << false << false << ""
                              << ""
                              << "4"
                              << "Alt+Backspace" << QStringList{"Ctrl+Z", "F14"} << "";
        // Typing "5" and undoing it leaves something to redo, which brings the "5" back.
        QTest::newRow("Redo") << "Redo"
                              << "5" << true << false << "5"
                              << ""
                              << "4"
                              << "Alt+Shift+Backspace" << QStringList{"Ctrl+Shift+Z"} << "";
        QTest::newRow("Cut") << "Cut"
                             << "12" << false << true << ""
                             << ""
                             << "12"
                             << "Shift+Del" << QStringList{"Ctrl+X", "Shift+Del", "F20"}
                             << "Shift+Del";
        QTest::newRow("Copy") << "Copy"
                              << "12" << false << true << "12"
                              << "12"
                              << "12"
                              << "Ctrl+Ins" << QStringList{"Ctrl+C", "Ctrl+Ins", "F16"}
                              << "Ctrl+Ins";
        // Typing "1" and pasting "4" gives "14". In the X11 list Ctrl+V and Ctrl+Shift+Ins are
        // passed over for Shift+Ins.
        QTest::newRow("Paste") << "Paste"
                               << "1" << false << false << "14"
                               << ""
                               << "4"
                               << "Shift+Ins"
                               << QStringList{"Ctrl+V", "Ctrl+Shift+Ins", "Shift+Ins", "F18"}
                               << "Shift+Ins";
        QTest::newRow("Delete") << "Delete"
                                << "12" << false << true << ""
                                << ""
                                << "4"
                                << "" << QStringList{} << "";
        QTest::newRow("Select All") << "Select All"
                                    << "12" << false << false << "12"
                                    << "12"
                                    << "4"
                                    << "" << QStringList{"Ctrl+A"} << "";
    }
    void fieldMenuShowsOnlyShortcutsTheFieldTakes()
    {
        QFETCH(QString, action);
        QFETCH(QString, typed);
        QFETCH(bool, undone);
        QFETCH(bool, selected);
        QFETCH(QString, text);
        QFETCH(QString, selectedText);
        QFETCH(QString, clipboard);
        QFETCH(QString, shortcut);
        QFETCH(QStringList, x11);
        QFETCH(QString, x11Shortcut);
        // workingShortcut picks, from bindings given as portable text, the one the menu names. An
        // empty result means none is named, as with Undo, whose Ctrl+Z the filter refuses and
        // whose F14 is excluded.
        if (!x11.isEmpty()) {
            QList<QKeySequence> bindings;
            for (const QString& binding : x11)
                bindings << QKeySequence(binding, QKeySequence::PortableText);
            QCOMPARE(TEdit::workingShortcut(bindings).toString(QKeySequence::PortableText),
                     x11Shortcut);
        }
        // The check of workingShortcut above runs on every platform; the rest runs only on the
        // offscreen one.
        if (QGuiApplication::platformName() != u"offscreen")
            QSKIP("the shortcuts named here are those of the offscreen platform's key bindings");
        Game game;
        TEdit* field = game.form()->edtMaxnum;
        auto prepare = [&] {
            QApplication::clipboard()->setText(QStringLiteral("4"));
            field->setText(QString());
            // Typed through the key filter, as a player would, so that undo has something to undo.
            game.typeIntoField(typed);
            if (undone)
                field->undo();
            if (selected)
                field->selectAll();
        };
        auto verifyDone = [&](const char* how) {
            QVERIFY2(field->text() == text, how);
            QVERIFY2(field->selectedText() == selectedText, how);
            QVERIFY2(QApplication::clipboard()->text() == clipboard, how);
        };

        prepare();
        // A right click on the field, through the window.
        const QPoint at = field->mapTo(game.form(), field->rect().center());
        QTest::mouseClick(game.form()->windowHandle(), Qt::RightButton, Qt::NoModifier, at);
        QMenu* menu = nullptr;
        QTRY_VERIFY((menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())));
        QAction* item = nullptr;
        for (QAction* a : menu->actions())
            if (a->text().section(u'\t', 0, 0).remove(u'&') == action)
                item = a;
        QVERIFY2(item, "the menu lacks the action");
        QVERIFY(item->isEnabled());
        // The action carries no shortcut of its own; the key appears only as text after the tab,
        // which named reads back.
        QVERIFY(item->shortcut().isEmpty());
        const QKeySequence named(item->text().section(u'\t', 1), QKeySequence::NativeText);
        QTest::mouseClick(menu->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                          menu->actionGeometry(item).center());
        QTRY_VERIFY(!QApplication::activePopupWidget());
        QCOMPARE(named.toString(QKeySequence::PortableText), shortcut);
        verifyDone("through the menu");

        // Actions that name no key are only checked through the menu.
        if (named.isEmpty())
            return;
        QCOMPARE(named.count(), 1);
        prepare();
        // The named key, pressed through the window after the same preparation, must give the same
        // text, selection and clipboard.
        QTest::keyClick(game.form()->windowHandle(), named[0].key(), named[0].keyboardModifiers());
        verifyDone(qPrintable(QStringLiteral("by ") + shortcut));
    }

    void altShortcutsPressButtonsAndFocusSlider()
    {
        Game game;
        TForm1* f = game.form();
        f->edtMaxnum->setText(QStringLiteral("5"));
        // A mnemonic clicks its button at once, as Enter and Space do: no wait for it.
        QTest::keyClick(focused(), Qt::Key_S, Qt::AltModifier);
        // Checked at once, with no wait, unlike the Alt shortcuts typed from the field.
        QCOMPARE(PlateCount, 5);
        // Plate 5 is the bottom plate of the new game, in slot 4 of pole 1.
        QCOMPARE(PlateImages[5]->geometry(), support::slotRect(5, 1, 4, 5));

        QTest::keyClick(focused(), Qt::Key_O, Qt::AltModifier);
        QCOMPARE(focused(), f->TrackBar1);

        QTest::keyClick(focused(), Qt::Key_A, Qt::AltModifier);
        // Alt+A still solves with the focus on the slider, and the 5-plate game records 31 steps.
        QVERIFY(Solving);
        QCOMPARE(StepCount, 31);
        QVERIFY(!f->btnAutoSolve->isEnabled());
        QVERIFY(f->tmrReplaySteps->isEnabled());
    }

    void autoSolveShortcutIgnoredWhileDisabled()
    {
        Game game;
        TForm1* f = game.form();
        // A pole click with nothing selected moves nothing but disables Auto Solve.
        game.clickPole(2);
        QVERIFY(!f->btnAutoSolve->isEnabled());
        QTest::keyClick(focused(), Qt::Key_A, Qt::AltModifier);
        // A new game does not touch the recording; a solve from Alt+A would have filled it.
        f->edtMaxnum->setText(QStringLiteral("4"));
        QTest::keyClick(focused(), Qt::Key_S, Qt::AltModifier);
        QTRY_COMPARE(PlateCount, 4);
        // A StepCount of 0 shows that the disabled button ignored Alt+A.
        QCOMPARE(StepCount, 0);
        QVERIFY(!Solving);
    }

    void tabVisitsControlsInLayoutOrder()
    {
        Game game;
        TForm1* f = game.form();
        // The order Tab visits from Auto Solve, ending back on Auto Solve.
        const QList<QWidget*> order = {f->TrackBar1, f->edtMaxnum, f->btnRestart,
                                       f->btnExit,   f->Memo1,     f->btnAutoSolve};
        QCOMPARE(focused(), f->btnAutoSolve);
        for (QWidget* next : order) {
            QTest::keyClick(focused(), Qt::Key_Tab);
            QCOMPARE(focused(), next);
        }

        // A disabled Auto Solve is passed over.
        game.clickPole(1);
        QVERIFY(!f->btnAutoSolve->isEnabled());
        f->Memo1->setFocus();
        QTest::keyClick(focused(), Qt::Key_Tab);
        QCOMPARE(focused(), f->TrackBar1);
    }

    void exitClosesTheWindow_data()
    {
        QTest::addColumn<bool>("byShortcut");
        QTest::newRow("Exit button") << false;
        QTest::newRow("Alt+X") << true;
    }

    void exitClosesTheWindow()
    {
        QFETCH(bool, byShortcut);
        Game game;
        TForm1* f = game.form();
        // Counts close events reaching the window without consuming them.
        struct CloseCounter : QObject {
            int closes = 0;
            bool eventFilter(QObject*, QEvent* e) override
            {
                if (e->type() == QEvent::Close)
                    ++closes;
                return false;
            }
        } counter;
        f->installEventFilter(&counter);
        if (byShortcut)
            QTest::keyClick(focused(), Qt::Key_X, Qt::AltModifier);
        else
            QTest::mouseClick(f->btnExit, Qt::LeftButton);
        QTRY_VERIFY(!f->isVisible());
        // Exactly one close, whichever way Exit was reached.
        QCOMPARE(counter.closes, 1);
        f->removeEventFilter(&counter);
    }

    // The file Zarn.jpg in the working directory, and what its loading reports.
    void failedStartLeavesNoGameUntilThePictureLoads_data()
    {
        QTest::addColumn<QByteArray>("picture");
        QTest::addColumn<QString>("error");
        // A Windows bitmap from the resources, which the JPEG loader must refuse.
        QFile bitmap(QStringLiteral(":/pole.bmp"));
        QVERIFY(bitmap.open(QIODevice::ReadOnly));
        // No data means no Zarn.jpg at all. jpegError gives the loader's message for the code, and
        // a full stop is appended.
        QTest::newRow("missing") << QByteArray() << "Cannot open file Zarn.jpg.";
        QTest::newRow("bitmap") << bitmap.readAll() << support::jpegError(JERR_NO_SOI) + u'.';
        QTest::newRow("empty") << QByteArray("") << support::jpegError(JERR_INPUT_EMPTY) + u'.';
    }

    void failedStartLeavesNoGameUntilThePictureLoads()
    {
        QFETCH(QByteArray, picture);
        QFETCH(QString, error);
        Game game(picture);
        TForm1* f = game.form();
        const support::Report& report = game.startReport();
        QVERIFY(report.shown);
        QCOMPARE(report.text, error);
        QCOMPARE(report.title, QStringLiteral("Hanoi's Tower Zarn"));
        QCOMPARE(report.icon, QMessageBox::Critical);
        QVERIFY(f->isVisible());
        // Before the window is shown the box stands alone, in the window's face all the same,
        // and wide enough for its caption in the bold title face, with an icon and a close box.
        QCOMPARE(report.owner, nullptr);
        QCOMPARE(report.face, QFontInfo(f->font()).family());
        QCOMPARE(report.pointSize, 8);
        QFont title = QFontDatabase::systemFont(QFontDatabase::TitleFont);
        title.setBold(true);
        const QFontMetrics titleMetrics(title);
        // The caption is the title's width in the bold title face plus two title heights, allowing
        // room for the icon and the close box.
        const int captionWidth =
            titleMetrics.horizontalAdvance(report.title) + 2 * titleMetrics.height();
        QVERIFY2(report.width >= captionWidth,
                 qPrintable(QStringLiteral("%1 < %2").arg(report.width).arg(captionWidth)));
        // Its short message leaves it exactly as wide as the system's title bar needs.
        QVERIFY2(std::abs(report.width - support::captionNeeds(report.title)) <= 1,
                 qPrintable(QStringLiteral("%1 px wide, the caption needs %2")
                                .arg(report.width)
                                .arg(support::captionNeeds(report.title))));

        // Checks that no game exists: no plate images past plate 1, no pole images, empty slots,
        // pole pictures with Tag 0, no extra image shown, Auto Solve disabled, blank labels and no
        // moves.
        const auto noGame = [&] {
            for (int k = 2; k <= MaxPlates; ++k)
                QVERIFY(!PlateImages[k]);
            for (int p = 1; p <= 3; ++p) {
                QVERIFY(!PoleImages[p]);
                for (int s = 0; s < MaxPlates; ++s)
                    QCOMPARE(Poles[p][s], 0);
            }
            QCOMPARE(f->Image1->Tag, 0);
            QCOMPARE(f->Image2->Tag, 0);
            QCOMPARE(f->Image3->Tag, 0);
            for (const TImage* image : f->findChildren<TImage*>())
                if (image != f->Image1 && image != f->Image2 && image != f->Image3)
                    QVERIFY(!image->isVisible());
            QVERIFY(!f->btnAutoSolve->isEnabled());
            QCOMPARE(f->Label3->text(), QString());
            QCOMPARE(f->Label4->text(), QString());
            QCOMPARE(MoveCount, 0);
        };
        noGame();
        if (QTest::currentTestFailed())
            return;

        // With no game, clicks on the poles change nothing.
        for (int p = 1; p <= 3; ++p)
            game.clickPole(p);
        noGame();
        // The slider still sets the timer: 1000 − 50 × 10 = 500 ms.
        f->TrackBar1->setValue(10);
        QCOMPARE(f->tmrReplaySteps->interval(), 500);

        // Each new start tries the picture again and reports the same error, from a box that
        // now belongs to the window.
        const support::Report again =
            support::closeReport([&] { QTest::mouseClick(f->btnRestart, Qt::LeftButton); });
        QCOMPARE(again.text, error);
        QCOMPARE(again.owner, f);
        noGame();
        QCOMPARE(support::closeReport([&] {
                     f->edtMaxnum->setFocus();
                     QTest::keyClick(f->edtMaxnum, Qt::Key_Return);
                 }).text,
                 error);
        noGame();
        if (QTest::currentTestFailed())
            return;

        // Writes the shipped picture as Zarn.jpg into the game's directory, so the next start can
        // load it.
        QFile file(game.dir() + QStringLiteral("/Zarn.jpg"));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QVERIFY(file.write(support::shippedPicture()) > 0);
        file.close();
        QVERIFY(
            !support::closeReport([&] { QTest::mouseClick(f->btnRestart, Qt::LeftButton); }).shown);
        QCOMPARE(PlateCount, 3);
        // All MaxPlates plate images now exist, each tagged with its number, and only the first
        // three are shown.
        for (int k = 1; k <= MaxPlates; ++k) {
            QVERIFY(PlateImages[k]);
            QCOMPARE(PlateImages[k]->Tag, k);
            QCOMPARE(PlateImages[k]->isVisible(), k <= 3);
        }
        for (int k = 1; k <= 3; ++k)
            QCOMPARE(PlateImages[k]->geometry(), support::slotRect(k, 1, k - 1, 3));
        QCOMPARE(PoleImages[1], f->Image1);
        QCOMPARE(PoleImages[3], f->Image3);
        QCOMPARE(f->Image2->Tag, 2);
        QVERIFY(f->btnAutoSolve->isEnabled());
        // Nothing of the failed attempts is left over on the window.
        QCOMPARE(f->findChildren<TImage*>().size(), 3 + MaxPlates);
        game.clickPlate(1);
        game.clickPole(2);
        QCOMPARE(f->Label4->text(), QStringLiteral("Move #1"));
        // Plate 1 sits at the bottom of pole 2: 121 + 288 across, and 327 down.
        QCOMPARE(PlateImages[1]->pos(), QPoint(409, 327));
    }

    void plateImagesHaveTheirWidthsOffsetsAndTops_data()
    {
        QTest::addColumn<int>("plate");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("offset");
        QTest::addColumn<int>("topOfEleven");
        // widths[k] is 23 × k. offsets centre each width on the 265 px wide pole picture, rounding
        // down: (265 − 46) / 2 = 109.5 gives 109. topsByLevel rises 30 px per level from 327.
        const int widths[] = {23, 46, 69, 92, 115, 138, 161, 184, 207, 230, 253};
        const int offsets[] = {121, 109, 98, 86, 75, 63, 52, 40, 29, 17, 6};
        const int topsByLevel[] = {327, 297, 267, 237, 207, 177, 147, 117, 87, 57, 27};
        // In an 11-plate game plate k stands at level 11 − k, so plate 1 is at level 10, top 27,
        // and plate 11 at level 0, top 327.
        for (int k = 1; k <= 11; ++k)
            QTest::addRow("plate %d", k)
                << k << widths[k - 1] << offsets[k - 1] << topsByLevel[11 - k];
    }

    void plateImagesHaveTheirWidthsOffsetsAndTops()
    {
        QFETCH(int, plate);
        QFETCH(int, width);
        QFETCH(int, offset);
        QFETCH(int, topOfEleven);
        Game game;
        TImage* image = PlateImages[plate];
        // Every plate image exists from the start, also those a 3-plate game leaves hidden.
        QVERIFY(image);
        QCOMPARE(image->size(), QSize(width, 30));
        QCOMPARE(image->Tag, plate);
        QCOMPARE(image->parentWidget(), game.form());
        QVERIFY(image->stretch());
        QVERIFY(!image->transparent());

        // Checked again after an 11-plate game has placed every plate.
        QVERIFY(game.startGame(11));
        QCOMPARE(image->geometry(), QRect(offset, topOfEleven, width, 30));
        QVERIFY(image->isVisible());
    }

    void placePlateImageFollowsPoleAndLevel_data()
    {
        QTest::addColumn<int>("plate");
        QTest::addColumn<int>("pole");
        QTest::addColumn<int>("level");
        QTest::addColumn<QPoint>("place");
        // Pole 2 adds 288 and pole 3 adds 576 to a plate's offset, and each level raises it by 30.
        // For example, plate 1 on pole 3 at level 2 is at 121 + 576 = 697 across and 327 − 60 =
        // 267 down.
        QTest::newRow("plate 1, pole 3, level 2") << 1 << 3 << 2 << QPoint(697, 267);
        QTest::newRow("plate 1, pole 2, level 0") << 1 << 2 << 0 << QPoint(409, 327);
        QTest::newRow("plate 3, pole 2, level 1") << 3 << 2 << 1 << QPoint(386, 297);
        QTest::newRow("plate 11, pole 3, level 0") << 11 << 3 << 0 << QPoint(582, 327);
        QTest::newRow("plate 10, pole 1, level 10") << 10 << 1 << 10 << QPoint(17, 27);
    }

    void placePlateImageFollowsPoleAndLevel()
    {
        QFETCH(int, plate);
        QFETCH(int, pole);
        QFETCH(int, level);
        QFETCH(QPoint, place);
        Game game;
        TImage* image = PlateImages[plate];
        const bool shown = image->isVisible();
        const QSize size = image->size();
        // A copy of the board, to show that PlacePlateImage changes the picture alone.
        const BoundedArray<PoleSlots, 1, 3> board = Poles;
        PlacePlateImage(image, pole, level);
        QCOMPARE(image->pos(), place);
        // Only the place changes.
        QCOMPARE(image->size(), size);
        QCOMPARE(image->isVisible(), shown);
        for (int p = 1; p <= 3; ++p)
            for (int s = 0; s < MaxPlates; ++s)
                QCOMPARE(Poles[p][s], board[p][s]);
    }
};

ZARN_TEST_MAIN(TestWindow)
#include "test_window.moc"
