// SPDX-FileCopyrightText: 2026 The ZarnTower developers
// SPDX-License-Identifier: MIT
// window.h: the plate pictures: creating them, and the place of a plate on a pole.
#pragma once

class TForm1;
class TImage;

// Creates the eleven plate images on the window and gives the pole images their numbers.
// Throws when the plate picture cannot be loaded.
void CreatePlateImages(TForm1* form);

// Gives image the place of a plate standing on pole at level (0 = on the base).
void PlacePlateImage(TImage* image, int pole, int level);
