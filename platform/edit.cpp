// SPDX-FileCopyrightText: 2026 The ZarnTower developers
// SPDX-License-Identifier: MIT
// edit.cpp: the single-line edit field and its key-press event.
#include "platform/edit.h"

#include <QInputMethodEvent>
#include <QKeyEvent>

TEdit::TEdit(QWidget* parent) : QLineEdit(parent)
{
    // Text gets in by typing and pasting only.
    setAcceptDrops(false);
}

std::optional<QChar> TEdit::typedCharacter(const QKeyEvent& event)
{
    const int key = event.key();
    const auto mods = event.modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    if (mods & (Qt::AltModifier | Qt::MetaModifier))
        return std::nullopt;
    switch (key) {
    case Qt::Key_Backspace:
        return QChar(8);
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return QChar(13);
    case Qt::Key_Escape:
        return QChar(27);
    default:
        break;
    }
    if (mods & Qt::ControlModifier) {
        if (key >= Qt::Key_A && key <= Qt::Key_Z)
            return QChar(key - Qt::Key_A + 1);
        return std::nullopt;
    }
    if (key >= Qt::Key_Space && key < Qt::Key_Escape) {
        const QString text = event.text();
        if (!text.isEmpty() && text[0].isPrint())
            return text[0];
        // Synthetic events may carry no text; printable keys are named by their character.
        if (key <= 0xFFFF && QChar(char16_t(key)).isPrint())
            return QChar(char16_t(key));
    }
    return std::nullopt;
}

void TEdit::keyPressEvent(QKeyEvent* event)
{
    const auto typed = typedCharacter(*event);
    if (!typed) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    QChar key = *typed;
    emit OnKeyPress(this, key);
    if (key.isNull()) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TEdit::inputMethodEvent(QInputMethodEvent* event)
{
    // Composed text is typed too: each of its characters goes through the key-press event.
    const QString commit = event->commitString();
    if (commit.isEmpty()) {
        QLineEdit::inputMethodEvent(event);
        return;
    }
    QString kept;
    for (QChar c : commit) {
        QChar key = c;
        emit OnKeyPress(this, key);
        if (!key.isNull())
            kept += key;
    }
    QInputMethodEvent filtered(event->preeditString(), event->attributes());
    filtered.setCommitString(kept, event->replacementStart(), event->replacementLength());
    QLineEdit::inputMethodEvent(&filtered);
}
