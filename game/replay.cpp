// SPDX-FileCopyrightText: 2026 The ZarnTower developers
// SPDX-License-Identifier: MIT
// replay.cpp: showing the recorded solution one move per timer tick, at the slider's speed.
#include "game/board.h"
#include "game/form1.h"
#include "game/state.h"
#include "game/window.h"

#include "platform/components/image.h"
#include "platform/components/timer.h"

#include <cmath>

namespace {
// The timer's Tag once this replay has put the board model back to the starting position.
constexpr int ResetDone = 1;
} // namespace

void TForm1::tmrReplayStepsTimer(QObject*)
{
    // Never a step beyond the recorded ones.
    const int shown = tmrReplaySteps->Tag == ResetDone ? ReplayPos : 0;
    if (shown >= StepCount) {
        tmrReplaySteps->setEnabled(false);
        return;
    }
    if (tmrReplaySteps->Tag != ResetDone) {
        // The solver changed only the board model: the pictures still show the start.
        StackStartingPosition();
        ReplayPos = 0;
        tmrReplaySteps->Tag = ResetDone;
    }

    ++ReplayPos;
    const Step step = Steps[ReplayPos];
    // A plate that finds no room leaves the board; its picture stays where it was.
    if (const std::int32_t plate = TakeTopPlate(step.From); plate != 0)
        if (const int slot = PutIntoLowestEmptySlot(step.To, plate); slot >= 0)
            PlacePlateImage(PlateImages[plate], step.To, LevelOfSlot(slot));

    if (ReplayPos == std::pow(2.0, PlateCount) - 1 || ReplayPos >= StepCount)
        tmrReplaySteps->setEnabled(false);
}

void TForm1::TrackBar1Change(QObject*)
{
    tmrReplaySteps->setInterval(1000 - 50 * TrackBar1->value());
}
