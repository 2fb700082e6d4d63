// SPDX-FileCopyrightText: 2026 The ZarnTower developers
// SPDX-License-Identifier: MIT
// timer.h: a timer that can be enabled, with an interval in milliseconds, a tick event and a Tag.
#pragma once

#include <QObject>
#include <QTimer>

class TTimer : public QObject {
    Q_OBJECT
public:
    explicit TTimer(QObject* owner = nullptr);

    int Tag = 0;

    bool isEnabled() const { return enabled_; }
    void setEnabled(bool on);
    int interval() const { return interval_; }
    // A different interval takes effect at once: the next tick comes one new interval later.
    void setInterval(int milliseconds);
    // Milliseconds until the next tick; -1 when none is due.
    int remainingTime() const { return timer_.remainingTime(); }

signals:
    void OnTimer(QObject* sender);

private:
    void update();

    QTimer timer_;
    bool enabled_ = true;
    int interval_ = 1000;
};
