// SPDX-FileCopyrightText: 2026 The ZarnTower developers
// SPDX-License-Identifier: MIT
// moves.cpp: selecting a plate, clicking a pole, and the one operation that moves a plate.
#include "game/moves.h"
#include "game/board.h"
#include "game/form1.h"
#include "game/state.h"
#include "game/window.h"

#include "platform/components/convert.h"
#include "platform/components/image.h"

void TForm1::zarnclick(QObject* Sender)
{
    const std::int32_t plate = static_cast<TImage*>(Sender)->Tag;
    if (IsFree(plate))
        SelectedPlate = plate;
    Label3->setText(QStringLiteral("Plate #") + IntToStr(SelectedPlate) +
                    QStringLiteral(" Selected"));
}

void TForm1::Image1Click(QObject* Sender)
{
    btnAutoSolve->setEnabled(false);
    if (SelectedPlate != 0)
        MovePlate(SelectedPlate, static_cast<TImage*>(Sender)->Tag);
}

bool MovePlate(std::int32_t plate, std::int32_t target)
{
    const TargetView view = ViewTarget(target);
    if (view.emptySlot < 0 || plate >= view.top)
        return false;
    // Steps holds exactly one full solution; a move that finds it full is refused.
    if (Solving && StepCount >= MaxSteps)
        return false;

    for (int p = 1; p <= 3; ++p) {
        for (int s = 0; s < PlateCount; ++s) {
            if (Poles[p][s] != plate)
                continue;
            Poles[p][s] = 0;
            if (Solving) {
                // A plate found in two slots is recorded twice; the table still ends here.
                if (StepCount < MaxSteps)
                    Steps[++StepCount] = Step{p, target};
            } else {
                ++MoveCount;
                Form1->Label4->setText(QStringLiteral("Move #") + IntToStr(MoveCount));
            }
        }
    }
    Poles[target][view.emptySlot] = plate;
    if (!Solving)
        PlacePlateImage(PlateImages[plate], target, LevelOfSlot(view.emptySlot));
    LastTarget = target;
    return true;
}
