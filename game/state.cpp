// SPDX-FileCopyrightText: 2026 The ZarnTower developers
// SPDX-License-Identifier: MIT
// state.cpp: the game state and its values at program start.
#include "game/state.h"

#include <cstdio>
#include <cstdlib>

namespace {
constexpr std::int32_t StartPlateCount = 3;
}

// Holds 3 until a new game takes the count from the field.
std::int32_t PlateCount = StartPlateCount;
BoundedArray<PoleSlots, 1, 3> Poles;
std::int32_t SelectedPlate = 0;
std::int32_t MoveCount = 0;
bool Solving = false;
BoundedArray<Step, 1, MaxSteps> Steps;
std::int32_t StepCount = 0;
std::int32_t LastTarget = 0;
std::int32_t ReplayPos = 0;
BoundedArray<TImage*, 1, MaxPlates> PlateImages;
BoundedArray<TImage*, 1, 3> PoleImages;

void IndexOutOfRange(int index, int low, int high) noexcept
{
    std::fprintf(stderr, "ZarnTower: index %d outside the range %d to %d\n", index, low, high);
    // Ends the process without returning, as the [[noreturn]] declaration requires.
    std::abort();
}

void ResetGameState()
{
    PlateCount = StartPlateCount;
    // Assigning {} zero-fills every slot, so every pole is empty and every image pointer is null,
    // as at program start.
    Poles = {};
    SelectedPlate = 0;
    MoveCount = 0;
    Solving = false;
    Steps = {};
    StepCount = 0;
    LastTarget = 0;
    ReplayPos = 0;
    PlateImages = {};
    PoleImages = {};
}
