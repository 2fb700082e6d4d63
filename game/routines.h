// SPDX-FileCopyrightText: 2026 The ZarnTower developers
// SPDX-License-Identifier: MIT
// routines.h: the game's routines that more than one handler uses.
#pragma once

#include <cstdint>

class TForm1;
class TImage;

// Creates the eleven plate images on the window and gives the pole images their numbers.
// Throws when the plate picture cannot be loaded.
void CreatePlateImages(TForm1* form);

// Gives image the place of a plate standing on pole at level (0 = on the base).
void PlacePlateImage(TImage* image, int pole, int level);

// Moves plate onto target (pole 1 to 3) in the board model; false, with nothing changed, when
// the move is refused. Outside solving mode the move is counted and shown, in it recorded.
bool MovePlate(std::int32_t plate, std::int32_t target);
