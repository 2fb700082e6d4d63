// SPDX-FileCopyrightText: 2026 The ZarnTower developers
// SPDX-License-Identifier: MIT
// board.h: scans over the board model. They touch no control; each keeps the scanning order
// of its caller, as the orders differ when the board is not consistent.
#pragma once

#include <cstdint>

// The level a plate in slot stands at, 0 being on the base: slot 0 is the highest position.
int LevelOfSlot(int slot);

// The lowest-numbered slot (highest position) of pole that holds a plate, or -1.
int TopSlot(int pole);

// Takes the plate out of the top slot of pole (as TopSlot finds it) and returns it; 0, with
// nothing changed, when the pole is empty.
std::int32_t TakeTopPlate(int pole);

// Puts plate into the lowest empty slot of pole, scanning from the bottom up, and returns that
// slot; -1, with nothing changed, when the pole has no empty slot.
int PutIntoLowestEmptySlot(int pole, std::int32_t plate);

// A plate is free unless some pole holds it in slot s >= 1 with a plate in slot s - 1.
bool IsFree(std::int32_t plate);

// Pole 3 holds every plate, plate 1 on top. With no plates in the game it holds.
bool IsSolved();

// Plates 1 to PlateCount on pole 1, the other poles empty.
bool IsStartingPosition();

// Puts plates 1 to PlateCount into slots 0 to PlateCount - 1 of pole 1 and empties those
// slots of poles 2 and 3; slots beyond are left alone.
void StackStartingPosition();

// What a move onto pole sees, scanning from the lowest slot up to its first empty slot:
// that slot (or -1 when the pole is full) and the plate just below it (PlateCount + 1, larger
// than every plate, when the pole is empty).
struct TargetView {
    int emptySlot;
    std::int32_t top;
};
TargetView ViewTarget(int pole);
