// SPDX-FileCopyrightText: 2026 The ZarnTower developers
// SPDX-License-Identifier: MIT
// edit.cpp: the single-line edit field and its key-press event.
#include "platform/components/edit.h"

#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>

#include <algorithm>
#include <bit>

namespace {

// What the line edit would put into its text, as it judges a key's text.
bool insertable(QChar c)
{
    return c.isPrint() || c.isSurrogate() || c.category() == QChar::Other_Format ||
           c.category() == QChar::Other_PrivateUse;
}

constexpr char16_t Backspace = 8;
// What Ctrl+Backspace types.
constexpr char16_t Delete = 127;

// A key that types no character goes to the line edit unseen by the key-press event.
bool reachesFieldUnseen(const QKeyCombination& key)
{
    const QKeyEvent press(QEvent::KeyPress, key.key(), key.keyboardModifiers());
    return !TEdit::typedCharacter(press);
}

// A key of an ordinary keyboard; Undo, Copy and the like on F14 to F20 are a few keyboards' own.
bool everyKeyboardHas(const QKeyCombination& key)
{
    return key.key() < Qt::Key_F13 || key.key() > Qt::Key_F35;
}

} // namespace

QKeySequence TEdit::workingShortcut(const QList<QKeySequence>& bindings)
{
    QKeySequence best;
    int fewest = 0;
    for (const QKeySequence& binding : bindings) {
        if (binding.count() != 1 || !reachesFieldUnseen(binding[0]) ||
            !everyKeyboardHas(binding[0]))
            continue;
        const int modifiers = std::popcount(unsigned(binding[0].keyboardModifiers().toInt()));
        if (best.isEmpty() || modifiers < fewest) {
            best = binding;
            fewest = modifiers;
        }
    }
    return best;
}

namespace {

// The line edit names each action's shortcut after a tab, by the first binding of its
// standard key.
void showWorkingShortcuts(QMenu& menu)
{
    constexpr QKeySequence::StandardKey standards[] = {
        QKeySequence::Undo, QKeySequence::Redo,  QKeySequence::Cut,
        QKeySequence::Copy, QKeySequence::Paste, QKeySequence::SelectAll};
    for (QAction* action : menu.actions()) {
        const QString text = action->text();
        const qsizetype tab = text.indexOf(u'\t');
        if (tab < 0)
            continue;
        const QString shown = text.mid(tab + 1);
        QString shortcut;
        for (const QKeySequence::StandardKey standard : standards) {
            if (QKeySequence(standard).toString(QKeySequence::NativeText) == shown) {
                shortcut = TEdit::workingShortcut(QKeySequence::keyBindings(standard))
                               .toString(QKeySequence::NativeText);
                break;
            }
        }
        action->setText(shortcut.isEmpty() ? text.left(tab) : text.left(tab + 1) + shortcut);
    }
}

} // namespace

TEdit::TEdit(QWidget* parent) : QLineEdit(parent)
{
    // Text gets in by typing and pasting only.
    setAcceptDrops(false);
}

std::optional<QChar> TEdit::typedCharacter(const QKeyEvent& event)
{
    const int key = event.key();
    const auto mods = event.modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    const QString text = event.text();
    if (mods == Qt::NoModifier) {
        switch (key) {
        case Qt::Key_Backspace:
            return QChar(Backspace);
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return QChar(13);
        case Qt::Key_Escape:
            return QChar(27);
        default:
            break;
        }
    }
    // The line edit takes a key's text with any modifiers but Ctrl alone (Ctrl with Alt is AltGr
    // on some keyboards), and a format character even then.
    if (!text.isEmpty() && text[0].category() == QChar::Other_Format)
        return text[0];
    if (mods == Qt::ControlModifier) {
        if (key >= Qt::Key_A && key <= Qt::Key_Z)
            return QChar(key - Qt::Key_A + 1);
        if (key == Qt::Key_Backspace)
            return QChar(Delete);
        return std::nullopt;
    }
    if (!text.isEmpty())
        return insertable(text[0]) ? std::optional(text[0]) : std::nullopt;
    // Synthetic events may carry no text; printable keys are named by their character.
    if (key >= Qt::Key_Space && key < Qt::Key_Escape && key <= 0xFFFF &&
        QChar(char16_t(key)).isPrint())
        return QChar(char16_t(key));
    return std::nullopt;
}

void TEdit::keyPressEvent(QKeyEvent* event)
{
    const auto typed = typedCharacter(*event);
    if (!typed) {
        if (event->matches(QKeySequence::Paste) && !isReadOnly()) {
            pasteLine();
            event->accept();
            return;
        }
        QLineEdit::keyPressEvent(event);
        return;
    }
    // A key that types several characters types them one by one.
    if (event->text().size() > 1 && insertable(*typed)) {
        typeText(event->text());
        event->accept();
        return;
    }
    QChar key = *typed;
    emit OnKeyPress(this, key);
    if (key.isNull()) {
        event->accept();
        return;
    }
    // Ctrl+H types Backspace too, which the line edit would not take for one.
    if (key.unicode() == Backspace && event->key() != Qt::Key_Backspace) {
        backspace();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TEdit::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = createStandardContextMenu();
    showWorkingShortcuts(*menu);
    // Paste is the action the line edit connected to its own paste: by name in Qt 6.4, by
    // pointer in later versions.
    for (QAction* action : menu->actions()) {
        if (disconnect(action, SIGNAL(triggered()), this, SLOT(paste())) ||
            disconnect(action, &QAction::triggered, this, &QLineEdit::paste))
            connect(action, &QAction::triggered, this, [this] { pasteLine(); });
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void TEdit::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::MiddleButton && !isReadOnly() &&
        QGuiApplication::clipboard()->supportsSelection()) {
        deselect();
        pasteLine(QClipboard::Selection);
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void TEdit::pasteLine(QClipboard::Mode mode)
{
    const QString text = QGuiApplication::clipboard()->text(mode);
    if (text.isEmpty() && !hasSelectedText())
        return;
    const auto lineBreak =
        std::find_if(text.begin(), text.end(), [](QChar c) { return c == u'\r' || c == u'\n'; });
    insert(text.first(lineBreak - text.begin()));
}

void TEdit::inputMethodEvent(QInputMethodEvent* event)
{
    if (event->commitString().isEmpty()) {
        QLineEdit::inputMethodEvent(event);
        return;
    }
    // The replaced part goes first, then the committed characters arrive one by one, and last
    // the text still being composed is shown.
    if (event->replacementLength() != 0) {
        QInputMethodEvent removal;
        removal.setCommitString(QString(), event->replacementStart(), event->replacementLength());
        QLineEdit::inputMethodEvent(&removal);
    }
    typeText(event->commitString());
    QInputMethodEvent rest(event->preeditString(), event->attributes());
    QLineEdit::inputMethodEvent(&rest);
}

void TEdit::typeText(const QString& text)
{
    // Each character is judged against the text as it stands when that character arrives.
    for (const QChar c : text) {
        QChar key = c;
        emit OnKeyPress(this, key);
        if (key.unicode() == Backspace) {
            backspace();
        } else if (!key.isNull() && insertable(key)) {
            QInputMethodEvent one;
            one.setCommitString(QString(key));
            QLineEdit::inputMethodEvent(&one);
        }
    }
}
