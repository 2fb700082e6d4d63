// SPDX-FileCopyrightText: 2026 The ZarnTower developers
// SPDX-License-Identifier: MIT
// test_desktop.cpp: the window on screens of other pixel densities (run with QT_SCALE_FACTOR),
// and the game played through assistive technology.
#include "support.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QFile>
#include <QSlider>

using support::Game;

namespace {

qreal expectedRatio()
{
    bool ok = false;
    const qreal factor = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&ok);
    return ok ? factor : 1.0;
}

// Counts a colour as black when every channel is below 40, so a near-black pixel passes but a grey
// blend such as 128 does not.
bool isBlack(QRgb c)
{
    return qRed(c) < 40 && qGreen(c) < 40 && qBlue(c) < 40;
}

// Drives a control as assistive technology would, through its accessible interface's press action
// rather than a mouse event; the control must expose an action interface.
void press(QObject* control)
{
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(control);
    QVERIFY(face && face->actionInterface());
    face->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
}

} // namespace

class TestDesktop : public QObject {
    Q_OBJECT
private slots:
    void layoutKeepsItsLogicalPixelsAtAnyRatio()
    {
        Game game;
        TForm1* f = game.form();
        // Confirms the scale factor took effect, so the geometry checks below really run at that
        // ratio.
        QCOMPARE(f->devicePixelRatioF(), expectedRatio());
        // Sizes and positions are logical pixels, so they are the same at every ratio.
        QCOMPARE(f->size(), QSize(841, 481));
        QCOMPARE(f->Image2->geometry(), QRect(288, 0, 265, 377));
        QCOMPARE(f->btnRestart->geometry(), QRect(336, 432, 81, 33));
        QCOMPARE(f->Memo1->geometry(), QRect(504, 384, 329, 97));
        // PlateImages is indexed from 1, as the loops below over 1..3 and 1..MaxPlates show.
        QCOMPARE(PlateImages[3]->geometry(), QRect(98, 327, 69, 30));
    }

    // At every ratio the pole stays a sharp black bar in picture columns 126..141 and the base
    // in rows 357..376; a blurred edge would leave grey pixels between black and background.
    void polesStaySharpAndInPlaceAtAnyRatio()
    {
        Game game;
        TForm1* f = game.form();
        const qreal r = expectedRatio();
        const QImage shot = f->Image3->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // The grab is in device pixels, rounded: at 1.5, 265 x 377 becomes 397.5 x 565.5 and
        // toSize gives 398 x 566.
        QCOMPARE(shot.size(), (QSizeF(265, 377) * r).toSize());
        const QRgb background = f->palette().color(QPalette::Window).rgb();
        // A fractional ratio puts an edge inside a device pixel, so pixels within one device pixel
        // of an edge are skipped: at 1.5 the base edge falls at 535.5, leaving rows 535 and 536
        // unchecked.
        const int slack = 1;
        for (int y = 0; y < shot.height(); ++y) {
            for (int x = 0; x < shot.width(); ++x) {
                // Each device pixel is mapped back to logical coordinates to decide where it
                // belongs: at ratio 2, x = 253 gives 126.5, inside the pole.
                const qreal lx = x / r, ly = y / r;
                const bool pole = lx >= 126 && lx < 142, base = ly >= 357;
                const bool nearPoleEdge =
                    std::abs(x - 126 * r) <= slack || std::abs(x - 142 * r) <= slack;
                const bool nearBaseEdge = std::abs(y - 357 * r) <= slack;
                if (nearPoleEdge || nearBaseEdge)
                    continue;
                const QRgb c = shot.pixel(x, y);
                if (pole || base)
                    QVERIFY2(isBlack(c),
                             qPrintable(QStringLiteral("(%1, %2) not black").arg(x).arg(y)));
                else
                    QVERIFY2(c == background,
                             qPrintable(QStringLiteral("(%1, %2) not background").arg(x).arg(y)));
            }
        }
    }

    void platesCoverExactlyTheirPlaceAtAnyRatio()
    {
        Game game;
        TForm1* f = game.form();
        const qreal r = expectedRatio();
        const QImage shot = f->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QRgb background = f->palette().color(QPalette::Window).rgb();
        for (int k = 1; k <= 3; ++k) {
            const QRect place = PlateImages[k]->geometry();
            // The plate's device rectangle is shrunk inward so that partly covered edge pixels are
            // not tested. Plate 3 at 1.5: left ceil(147) + 1 = 148, right floor(167 * 1.5 = 250.5)
            // - 2 = 248, top ceil(490.5) + 1 = 492, bottom floor(535.5) - 2 = 533, middle row 512.
            const int top = qCeil(place.top() * r) + 1,
                      bottom = qFloor((place.bottom() + 1) * r) - 2;
            const int left = qCeil(place.left() * r) + 1,
                      right = qFloor((place.right() + 1) * r) - 2;
            const int middle = (top + bottom) / 2;
            for (int x = left; x <= right; ++x)
                QVERIFY2(shot.pixel(x, middle) != background,
                         qPrintable(QStringLiteral("plate %1 missing at x %2").arg(k).arg(x)));
            // Just outside the plate, left and right, the background shows again.
            QCOMPARE(shot.pixel(left - 3, middle), background);
            QCOMPARE(shot.pixel(right + 3, middle), background);
        }
    }

    // The plates share one picture, decoded at the smallest of libjpeg's scales, in eighths, that
    // covers the widest plate, 253 x 30, in device pixels. A 1000 x 500 picture is small enough
    // for its eighths to tell 253 from plate 10's 230 at every ratio, and device pixels from
    // logical ones at 1.5 and 2. The shipped 256 x 32 picture cannot shrink and still cover 30.
    void platePictureIsDecodedForTheWidestPlateInDevicePixels_data()
    {
        // One expected decoded size per supported ratio.
        QTest::addColumn<QByteArray>("picture");
        QTest::addColumn<QSize>("atRatio1");
        QTest::addColumn<QSize>("atRatio1_5");
        QTest::addColumn<QSize>("atRatio2");
        // A synthetic picture whose pixels vary across both axes, encoded by the helper.
        const QByteArray photograph =
            support::writeJpeg(QSize(1000, 500), [](int y, unsigned char* rgb) {
                for (int x = 0; x < 1000; ++x) {
                    rgb[3 * x] = static_cast<unsigned char>(x / 4);
                    rgb[3 * x + 1] = static_cast<unsigned char>(y / 2);
                    rgb[3 * x + 2] = static_cast<unsigned char>((x ^ y) & 0xFF);
                }
            });
        // The widest plate in device pixels is 253 x 30 at 1, 380 x 45 at 1.5 and 506 x 60 at 2.
        // The smallest eighths of 1000 x 500 that cover these are 3/8 (375 x 188), 4/8 (500 x 250)
        // and 5/8 (625 x 313); 2/8, at 250 wide, falls short of 253.
        QTest::newRow("1000 x 500")
            << photograph << QSize(375, 188) << QSize(500, 250) << QSize(625, 313);
        // Even at 1/8 scale this picture does not stay high enough to cover 30 rows, so it is kept
        // at full size at every ratio.
        QTest::newRow("shipped") << support::shippedPicture() << QSize(256, 32) << QSize(256, 32)
                                 << QSize(256, 32);
    }
    void platePictureIsDecodedForTheWidestPlateInDevicePixels()
    {
        QFETCH(QByteArray, picture);
        QFETCH(QSize, atRatio1);
        QFETCH(QSize, atRatio1_5);
        QFETCH(QSize, atRatio2);
        const qreal r = expectedRatio();
        // Only ratios 1, 1.5 and 2 have expected sizes; any other ratio yields an invalid size,
        // which the check below rejects.
        const QSize decoded = r == 1.0   ? atRatio1
                              : r == 1.5 ? atRatio1_5
                              : r == 2.0 ? atRatio2
                                         : QSize();
        QVERIFY2(decoded.isValid(), "no decoded size is known at this ratio");
        Game game(picture);
        // Every plate, hidden or shown, must hold a picture of the same decoded size.
        for (int k = 1; k <= MaxPlates; ++k)
            QCOMPARE(PlateImages[k]->picture().size(), decoded);
    }

    // One 32 x 32 picture with 24-bit colour; the window shows it as the application's icon.
    void windowShowsTheApplicationIcon()
    {
        QFile file(QStringLiteral(":/mainicon.ico"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray ico = file.readAll();
        // Reads a little-endian unsigned field of the given byte width: the bytes 20 00 give
        // 0x0020 = 32.
        auto field = [&](int at, int size) {
            quint32 v = 0;
            for (int i = size - 1; i >= 0; --i)
                v = v << 8 | quint8(ico[at + i]);
            return v;
        };
        QCOMPARE(field(2, 2), 1u);                  // an icon
        QCOMPARE(field(4, 2), 1u);                  // one picture
        QCOMPARE(field(6, 1), 32u);                 // 32 wide
        QCOMPARE(field(7, 1), 32u);                 // 32 high
        // The image-offset field at 18 points to the picture's bitmap header, whose bit count sits
        // 14 bytes in.
        QCOMPARE(field(field(18, 4) + 14, 2), 24u); // 24 bits a pixel

        Game game;
        // Asks for the pixmap at ratio 1.0 so that it is 32 x 32 whatever QT_SCALE_FACTOR is.
        const QImage icon = game.form()->windowIcon().pixmap(QSize(32, 32), 1.0).toImage();
        QCOMPARE(icon.size(), QSize(32, 32));
        auto yellow = [](QRgb c) { return qRed(c) > 200 && qGreen(c) > 150 && qBlue(c) < 180; };
        auto blue = [](QRgb c) { return qBlue(c) > 150 && qRed(c) < 100; };
        QVERIFY(yellow(icon.pixel(0, 0)) && yellow(icon.pixel(31, 31)));
        // Lightest across the middle, darker towards the top and bottom edges.
        QVERIFY(qGreen(icon.pixel(0, 16)) > qGreen(icon.pixel(0, 0)));
        // Counts blue pixels along row 8; any one of them is enough.
        int arms = 0;
        for (int x = 0; x < 32; ++x)
            arms += blue(icon.pixel(x, 8)) ? 1 : 0;
        QVERIFY2(arms > 0, "no blue swirl in the icon");
    }

    void controlsHaveAccessibleNames()
    {
        Game game;
        TForm1* f = game.form();
        // Plates 1 and 11 are the ends of the range of plates checked here.
        const QList<QPair<QObject*, QString>> named = {
            {f->Image1, QStringLiteral("Left pole")},
            {f->Image2, QStringLiteral("Middle pole")},
            {f->Image3, QStringLiteral("Right pole")},
            {PlateImages[1], QStringLiteral("Plate 1")},
            {PlateImages[11], QStringLiteral("Plate 11")},
            {f->btnAutoSolve, QStringLiteral("Auto Solve")},
            {f->btnRestart, QStringLiteral("Start/Restart")},
            {f->btnExit, QStringLiteral("Exit")},
            {f->edtMaxnum, QStringLiteral("Number of plates")},
            {f->TrackBar1, QStringLiteral("Solve speed")},
            {f->Memo1, QStringLiteral("About the game")},
        };
        for (const auto& [control, name] : named) {
            QAccessibleInterface* face = QAccessible::queryAccessibleInterface(control);
            QVERIFY(face);
            QCOMPARE(face->text(QAccessible::Name), name);
        }
        // Poles are exposed as buttons, which is what lets press() act on them.
        QCOMPARE(QAccessible::queryAccessibleInterface(f->Image1)->role(), QAccessible::Button);
    }

    void statusLabelsSpeakTheirTexts()
    {
        Game game;
        TForm1* f = game.form();
        // Selecting plate 1 and then moving it gives both status labels text; their accessible
        // names must follow that text.
        game.clickPlate(1);
        game.clickPole(2);
        QCOMPARE(QAccessible::queryAccessibleInterface(f->Label3)->text(QAccessible::Name),
                 QStringLiteral("Plate #1 Selected"));
        QCOMPARE(QAccessible::queryAccessibleInterface(f->Label4)->text(QAccessible::Name),
                 QStringLiteral("Move #1"));
    }

    void pressingPlateAndPoleThroughAccessibilityMovesThePlate()
    {
        Game game;
        TForm1* f = game.form();
        press(PlateImages[1]);
        QCOMPARE(SelectedPlate, 1);
        QCOMPARE(f->Label3->text(), QStringLiteral("Plate #1 Selected"));
        press(f->Image3);
        // After the move, Poles[3][2] must hold 1, which the test takes to mean plate 1 is now on
        // the right pole.
        QCOMPARE(Poles[3][2], 1);
        QCOMPARE(f->Label4->text(), QStringLiteral("Move #1"));
        QCOMPARE(PlateImages[1]->geometry(), QRect(697, 327, 23, 30));
        // A manual move leaves the auto solve button disabled.
        QVERIFY(!f->btnAutoSolve->isEnabled());
    }

    void hiddenPlateCannotBePressed()
    {
        Game game;
        // Plate 5 is beyond the plates in play and hidden; pressing it must leave nothing selected
        // and the status label empty.
        press(PlateImages[5]);
        QCOMPARE(SelectedPlate, 0);
        QCOMPARE(game.form()->Label3->text(), QString());
    }
};

ZARN_TEST_MAIN(TestDesktop)
#include "test_desktop.moc"
