/*
 * Draws an image centred in the widget and converts between widget points and image pixels.
 * Painting and both conversions take their geometry from targetRect(), which is worked out anew on
 * each call, so a touch lands on the pixel drawn under it. A left press on the image starts a
 * touch, and from then on moves are reported until the left button is released, even outside the
 * image. The inverted copy is rebuilt when the image or the invert flag changes, so painting need
 * not compute it.
 */
#include "panels/screen_view.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

// Truncates toward zero into 0 ... size - 1; done in double so that no value (NaN from an
// empty widget, huge ones from far outside it) is converted out of int range.
int pixelIndex(double position, int size) {
    // Written as a negated comparison because NaN fails every comparison and so ends up here too.
    if (!(position > -1.0))
        return 0;
    if (position >= size)
        return size - 1;
    return int(position);
}

} // namespace

ScreenView::ScreenView(QWidget* parent) : QWidget(parent) {
    setMinimumSize(160, 120);
    setCursor(Qt::PointingHandCursor);
}

ScreenView::~ScreenView() = default;

void ScreenView::setImage(const QImage& newImage) {
    // Compared before the old image is overwritten; sizeHint() follows the image size, so layouts
    // must hear of a change.
    const bool resized = newImage.size() != image.size();
    image = newImage;
    rebuildInverted();
    update();
    if (resized)
        updateGeometry();
}

void ScreenView::setInvert(bool on) {
    invert = on;
    rebuildInverted();
    update();
}

void ScreenView::setFit(bool on) {
    fit = on;
    updateGeometry();
    update();
}

void ScreenView::rebuildInverted() {
    // Dropped first, so that no stale copy survives when inverting ends or the image is null.
    inverted = QImage();
    if (!invert || image.isNull())
        return;
    inverted = image.copy();
    inverted.invertPixels(QImage::InvertRgb);
}

QSize ScreenView::sizeHint() const {
    return image.isNull() ? QSize(480, 320) : image.size();
}

QRectF ScreenView::targetRect() const {
    if (image.isNull())
        return QRectF(rect());
    QSizeF size(image.size());
    if (fit)
        size = size.scaled(QSizeF(this->size()), Qt::KeepAspectRatio);
    // A 480 x 320 image fitted into a 600 x 500 widget is drawn 600 x 400 with its top at 50.
    // Without fit, an image larger than the widget gets a negative corner and is cropped evenly on
    // both sides.
    return QRectF(QPointF((width() - size.width()) * 0.5, (height() - size.height()) * 0.5), size);
}

QPoint ScreenView::toLcd(QPointF widgetPoint) const {
    // This gives (0, 0), which looks like the top left pixel, so callers that care must test for
    // an image themselves.
    if (image.isNull())
        return QPoint();
    const QRectF r = targetRect();
    const double x = image.width() * (widgetPoint.x() - r.left()) / r.width();
    const double y = image.height() * (widgetPoint.y() - r.top()) / r.height();
    return QPoint(pixelIndex(x, image.width()), pixelIndex(y, image.height()));
}

QPointF ScreenView::fromLcd(QPoint lcd) const {
    const QRectF r = targetRect();
    if (image.isNull())
        return r.topLeft();
    // The half pixel aims at the centre, so that toLcd() truncates back to the same pixel.
    return QPointF(r.left() + r.width() * (lcd.x() + 0.5) / image.width(),
                   r.top() + r.height() * (lcd.y() + 0.5) / image.height());
}

void ScreenView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || image.isNull() ||
        !targetRect().contains(event->position()))
        return;
    pressed = true;
    emit touched(toLcd(event->position()), true);
}

void ScreenView::mouseMoveEvent(QMouseEvent* event) {
    // Without this flag a drag that began beside the image would be reported as a touch.
    if (pressed)
        emit touched(toLcd(event->position()), true);
}

void ScreenView::mouseReleaseEvent(QMouseEvent* event) {
    // Releasing another button during a drag does not end the touch.
    if (!pressed || event->button() != Qt::LeftButton)
        return;
    pressed = false;
    emit touched(toLcd(event->position()), false);
}

void ScreenView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), invert ? Qt::white : Qt::black);
    if (image.isNull()) {
        painter.setPen(Qt::gray);
        painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("No screen captured yet"));
        return;
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(targetRect(), shownImage());
}
