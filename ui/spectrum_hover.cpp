#include "ui/spectrum_view.h"

#include <QFontMetricsF>

void SpectrumView::clearHover() {
    if (!hoverBox->visible())
        return;
    hoverLine->setVisible(false);
    hoverBox->setVisible(false);
    replot(rpQueuedReplot);
}

QString SpectrumView::hoverText() const {
    return hoverBox->visible() ? hoverBox->text() : QString();
}

// Keeps the readout clear of the marker texts: top left, else bottom left, else top centre.
void SpectrumView::placeHoverText() {
    if (!hoverBox->visible())
        return;
    struct Place {
        double x;
        double y;
        Qt::Alignment alignment;
    };
    static const Place kPlaces[] = {
        {0.01, 0.01, Qt::AlignLeft | Qt::AlignTop},
        {0.01, 0.99, Qt::AlignLeft | Qt::AlignBottom},
        {0.5, 0.01, Qt::AlignHCenter | Qt::AlignTop},
    };
    const QFontMetricsF fm(hoverBox->font());
    const double w = fm.horizontalAdvance(hoverBox->text()) + 12;
    const double h = fm.height() + 6;
    const QRect r = axisRect()->rect();

    const Place* chosen = &kPlaces[0];
    for (const Place& place : kPlaces) {
        double left = r.left() + place.x * r.width();
        double top = r.top() + place.y * r.height();
        if (place.alignment & Qt::AlignHCenter)
            left -= w / 2;
        if (place.alignment & Qt::AlignBottom)
            top -= h;
        if (!overlapsMarkerText(QRectF(left, top, w, h))) {
            chosen = &place;
            break;
        }
    }
    hoverBox->position->setCoords(chosen->x, chosen->y);
    hoverBox->setPositionAlignment(chosen->alignment);
}
