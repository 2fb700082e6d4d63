// SPDX-FileCopyrightText: 2026 The ZarnTower developers
// SPDX-License-Identifier: MIT
// support.cpp: the real main window for tests.
#include "support.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include <jpeglib.h>

namespace support {

QByteArray shippedPicture()
{
    QFile file(QStringLiteral(ZARN_SOURCE_DIR "/resources/Zarn.jpg"));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("the shipped plate picture is missing");
    return file.readAll();
}

QByteArray writeJpeg(QSize size, const RowFill& fill, bool progressive, int quality)
{
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr err{};
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char* out = nullptr;
    unsigned long length = 0;
    jpeg_mem_dest(&cinfo, &out, &length);
    cinfo.image_width = JDIMENSION(size.width());
    cinfo.image_height = JDIMENSION(size.height());
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    if (progressive)
        jpeg_simple_progression(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<unsigned char> row(std::size_t(size.width()) * 3);
    while (cinfo.next_scanline < cinfo.image_height) {
        fill(int(cinfo.next_scanline), row.data());
        JSAMPROW line = row.data();
        jpeg_write_scanlines(&cinfo, &line, 1);
    }
    jpeg_finish_compress(&cinfo);
    QByteArray bytes(reinterpret_cast<const char*>(out), qsizetype(length));
    jpeg_destroy_compress(&cinfo);
    std::free(out);
    return bytes;
}

QRect plateRect(int plate, int pole, int level)
{
    const int width = 23 * plate;
    return QRect((265 - width) / 2 + 288 * (pole - 1), 377 - 30 * level - 50, width, 30);
}

QList<QRect> plateGeometries()
{
    QList<QRect> rects;
    for (int k = 1; k <= MaxPlates; ++k)
        rects << PlateImages[k]->geometry();
    return rects;
}

Report closeReport(const std::function<void()>& action)
{
    Report report;
    // The box runs its own event loop; this timer fires inside it.
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        report.shown = true;
        report.title = box->windowTitle();
        report.text = box->text();
        report.icon = box->icon();
        report.buttons = box->standardButtons();
        if (QAbstractButton* ok = box->button(QMessageBox::Ok))
            ok->click();
        else
            box->reject();
    });
    poll.start();
    action();
    return report;
}

Game::Game(const QByteArray& picture)
    : Game([&] {
          if (picture.isNull())
              return;
          QFile file(QStringLiteral("Zarn.jpg"));
          if (!file.open(QIODevice::WriteOnly) || file.write(picture) != picture.size())
              qFatal("cannot write the test's plate picture");
      })
{
}

Game::Game(const std::function<void()>& prepare)
{
    ResetGameState();
    oldDir_ = QDir::currentPath();
    QDir::setCurrent(dir_.path());
    prepare();
    start();
}

void Game::start()
{
    startReport_ = closeReport([] { CreateMainWindow(); });
    Application->ShowMainForm();
    if (!QTest::qWaitForWindowExposed(Form1))
        qFatal("the main window was not shown");
}

Game::~Game()
{
    delete Form1;
    QDir::setCurrent(oldDir_);
}

void Game::click(QPoint at)
{
    QTest::mouseClick(Form1->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
}

void Game::clickPlate(int plate)
{
    click(PlateImages[plate]->geometry().center());
}

void Game::clickPole(int pole)
{
    const QRect r = Form1->findChild<TImage*>(QStringLiteral("Image%1").arg(pole))->geometry();
    click(QPoint(r.center().x(), r.top() + 5));
}

void Game::typeIntoField(const QString& keys)
{
    Form1->edtMaxnum->setFocus();
    QTest::keyClicks(Form1->edtMaxnum, keys);
}

void Game::pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : Form1;
    QTest::keyClick(target, key, modifiers);
}

Report Game::restartWith(const QString& fieldText)
{
    Form1->edtMaxnum->setText(fieldText);
    return closeReport([this] { QTest::mouseClick(Form1->btnRestart, Qt::LeftButton); });
}

void Game::startGame(int plates)
{
    QVERIFY(!restartWith(QString::number(plates)).shown);
    QCOMPARE(PlateCount, plates);
}

void Game::pressAutoSolve()
{
    click(Form1->btnAutoSolve->geometry().center());
}

} // namespace support
