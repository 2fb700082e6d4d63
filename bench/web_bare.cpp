// SPDX-FileCopyrightText: 2026 The ZarnTower developers
// SPDX-License-Identifier: MIT
// web_bare.cpp: the floor of the browser build: the game window's controls from its layout, built
// and shown in the page as the game's window is, with no game behind them and no picture.
#include "platform/components/application.h"
#include "ui_form1.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[])
{
    // The application object as the game starts it: the fonts, the page's placement, and the
    // resources the layout's pictures come from.
    TApplication application(argc, argv);
    application.Initialize();
    QWidget window;
    Ui::TForm1 ui;
    ui.setupUi(&window);
    window.setWindowTitle(QStringLiteral("Bare window"));
    window.show();
    return QApplication::exec();
}
