// SPDX-FileCopyrightText: 2026 The ZarnTower developers
// SPDX-License-Identifier: MIT
// bench_startup.cpp: what start-up costs with a large plate picture, beside the floor that a
// bare window with the same controls sets, and what a new game costs.
// Run: build/bench/bench_startup (on the offscreen platform unless a display is wanted).
#include "game/form1.h"
#include "game/state.h"
#include "platform/exception.h"
#include "platform/jpegreader.h"
#include "support.h"
#include "ui_form1.h"

#include "benchmain.h"

#include <algorithm>
#include <cmath>

namespace {

// A 6000 x 4000 picture with the fine grain of a photograph, about 4 MB as a JPEG.
QByteArray photograph(bool progressive)
{
    unsigned noise = 12345;
    return support::writeJpeg(
        QSize(6000, 4000),
        [&](int y, unsigned char* rgb) {
            for (int x = 0; x < 6000; ++x) {
                noise = noise * 1103515245u + 12345u;
                const int grain = int((noise >> 16) % 24);
                const int wave = int(60 * std::sin(x * 0.004 + 2 * std::sin(y * 0.003)));
                rgb[3 * x] = static_cast<unsigned char>(std::clamp(150 + wave + grain, 0, 255));
                rgb[3 * x + 1] =
                    static_cast<unsigned char>(std::clamp(100 + wave / 2 + grain, 0, 255));
                rgb[3 * x + 2] = static_cast<unsigned char>(std::clamp(60 + grain, 0, 255));
            }
        },
        {.quality = 80, .progressive = progressive});
}

QByteArray photo;
QByteArray progressivePhoto;

void usePicture(const QByteArray& bytes)
{
    QFile file(QStringLiteral("Zarn.jpg"));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write the plate picture");
}

void BM_DecodePhotograph_Full(benchmark::State& state)
{
    JpegLimits unbounded;
    unbounded.maxPixels = qint64(1) << 40;
    unbounded.maxBufferedPixels = qint64(1) << 40;
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadJpeg(photo, {}, unbounded));
    state.counters["MB"] = double(photo.size()) / 1e6;
}
BENCHMARK(BM_DecodePhotograph_Full)->Unit(benchmark::kMillisecond);

void BM_DecodePhotograph_ScaledToWidestPlate(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadJpeg(photo, QSize(253, 30)));
}
BENCHMARK(BM_DecodePhotograph_ScaledToWidestPlate)->Unit(benchmark::kMillisecond);

// libjpeg holds every coefficient of it, 72 MB, whatever the scale; at this scale the luma's AC
// scans reach no pixel and are left out.
void BM_DecodeProgressivePhotograph_ScaledToWidestPlate(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadJpeg(progressivePhoto, QSize(253, 30)));
    state.counters["MB"] = double(progressivePhoto.size()) / 1e6;
    state.counters["left out"] = LastJpegReadStats().scansLeftOut;
}
BENCHMARK(BM_DecodeProgressivePhotograph_ScaledToWidestPlate)->Unit(benchmark::kMillisecond);

// The same with every scan decoded, in libjpeg's own coefficient arrays: the reference.
void BM_DecodeProgressivePhotograph_ScaledToWidestPlate_EveryScan(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadJpeg(progressivePhoto, QSize(253, 30), {}, JpegScans::Every));
}
BENCHMARK(BM_DecodeProgressivePhotograph_ScaledToWidestPlate_EveryScan)
    ->Unit(benchmark::kMillisecond);

// The floor: the same controls, built and shown, with nothing loaded.
void BM_Window_Bare(benchmark::State& state)
{
    for (auto _ : state) {
        QWidget window;
        Ui::TForm1 ui;
        ui.setupUi(&window);
        window.show();
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_Window_Bare)->Unit(benchmark::kMillisecond);

void buildGameWindow(benchmark::State& state, const QByteArray& picture)
{
    usePicture(picture);
    // A refused picture would time its error box instead.
    try {
        ReadJpeg(picture, QSize(253, 30));
    } catch (const Exception& e) {
        state.SkipWithError(qPrintable(e.message()));
        return;
    }
    for (auto _ : state) {
        ResetGameState();
        CreateMainWindow();
        Form1->show();
        QCoreApplication::processEvents();
        delete Form1;
    }
}

void BM_Window_GameWithPhotograph(benchmark::State& state)
{
    buildGameWindow(state, photo);
}
BENCHMARK(BM_Window_GameWithPhotograph)->Unit(benchmark::kMillisecond);

void BM_Window_GameWithProgressivePhotograph(benchmark::State& state)
{
    buildGameWindow(state, progressivePhoto);
}
BENCHMARK(BM_Window_GameWithProgressivePhotograph)->Unit(benchmark::kMillisecond);

void BM_Window_GameWithShippedPicture(benchmark::State& state)
{
    buildGameWindow(state, support::shippedPicture());
}
BENCHMARK(BM_Window_GameWithShippedPicture)->Unit(benchmark::kMillisecond);

void BM_NewGame_11Plates(benchmark::State& state)
{
    usePicture(support::shippedPicture());
    ResetGameState();
    CreateMainWindow();
    Form1->show();
    Form1->edtMaxnum->setText(QStringLiteral("11"));
    for (auto _ : state)
        Form1->btnRestartClick(Form1->btnRestart);
    delete Form1;
}
BENCHMARK(BM_NewGame_11Plates)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char* argv[])
{
    return runBenchmarks(argc, argv, [] {
        photo = photograph(false);
        progressivePhoto = photograph(true);
    });
}
