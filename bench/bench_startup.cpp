// bench_startup.cpp: what start-up costs with a large plate picture, beside the floor a bare
// window with the same controls sets, and the cost of the work a new game and a tick do.
// Run: build/bench/bench_startup (on the offscreen platform unless a display is wanted).
#include "game/form1.h"
#include "game/state.h"
#include "platform/application.h"
#include "platform/jpegreader.h"
#include "platform/timer.h"
#include "ui_form1.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <jpeglib.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

// A 6000 x 4000 picture with the fine detail of a photograph, a little under 3 MB as a JPEG.
QByteArray photograph()
{
    const int width = 6000, height = 4000;
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr err{};
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &out, &size);
    cinfo.image_width = width;
    cinfo.image_height = height;
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 80, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<unsigned char> row(std::size_t(width) * 3);
    unsigned noise = 12345;
    while (cinfo.next_scanline < cinfo.image_height) {
        const int y = int(cinfo.next_scanline);
        for (int x = 0; x < width; ++x) {
            noise = noise * 1103515245u + 12345u;
            const int grain = int((noise >> 16) % 24);
            const double wave = 60 * std::sin(x * 0.004 + 2 * std::sin(y * 0.003));
            row[3 * x] = static_cast<unsigned char>(std::clamp(150 + int(wave) + grain, 0, 255));
            row[3 * x + 1] =
                static_cast<unsigned char>(std::clamp(100 + int(wave / 2) + grain, 0, 255));
            row[3 * x + 2] = static_cast<unsigned char>(std::clamp(60 + grain, 0, 255));
        }
        JSAMPROW line = row.data();
        jpeg_write_scanlines(&cinfo, &line, 1);
    }
    jpeg_finish_compress(&cinfo);
    QByteArray bytes(reinterpret_cast<const char*>(out), qsizetype(size));
    jpeg_destroy_compress(&cinfo);
    std::free(out);
    return bytes;
}

QTemporaryDir* workDir = nullptr;
QByteArray photo;

void usePicture(const QByteArray& bytes)
{
    QFile file(workDir->filePath(QStringLiteral("Zarn.jpg")));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        std::abort();
}

void BM_DecodePhotograph_Full(benchmark::State& state)
{
    JpegLimits unbounded;
    unbounded.maxPixels = qint64(1) << 40;
    unbounded.maxWorkingMemory = 0;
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
    for (auto _ : state) {
        ResetGameState();
        Application->CreateForm(Form1);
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

void BM_Window_GameWithShippedPicture(benchmark::State& state)
{
    QFile shipped(QStringLiteral(ZARN_SOURCE_DIR "/resources/Zarn.jpg"));
    shipped.open(QIODevice::ReadOnly);
    buildGameWindow(state, shipped.readAll());
}
BENCHMARK(BM_Window_GameWithShippedPicture)->Unit(benchmark::kMillisecond);

// One window for the play benchmarks.
struct Game {
    Game()
    {
        QFile shipped(QStringLiteral(ZARN_SOURCE_DIR "/resources/Zarn.jpg"));
        shipped.open(QIODevice::ReadOnly);
        usePicture(shipped.readAll());
        ResetGameState();
        Application->CreateForm(Form1);
        Form1->show();
        QCoreApplication::processEvents();
    }
    ~Game() { delete Form1; }
};

void BM_NewGame_11Plates(benchmark::State& state)
{
    Game game;
    Form1->edtMaxnum->setText(QStringLiteral("11"));
    for (auto _ : state)
        Form1->btnRestartClick(Form1->btnRestart);
}
BENCHMARK(BM_NewGame_11Plates)->Unit(benchmark::kMicrosecond);

void BM_ReplayTick_11Plates(benchmark::State& state)
{
    Game game;
    Form1->edtMaxnum->setText(QStringLiteral("11"));
    Form1->btnRestartClick(Form1->btnRestart);
    Form1->btnAutoSolveClick(Form1->btnAutoSolve);
    for (auto _ : state) {
        if (!Form1->tmrReplaySteps->Enabled()) {
            state.PauseTiming();
            Form1->btnRestartClick(Form1->btnRestart);
            Form1->btnAutoSolveClick(Form1->btnAutoSolve);
            state.ResumeTiming();
        }
        Form1->tmrReplayStepsTimer(Form1->tmrReplaySteps);
    }
}
BENCHMARK(BM_ReplayTick_11Plates)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication application(argc, argv);
    Application->Initialize();
    Application->setTitle(QStringLiteral("Hanoi's Tower Zarn"));
    QTemporaryDir dir;
    workDir = &dir;
    QDir::setCurrent(dir.path());
    photo = photograph();

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
