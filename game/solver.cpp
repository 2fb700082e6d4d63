// SPDX-FileCopyrightText: 2026 The ZarnTower developers
// SPDX-License-Identifier: MIT
// solver.cpp: Auto Solve: records the shortest solution through MovePlate, then starts the
// replay. The solver moves the top plates of one pole onward in a fixed rotation and carries on
// from the pole that is neither this one nor the one that received the latest move.
#include "game/solvestats.h"

#include "game/board.h"
#include "game/form1.h"
#include "game/moves.h"
#include "game/state.h"

#include "platform/components/timer.h"

namespace {

SolveStats stats;

int NextPole(int pole, int direction)
{
    const int next = pole + direction;
    return next == 4 ? 1 : next == 0 ? 3 : next;
}

// Tries the next pole in direction, then the one after it, then the plate's own pole, which
// always refuses and only ends the search.
bool TryMoveOnward(int pole, int slot, int direction)
{
    ++stats.tryMoveOnwardCalls;
    const std::int32_t plate = Poles[pole][slot];
    int c = pole;
    do {
        c = NextPole(c, direction);
        ++stats.movePlateCalls;
        if (MovePlate(plate, c))
            return true;
    } while (c != pole);
    ++stats.tryMoveOnwardFailures;
    return false;
}

} // namespace

const SolveStats& LastSolveStats()
{
    return stats;
}

void TForm1::btnAutoSolveClick(QObject*)
{
    // SolveFrom serves this handler alone; a local class keeps it out of every other's reach.
    struct Local {
        static void SolveFrom(int a, int d)
        {
            ++stats.solveFromCalls;
            const int t = TopSlot(a);
            // Pole numbers add up to 6: this is the pole that is neither a nor the latest target.
            for (int s = t; t >= 0 && s < PlateCount; ++s)
                if (!IsSolved() && !TryMoveOnward(a, s, d))
                    SolveFrom(6 - a - LastTarget, d);
            if (!IsSolved())
                SolveFrom(6 - a - LastTarget, d);
        }
    };

    const int SolveDirection = (PlateCount & 1) ? -1 : +1;
    LastTarget = 0;
    Solving = true;
    StepCount = 0;
    stats = {};
    // Only from the starting position does the rotation end, in 2^n - 1 moves.
    if (IsStartingPosition())
        Local::SolveFrom(1, SolveDirection);
    tmrReplaySteps->setEnabled(true);
    btnAutoSolve->setEnabled(false);
}
