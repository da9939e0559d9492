#pragma once

#include <QImage>
#include <QPoint>
#include <QPointF>
#include <QRectF>
#include <QWidget>

// Shows the device's screen, scaled to the widget keeping its aspect ratio or at its own
// size, and turns left-button presses, drags and releases on it into touches at the
// device's LCD pixels.
class ScreenView : public QWidget {
    Q_OBJECT
public:
    explicit ScreenView(QWidget* parent = nullptr);
    ~ScreenView() override;

    void setImage(const QImage& image);
    void setInvert(bool on);
    void setFit(bool on);

    QSize sizeHint() const override;
    // Where the image is drawn, in widget coordinates.
    QRectF targetRect() const;
    // The LCD pixel under a widget point; points outside the image give the nearest edge pixel.
    QPoint toLcd(QPointF widgetPoint) const;
    // The widget point at the centre of an LCD pixel.
    QPointF fromLcd(QPoint lcd) const;

    // The last capture, and what is shown (saved, copied): its inverted copy while inverting.
    QImage currentImage() const { return image; }
    QImage shownImage() const { return invert ? inverted : image; }
    bool isFit() const { return fit; }
    bool isInverting() const { return invert; }

signals:
    // down: true for a press and every drag step, false for the release.
    void touched(QPoint lcd, bool down);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void rebuildInverted();

    QImage image;
    QImage inverted; // only while inverting an image
    bool fit = true;
    bool pressed = false;
    bool invert = false;
};
