// SPDX-FileCopyrightText: 2026 The ZarnTower developers
// SPDX-License-Identifier: MIT
// image.h: the image control: a picture, stretched to the control or not, drawn opaque or with
// its transparent colour left out, and a click event.
#pragma once

#include <QImage>
#include <QWidget>

class TImage : public QWidget {
    Q_OBJECT
    // The layout names the picture by its resource path.
    Q_PROPERTY(QString picture READ pictureSource WRITE setPicture)
    Q_PROPERTY(bool stretch READ stretch WRITE setStretch)
    Q_PROPERTY(bool transparent READ transparent WRITE setTransparent)
public:
    explicit TImage(QWidget* parent = nullptr);

    int Tag = 0;

    const QImage& picture() const { return picture_; }
    void setPicture(const QImage& picture);
    // Loads the picture from a file, the reader chosen by the file's extension; throws on failure.
    // fit is the largest size the picture will be shown at, if known.
    void setPicture(const QString& fileName, QSize fit = {});
    const QString& pictureSource() const { return source_; }

    bool stretch() const { return stretch_; }
    void setStretch(bool on);
    bool transparent() const { return transparent_; }
    void setTransparent(bool on);

    // White for a two-colour picture, else the colour of its bottom-left pixel.
    QRgb transparentColor() const;

    // What a click does; assistive technology presses the image through here.
    void click() { emit OnClick(this); }

signals:
    void OnClick(QObject* sender);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QImage picture_;
    QString source_;
    bool stretch_ = false;
    bool transparent_ = false;
    bool pressed_ = false;
    QImage cache_; // the picture as last drawn, at device pixels
};
