// SPDX-FileCopyrightText: 2026 The ZarnTower developers
// SPDX-License-Identifier: MIT
// button.cpp: the push button.
#include "platform/components/button.h"

#include <QKeyEvent>
#include <QShortcutEvent>

TButton::TButton(QWidget* parent) : QPushButton(parent) {}

bool TButton::event(QEvent* event)
{
    // Qt shows a mnemonic's button pressed for 100 ms and clicks it only then; a desktop's
    // button clicks at once, as for Enter and Space.
    if (event->type() == QEvent::Shortcut) {
        const auto* shortcut = static_cast<QShortcutEvent*>(event);
        if (!shortcut->isAmbiguous()) {
            click();
            return true;
        }
    }
    return QPushButton::event(event);
}

void TButton::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        click();
        event->accept();
        return;
    }
    QPushButton::keyPressEvent(event);
}
