// SPDX-FileCopyrightText: 2026 The ZarnTower developers
// SPDX-License-Identifier: MIT
// form.h: the window class that every window of the program derives from.
#pragma once

#include <QWidget>

class TForm : public QWidget {
    Q_OBJECT
public:
    explicit TForm(QWidget* parent = nullptr);

    // Runs the creation handler; the application object calls it once the layout is built.
    void runCreate();

    // Gives the keyboard focus to the first control in tab order that can take it.
    void focusFirstControl();

signals:
    void OnCreate(QObject* sender);
};
