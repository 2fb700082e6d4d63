// SPDX-FileCopyrightText: 2026 The ZarnTower developers
// SPDX-License-Identifier: MIT
// moves.h: the one operation that moves a plate, for the player and the solver.
#pragma once

#include <cstdint>

// Moves plate onto target (pole 1 to 3) in the board model; false, with nothing changed, when
// the move is refused. Outside solving mode the move is counted and shown, in it recorded.
bool MovePlate(std::int32_t plate, std::int32_t target);
