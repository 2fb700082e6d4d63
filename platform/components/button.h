// SPDX-FileCopyrightText: 2026 The ZarnTower developers
// SPDX-License-Identifier: MIT
// button.h: the push button, which Enter presses as Space does, and its mnemonic at once.
#pragma once

#include <QPushButton>

class TButton : public QPushButton {
    Q_OBJECT
public:
    explicit TButton(QWidget* parent = nullptr);

protected:
    bool event(QEvent* event) override;
    // A push button outside a dialog takes Enter from nobody in Qt; a desktop's takes it.
    void keyPressEvent(QKeyEvent* event) override;
};
