// SPDX-FileCopyrightText: 2026 The ZarnTower developers
// SPDX-License-Identifier: MIT
// form.cpp: the window class that every window of the program derives from.
#include "platform/components/form.h"

TForm::TForm(QWidget* parent) : QWidget(parent) {}

void TForm::runCreate()
{
    emit OnCreate(this);
}

void TForm::focusFirstControl()
{
    if (focusWidget())
        return;
    for (QWidget* w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
        if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(this)) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}
