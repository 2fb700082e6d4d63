// SPDX-FileCopyrightText: 2026 The ZarnTower developers
// SPDX-License-Identifier: MIT
// solvestats.h: what the last Auto Solve did, counted for tests and benchmarks.
#pragma once

struct SolveStats {
    int solveFromCalls = 0;
    int tryMoveOnwardCalls = 0;
    int tryMoveOnwardFailures = 0;
    int movePlateCalls = 0;
};

const SolveStats& LastSolveStats();
