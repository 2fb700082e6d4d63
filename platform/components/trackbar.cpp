// SPDX-FileCopyrightText: 2026 The ZarnTower developers
// SPDX-License-Identifier: MIT
// trackbar.cpp: the slider.
#include "platform/components/trackbar.h"

#include "platform/system/system.h"

#include <QKeyEvent>

TTrackBar::TTrackBar(QWidget* parent) : QSlider(parent) {}

void TTrackBar::keyPressEvent(QKeyEvent* event)
{
    // Qt moves a horizontal slider right on Up and PageUp; Left, Right, Home and End agree.
    if (orientation() == Qt::Horizontal && SliderUpKeysMoveToMinimum()) {
        switch (event->key()) {
        case Qt::Key_Up:
            triggerAction(SliderSingleStepSub);
            return;
        case Qt::Key_Down:
            triggerAction(SliderSingleStepAdd);
            return;
        case Qt::Key_PageUp:
            triggerAction(SliderPageStepSub);
            return;
        case Qt::Key_PageDown:
            triggerAction(SliderPageStepAdd);
            return;
        default:
            break;
        }
    }
    QSlider::keyPressEvent(event);
}
