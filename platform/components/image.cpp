// SPDX-FileCopyrightText: 2026 The ZarnTower developers
// SPDX-License-Identifier: MIT
// image.cpp: the image control.
#include "platform/components/image.h"

#include "platform/picture/picture.h"

#include <QAccessibleWidget>
#include <QMouseEvent>
#include <QPainter>

namespace {

// To assistive technology an image is a button that can be pressed like a click.
class AccessibleImage : public QAccessibleWidget {
public:
    explicit AccessibleImage(QWidget* image) : QAccessibleWidget(image, QAccessible::Button) {}

    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override
    {
        // A disabled or hidden image ignores the press action.
        if (name == pressAction() && widget()->isEnabled() && widget()->isVisible())
            static_cast<TImage*>(widget())->click();
    }
};

// Qt asks each installed factory by class name; returning null for any other class leaves it to
// other factories or the default.
QAccessibleInterface* accessibleImage(const QString& className, QObject* object)
{
    if (className == QLatin1String("TImage") && object && object->isWidgetType())
        return new AccessibleImage(static_cast<QWidget*>(object));
    return nullptr;
}

} // namespace

TImage::TImage(QWidget* parent) : QWidget(parent)
{
    // The function-local static installs the factory once per process, on the first image
    // constructed.
    static const bool accessible = (QAccessible::installFactory(accessibleImage), true);
    Q_UNUSED(accessible);
}

void TImage::setPicture(const QImage& picture)
{
    picture_ = picture;
    // Clearing the cache makes the next paint rebuild it, which the size and ratio test alone
    // would miss for a new picture of the same size.
    cache_ = QImage();
    update();
}

void TImage::setPicture(const QString& fileName, QSize fit)
{
    setPicture(LoadPicture(fileName, fit));
    // Set only after loading succeeds: if LoadPicture throws, both the picture and the source name
    // stay as they were.
    source_ = fileName;
}

void TImage::setStretch(bool on)
{
    stretch_ = on;
    cache_ = QImage();
    update();
}

void TImage::setTransparent(bool on)
{
    transparent_ = on;
    cache_ = QImage();
    update();
}

QRgb TImage::transparentColor() const
{
    if (picture_.isNull() || picture_.depth() == 1)
        return qRgb(255, 255, 255);
    return picture_.pixel(0, picture_.height() - 1);
}

namespace {

// Nearest-pixel sampling, target pixel x showing source column floor(x * w / W), with the
// transparent colour left out. A smoothed edge would blend that colour into the picture.
QImage sampleNearest(const QImage& source, QSize size, QRgb transparent)
{
    const QImage src = source.convertToFormat(QImage::Format_RGB32);
    QImage out(size, QImage::Format_ARGB32_Premultiplied);
    const int w = src.width(), h = src.height();
    for (int y = 0; y < size.height(); ++y) {
        const auto* in =
            reinterpret_cast<const QRgb*>(src.constScanLine(int(qint64(y) * h / size.height())));
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            // The 64-bit product cannot overflow; for example, a source 3 wide drawn 7 wide reads
            // columns 0,0,0,1,1,2,2.
            const QRgb c = in[qint64(x) * w / size.width()] | 0xFF000000u;
            // Zero is fully transparent in the premultiplied format.
            line[x] = c == (transparent | 0xFF000000u) ? 0 : c;
        }
    }
    return out;
}

} // namespace

void TImage::paintEvent(QPaintEvent*)
{
    if (picture_.isNull())
        return;
    // Unstretched, the picture is drawn at its own size with ratio 1; stretched, at device pixels,
    // so a 100×50 control at ratio 1.5 needs a 150×75 cache.
    const qreal ratio = stretch_ ? devicePixelRatioF() : 1.0;
    const QSize size =
        stretch_ ? QSize(qRound(width() * ratio), qRound(height() * ratio)) : picture_.size();
    if (size.isEmpty())
        return;
    if (cache_.size() != size || cache_.devicePixelRatio() != ratio) {
        if (transparent_)
            cache_ = sampleNearest(picture_, size, transparentColor());
        else
            cache_ = picture_.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                         .convertToFormat(QImage::Format_RGB32);
        // The ratio lets drawImage map the cache back onto the control's logical size.
        cache_.setDevicePixelRatio(ratio);
    }
    QPainter(this).drawImage(QPointF(0, 0), cache_);
}

void TImage::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        pressed_ = true;
    // Every press is accepted, so none passes on to the parent.
    event->accept();
}

void TImage::mouseReleaseEvent(QMouseEvent* event)
{
    // A release with no left press on the image before it is ignored.
    if (event->button() != Qt::LeftButton || !pressed_)
        return;
    pressed_ = false;
    // The press ends either way, but only a release inside the image clicks, so dragging out
    // cancels.
    if (rect().contains(event->position().toPoint()))
        click();
}
