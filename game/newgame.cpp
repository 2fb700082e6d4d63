// SPDX-FileCopyrightText: 2026 The ZarnTower developers
// SPDX-License-Identifier: MIT
// newgame.cpp: starting a new game with the plate count from the field, and the field's filter.
#include "game/board.h"
#include "game/form1.h"
#include "game/state.h"
#include "game/window.h"

#include "platform/components/convert.h"
#include "platform/components/image.h"
#include "platform/components/timer.h"

void TForm1::btnRestartClick(QObject*)
{
    // After a failed start the plate images are still missing.
    if (!PlateImages[MaxPlates])
        CreatePlateImages(this);

    // The count of hand moves starts over even when the count is no integer; solving mode and
    // the replay stay as they are then, so that the board model and the pictures go on agreeing.
    MoveCount = 0;
    const QString text = edtMaxnum->text();
    std::int32_t count = text.isEmpty() ? 0 : StrToInt(text);

    Solving = false;
    tmrReplaySteps->Tag = 0;
    // A new board is the player's alone: a replay under way ends here.
    tmrReplaySteps->setEnabled(false);

    if (count < 1) {
        count = 1;
        edtMaxnum->setText(IntToStr(count));
    } else if (count > MaxPlates) {
        count = MaxPlates;
        edtMaxnum->setText(IntToStr(count));
    }
    PlateCount = count;

    btnAutoSolve->setEnabled(true);
    for (int k = 1; k <= MaxPlates; ++k)
        PlateImages[k]->hide();
    // Plate k goes into slot k - 1.
    for (int k = 1; k <= PlateCount; ++k) {
        PlacePlateImage(PlateImages[k], 1, LevelOfSlot(k - 1));
        PlateImages[k]->show();
    }
    StackStartingPosition();
    SelectedPlate = 0;
}

void TForm1::edtMaxnumKeyPress(QObject* Sender, QChar& Key)
{
    constexpr char16_t Backspace = 8, Enter = 13;
    const char16_t c = Key.unicode();
    const bool digit = c >= u'0' && c <= u'9';
    // Exactly two: a longer pasted text does not block typing.
    const bool digitFits = digit && edtMaxnum->text().size() != 2;
    if (c != Backspace && c != Enter && !digitFits)
        Key = QChar();
    if (Key.unicode() == Enter)
        btnRestartClick(Sender);
}
