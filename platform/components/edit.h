// SPDX-FileCopyrightText: 2026 The ZarnTower developers
// SPDX-License-Identifier: MIT
// edit.h: the single-line edit field, with a key-press event that sees every character before
// the field does and can discard it by setting it to the null character.
#pragma once

#include <QClipboard>
#include <QKeySequence>
#include <QLineEdit>
#include <QList>
#include <optional>

class TEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TEdit(QWidget* parent = nullptr);

    // The character a key press types, or none for keys that only edit or move (arrows, Delete,
    // Home, Shift+Insert ...). Ctrl with a letter types a control character; with Alt or the
    // logo key held a key types its text, as the line edit would insert it.
    static std::optional<QChar> typedCharacter(const QKeyEvent& event);
    // The shortcut the field's menu names for a standard key bound to bindings: the binding the
    // field takes unseen by the key-press event, of a key every keyboard has, with the fewest
    // modifiers; none when there is no such binding.
    static QKeySequence workingShortcut(const QList<QKeySequence>& bindings);

signals:
    void OnKeyPress(QObject* sender, QChar& key);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    // The line edit's own menu, each action showing only a shortcut that reaches the field
    // whatever the key-press event does with typed characters: Shift+Ins for Paste, not Ctrl+V.
    void contextMenuEvent(QContextMenuEvent* event) override;
    // The middle button pastes the selection, where the system has one.
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // Types text character by character through the key-press event.
    void typeText(const QString& text);
    // Pastes what the clipboard holds up to its first line break, as a single-line field takes it.
    void pasteLine(QClipboard::Mode mode = QClipboard::Clipboard);
};
