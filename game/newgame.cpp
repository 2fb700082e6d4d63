// SPDX-FileCopyrightText: 2026 The ZarnTower developers
// SPDX-License-Identifier: MIT
// newgame.cpp: starting a new game with the plate count from the field, and the field's filter.
#include "game/board.h"
#include "game/form1.h"
#include "game/routines.h"
#include "game/state.h"

#include "platform/convert.h"
#include "platform/image.h"
#include "platform/timer.h"

void TForm1::btnRestartClick(QObject*)
{
    // After a failed start the plate images are still missing.
    if (!PlateImages[MaxPlates])
        CreatePlateImages(this);

    // A count that is no integer stops the new game before anything has changed, so the board
    // model and the pictures go on agreeing with each other.
    const QString text = edtMaxnum->text();
    std::int32_t count = text.isEmpty() ? 0 : StrToInt(text);

    Solving = false;
    tmrReplaySteps->Tag = 0;
    // A new board is the player's alone: a replay under way ends here.
    tmrReplaySteps->setEnabled(false);
    MoveCount = 0;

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
    for (int k = 1; k <= PlateCount; ++k) {
        PlacePlateImage(PlateImages[k], 1, PlateCount - k);
        PlateImages[k]->show();
    }
    StackStartingPosition();
    SelectedPlate = 0;
}

void TForm1::edtMaxnumKeyPress(QObject* Sender, QChar& Key)
{
    constexpr char16_t Backspace = 8, Enter = 13;
    const char16_t c = Key.unicode();
    if (c == Backspace || c == Enter) {
        // pass
    } else if (c >= u'0' && c <= u'9') {
        // Exactly two: a longer pasted text does not block typing.
        if (edtMaxnum->text().size() == 2)
            Key = QChar();
    } else {
        Key = QChar();
    }
    if (Key.unicode() == Enter)
        btnRestartClick(Sender);
}
