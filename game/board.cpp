// SPDX-FileCopyrightText: 2026 The ZarnTower developers
// SPDX-License-Identifier: MIT
// board.cpp: scans over the board model.
#include "game/board.h"

#include "game/state.h"

int LevelOfSlot(int slot)
{
    // Counts levels up from the base, so with PlateCount 3, slot 2 is level 0 and slot 0 is level
    // 2; a slot at or past PlateCount gives a negative level.
    return PlateCount - 1 - slot;
}

int TopSlot(int pole)
{
    // Scans from the top down: the first nonzero slot is the top plate, even if an empty slot lies
    // below it.
    for (int s = 0; s < PlateCount; ++s)
        if (Poles[pole][s] > 0)
            return s;
    return -1;
}

std::int32_t TakeTopPlate(int pole)
{
    const int slot = TopSlot(pole);
    if (slot < 0)
        return 0;
    const std::int32_t plate = Poles[pole][slot];
    Poles[pole][slot] = 0;
    return plate;
}

int PutIntoLowestEmptySlot(int pole, std::int32_t plate)
{
    // The slot comes from ViewTarget's bottom-up scan, so a pole with a gap is filled at the gap,
    // not above its top plate.
    const int slot = ViewTarget(pole).emptySlot;
    if (slot >= 0)
        Poles[pole][slot] = plate;
    return slot;
}

bool IsFree(std::int32_t plate)
{
    for (int p = 1; p <= 3; ++p)
        for (int s = 1; s < PlateCount; ++s)
            if (Poles[p][s] == plate && Poles[p][s - 1] > 0)
                return false;
    return true;
}

bool IsSolved()
{
    for (int s = 0; s < PlateCount; ++s)
        if (Poles[3][s] != s + 1)
            return false;
    return true;
}

bool IsStartingPosition()
{
    for (int s = 0; s < PlateCount; ++s)
        if (Poles[1][s] != s + 1 || Poles[2][s] != 0 || Poles[3][s] != 0)
            return false;
    return true;
}

void StackStartingPosition()
{
    for (int s = 0; s < PlateCount; ++s) {
        Poles[1][s] = s + 1;
        Poles[2][s] = 0;
        Poles[3][s] = 0;
    }
}

TargetView ViewTarget(int pole)
{
    TargetView view{-1, PlateCount + 1};
    // Example with PlateCount 3 and slots {0, 2, 3}: top becomes 3, then 2, and the empty slot 0
    // ends the scan with {0, 2}.
    for (int s = PlateCount - 1; s >= 0; --s) {
        if (Poles[pole][s] == 0) {
            view.emptySlot = s;
            break;
        }
        view.top = Poles[pole][s];
    }
    return view;
}
