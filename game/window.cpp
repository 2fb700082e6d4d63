// SPDX-FileCopyrightText: 2026 The ZarnTower developers
// SPDX-License-Identifier: MIT
// window.cpp: the main window: building it, its plate and pole pictures, and closing it.
#include "game/window.h"
#include "game/form1.h"
#include "game/state.h"

#include "platform/components/application.h"
#include "platform/components/image.h"
#include "platform/components/timer.h"
#include "platform/picture/picture.h"
#include "platform/system/system.h"

TForm1* Form1 = nullptr;

namespace {

const QString PlatePicture = QStringLiteral("Zarn.jpg");
constexpr int PlateHeight = 30;
// The pole picture's base, stretched to the pole image: the bottom plate stands on it.
constexpr int BaseHeight = 20;
constexpr int PlateWidthStep = 23;
constexpr int PoleImageWidth = 265;

} // namespace

TForm1::TForm1()
{
    setupUi(this);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    SetFixedFrame(this, QPoint(259, 189));
    // These labels take the size of their texts; the others keep the size the layout gives.
    Label1->adjustSize();
    Label2->adjustSize();

    tmrReplaySteps = new TTimer(this);
    tmrReplaySteps->setEnabled(false);
    tmrReplaySteps->setInterval(300);

    // Bound only now, so that the slider's position from the layout runs no handler.
    bindEvent(this, &TForm::OnCreate, this, [this](QObject* s) { FormCreate(s); });
    for (TImage* pole : {Image1, Image2, Image3})
        bindEvent(pole, &TImage::OnClick, this, [this](QObject* s) { Image1Click(s); });
    bindEvent(btnAutoSolve, &QPushButton::clicked, this,
              [this] { btnAutoSolveClick(btnAutoSolve); });
    bindEvent(edtMaxnum, &TEdit::OnKeyPress, this,
              [this](QObject* s, QChar& key) { edtMaxnumKeyPress(s, key); });
    bindEvent(btnRestart, &QPushButton::clicked, this, [this] { btnRestartClick(btnRestart); });
    bindEvent(tmrReplaySteps, &TTimer::OnTimer, this,
              [this](QObject* s) { tmrReplayStepsTimer(s); });
    bindEvent(TrackBar1, &QSlider::valueChanged, this, [this] { TrackBar1Change(TrackBar1); });
    bindEvent(btnExit, &QPushButton::clicked, this, [this] { btnExitClick(btnExit); });
}

TForm1::~TForm1()
{
    // The game state only refers to the images; they go with the window.
    PlateImages = {};
    PoleImages = {};
    if (Form1 == this)
        Form1 = nullptr;
}

void TForm1::FormCreate(QObject* Sender)
{
    CreatePlateImages(this);
    btnRestartClick(Sender);
}

void CreatePlateImages(TForm1* form)
{
    // What an earlier, failed attempt left behind goes first.
    for (int k = 1; k <= MaxPlates; ++k) {
        delete PlateImages[k];
        PlateImages[k] = nullptr;
    }
    // Every plate reads the file, and all but the first share the picture the first decoded.
    const PictureSharing sharing;
    const QSize widestPlate =
        QSize(PlateWidthStep * MaxPlates, PlateHeight) * form->devicePixelRatioF();
    for (int k = 1; k <= MaxPlates; ++k) {
        // A child is shown with its window unless hidden first, so it is hidden at once.
        auto* image = new TImage(form);
        image->hide();
        PlateImages[k] = image;
        image->setPicture(PlatePicture, widestPlate);
        image->setStretch(true);
        image->resize(PlateWidthStep * k, PlateHeight);
        bindEvent(image, &TImage::OnClick, form, [form](QObject* s) { form->zarnclick(s); });
        image->Tag = k;
        image->setAccessibleName(QStringLiteral("Plate %1").arg(k));
    }
    PoleImages[1] = form->Image1;
    PoleImages[2] = form->Image2;
    PoleImages[3] = form->Image3;
    for (int p = 1; p <= 3; ++p)
        PoleImages[p]->Tag = p;
}

void PlacePlateImage(TImage* image, int pole, int level)
{
    const TImage* poleImage = PoleImages[pole];
    const int left = (PoleImageWidth - image->width()) / 2 + poleImage->x();
    const int top =
        poleImage->y() + poleImage->height() - BaseHeight - PlateHeight - PlateHeight * level;
    image->move(left, top);
}

void TForm1::btnExitClick(QObject*)
{
    close();
}
