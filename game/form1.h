// SPDX-FileCopyrightText: 2026 The ZarnTower developers
// SPDX-License-Identifier: MIT
// form1.h: TForm1, the main window: the controls of its layout and its event handlers.
#pragma once

#include "platform/components/form.h"
#include "ui_form1.h"

#include <QChar>

class TTimer;

// The controls (Image1 ... Label4) come from the layout, form1.ui, which creates them in their
// stacking order.
class TForm1 : public TForm, public Ui::TForm1 {
    Q_OBJECT
public:
    TForm1();
    ~TForm1() override;

    TTimer* tmrReplaySteps;

    void FormCreate(QObject* Sender);
    void zarnclick(QObject* Sender);
    void Image1Click(QObject* Sender);
    void btnAutoSolveClick(QObject* Sender);
    void btnRestartClick(QObject* Sender);
    void tmrReplayStepsTimer(QObject* Sender);
    void TrackBar1Change(QObject* Sender);
    void btnExitClick(QObject* Sender);
    void edtMaxnumKeyPress(QObject* Sender, QChar& Key);
};

extern TForm1* Form1;
