// SPDX-FileCopyrightText: 2026 The ZarnTower developers
// SPDX-License-Identifier: MIT
// bench_startup.cpp: what start-up costs with a large plate picture, beside the floor that a
// bare window with the same controls sets, and what a new game costs.
// Run: build/bench/bench_startup (on the offscreen platform unless a display is wanted).
#include "game/form1.h"
#include "game/state.h"
#include "platform/components/exception.h"
#include "platform/picture/jpegreader.h"
#include "support.h"
#include "ui_form1.h"

#include "benchmain.h"
#include "photograph.h"

namespace {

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
        photo = bench::photograph(false);
        progressivePhoto = bench::photograph(true);
    });
}
