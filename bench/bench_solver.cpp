// SPDX-FileCopyrightText: 2026 The ZarnTower developers
// SPDX-License-Identifier: MIT
// bench_solver.cpp: what Auto Solve costs for 1 to 11 plates, beside a plain recursion that
// writes the same moves, and what one replay tick costs.
// Run: build/bench/bench_solver (on the offscreen platform unless a display is wanted).
#include "game/board.h"
#include "game/form1.h"
#include "game/state.h"
#include "platform/components/application.h"
#include "platform/components/timer.h"

#include "benchmain.h"

#include <array>

namespace {

void startGame(int plates)
{
    Form1->edtMaxnum->setText(QString::number(plates));
    Form1->btnRestartClick(Form1->btnRestart);
}

// The floor: the textbook recursion, writing its moves into a table like Steps.
std::array<Step, MaxSteps + 1> plain;
int plainCount = 0;

void moveTower(int plates, int from, int to, int via)
{
    if (plates == 0)
        return;
    moveTower(plates - 1, from, via, to);
    plain[++plainCount] = Step{from, to};
    moveTower(plates - 1, via, to, from);
}

void BM_AutoSolve(benchmark::State& state)
{
    const int plates = static_cast<int>(state.range(0));
    startGame(plates);
    for (auto _ : state) {
        // Auto Solve leaves the board solved; only the starting position lets it record again.
        StackStartingPosition();
        Form1->btnAutoSolveClick(Form1->btnAutoSolve);
        benchmark::DoNotOptimize(Steps[StepCount]);
    }
    if (StepCount != (1 << plates) - 1)
        state.SkipWithError("Auto Solve recorded the wrong number of moves");
    state.SetItemsProcessed(state.iterations() * StepCount);
}
BENCHMARK(BM_AutoSolve)->DenseRange(1, 11);

void BM_PlainRecursion(benchmark::State& state)
{
    const int plates = static_cast<int>(state.range(0));
    for (auto _ : state) {
        plainCount = 0;
        moveTower(plates, 1, 3, 2);
        benchmark::DoNotOptimize(plain[plainCount]);
    }
    state.SetItemsProcessed(state.iterations() * plainCount);
}
BENCHMARK(BM_PlainRecursion)->DenseRange(1, 11);

void BM_ReplayTick(benchmark::State& state)
{
    startGame(MaxPlates);
    Form1->btnAutoSolveClick(Form1->btnAutoSolve);
    for (auto _ : state) {
        if (!Form1->tmrReplaySteps->isEnabled()) {
            // Once every 2047 ticks: a fresh game and solve to replay.
            state.PauseTiming();
            startGame(MaxPlates);
            Form1->btnAutoSolveClick(Form1->btnAutoSolve);
            state.ResumeTiming();
        }
        Form1->tmrReplayStepsTimer(Form1->tmrReplaySteps);
    }
}
BENCHMARK(BM_ReplayTick);

} // namespace

int main(int argc, char* argv[])
{
    return runBenchmarks(
        argc, argv,
        [] {
            CreateMainWindow();
            Application->ShowMainForm();
        },
        [] { delete Form1; });
}
