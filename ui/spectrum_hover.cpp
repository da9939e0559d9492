/*
 * Builds the hover readout for a pixel position, shows or hides it with its line, and picks a
 * place for it. The first visible trace sets the point and the frequency; later visible traces are
 * read at that frequency, so the text compares levels at one place. The methods share the
 * visibility of the box as their state: while it is hidden, placing and clearing return at once
 * and the text reads as empty.
 */
#include "ui/spectrum_view.h"

#include "core/quantity_text.h"

#include <QFontMetricsF>

#include <cmath>
#include <limits>

void SpectrumView::updateHover(double x) {
    int base = -1;
    for (int i = 0; i < kTraceCount && base < 0; ++i)
        if (graphs[i]->visible())
            base = i;
    if (base < 0) {
        clearHover();
        return;
    }

    // The readout sits on the nearest point of the first shown trace.
    const Trace& t = traces[base];
    const int d = t.nearestIndex(xAxis->pixelToCoord(x));
    const double f = t.frequencyAt(d);
    if (!std::isfinite(f)) {
        clearHover();
        return;
    }
    double spacing = 0;
    // The last point has no successor and takes the gap before it; a single point leaves 0.
    if (t.points >= 2)
        spacing = d + 1 < t.points ? t.frequencyAt(d + 1) - f : f - t.frequencyAt(d - 1);

    QString text = formatFrequency(f, spacing);
    for (int j = base; j < kTraceCount; ++j) {
        if (!graphs[j]->visible())
            continue;
        // Stays NaN when the base trace holds no level at d.
        double level = std::numeric_limits<double>::quiet_NaN();
        if (j != base)
            level = traces[j].levelAt(f);
        else if (d < t.levels.size())
            level = t.levels[d];
        text += QStringLiteral("   %1 %2").arg(graphs[j]->name(), formatLevel(level));
    }

    hoverLine->point1->setCoords(f, 0);
    hoverLine->point2->setCoords(f, 1);
    hoverLine->setVisible(true);
    hoverBox->setText(text);
    hoverBox->setVisible(true);
    replot(rpQueuedReplot);
}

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

    // Remains the choice when all three places overlap marker text.
    const Place* chosen = &kPlaces[0];
    for (const Place& place : kPlaces) {
        double left = r.left() + place.x * r.width();
        double top = r.top() + place.y * r.height();
        // The place names an anchor, which is moved here to the box's top left corner: in a plot
        // at left 100 and 800 wide, a box 200 wide centred at 0.5 starts at 500 - 100 = 400.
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
