// SPDX-FileCopyrightText: 2026 The ZarnTower developers
// SPDX-License-Identifier: MIT
// state.h: the game state: a fixed set of variables that live for the whole run.
#pragma once

#include <cstdint>

class TImage;

// Stops the program: index lies outside low to high. Never returns.
[[noreturn]] void IndexOutOfRange(int index, int low, int high) noexcept;

// A fixed-size array indexed from Low to High. Every access is checked, in every build: an
// index out of range stops the program rather than reading or writing past the array.
template <typename T, int Low, int High> struct BoundedArray {
    T items[High - Low + 1] = {};

    T& operator[](int i)
    {
        if (i < Low || i > High) [[unlikely]]
            IndexOutOfRange(i, Low, High);
        return items[i - Low];
    }
    const T& operator[](int i) const
    {
        if (i < Low || i > High) [[unlikely]]
            IndexOutOfRange(i, Low, High);
        return items[i - Low];
    }
};

// Plate images, slots per pole and the largest plate count.
constexpr int MaxPlates = 11;
// The moves of the solution for MaxPlates plates.
constexpr int MaxSteps = (1 << MaxPlates) - 1;

struct Step {
    std::int32_t From = 0; // pole the top plate was taken from
    std::int32_t To = 0;   // pole it was put on
};

// Poles are 1 (left) to 3 (right). In each pole slot 0 is the highest position; a slot holds 0
// when empty, else the number of its plate, plate 1 being the smallest.
using PoleSlots = BoundedArray<std::int32_t, 0, MaxPlates - 1>;

extern std::int32_t PlateCount;                         // plates in the current game
extern BoundedArray<PoleSlots, 1, 3> Poles;             // the board model
extern std::int32_t SelectedPlate;                      // plate chosen by the player; 0 = none
extern std::int32_t MoveCount;                          // moves made by hand in this game
extern bool Solving;                                    // moves are recorded, not shown or counted
extern BoundedArray<Step, 1, MaxSteps> Steps;           // the recorded solution
extern std::int32_t StepCount;                          // moves recorded in Steps
extern std::int32_t LastTarget;                         // pole of the latest move; 0 = none yet
extern std::int32_t ReplayPos;                          // recorded moves replayed on screen so far
extern BoundedArray<TImage*, 1, MaxPlates> PlateImages; // index = plate number
extern BoundedArray<TImage*, 1, 3> PoleImages;          // index = pole number

// Puts every variable back to its value at program start.
void ResetGameState();
