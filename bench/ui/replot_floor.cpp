/*
 * Paints one frame of a spectrum plot into an image, using a layout copied from the view
 * beforehand. The constructor takes the sizes, axis ranges, ticks, pens and legend entries; paint
 * then works from these copies and the traces it is given. For each visible trace, pixels builds a
 * polyline and reports the highest point, and drawLine strokes it with the current pen. The
 * helpers for axes, legend and marker share that painter, so they depend on the clip and
 * antialiasing paint has set.
 */
#include "bench/ui/replot_floor.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <limits>

namespace {

constexpr int kSplineSteps = 8;

// The pen as the view strokes it: a width of 1 goes out as a cosmetic pen.
QPen strokePen(QPen pen) {
    // Qt treats width 0 as cosmetic, which is what drawLine tests to choose its path; other widths
    // pass unchanged.
    if (pen.widthF() == 1.0)
        pen.setWidth(0);
    return pen;
}

// The fastest way to stroke a polyline: a cosmetic pen as a polyline, a wider one as one batch
// of segments (Qt strokes a long wide polyline in time growing with the square of its length);
// without antialiasing on whole pixels, as the view draws it.
void drawLine(QPainter& p, QPolygonF line, bool antialiased) {
    if (!antialiased) {
        for (QPointF& q : line)
            q = QPointF(std::round(q.x()), std::round(q.y()));
    }
    if (p.pen().isCosmetic()) {
        p.drawPolyline(line);
        return;
    }
    // Separate segments meet with the pen's caps, not its joins. A line of one point gives no
    // segment.
    QList<QLineF> segments;
    segments.reserve(line.size());
    for (int k = 1; k < line.size(); ++k)
        segments.append(QLineF(line[k - 1], line[k]));
    p.drawLines(segments);
}

} // namespace

// Only the difference between two readings on the same thread is meaningful.
double threadSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// Later changes to the view's size, ranges or theme do not reach this object; build a new one
// after them. QCustomPlot works out tick vectors and rectangles while it replots, so the view
// needs a replot at its final size first.
ReplotFloor::ReplotFloor(const SpectrumView& view)
    : canvas(view.size(), QImage::Format_ARGB32_Premultiplied), plot(view.axisRect()->rect()),
      xLower(view.xAxis->range().lower), xUpper(view.xAxis->range().upper),
      yLower(view.yAxis->range().lower), yUpper(view.yAxis->range().upper),
      spline(view.levelScale().spline), background(view.currentTheme().background),
      grid(view.currentTheme().grid), text(view.currentTheme().text), font(view.font()),
      xLabel(view.xAxis->label()), yLabel(view.yAxis->label()), legendShown(view.legend->visible()),
      legendRect(view.legend->outerRect()), maxShown(view.levelScale().peakMax) {
    const QVector<double> xs = view.xAxis->tickVector();
    const QVector<QString> xl = view.xAxis->tickVectorLabels();
    // value(i) gives an empty label when there are fewer labels than ticks.
    for (int i = 0; i < xs.size(); ++i)
        xTicks.append({view.xAxis->coordToPixel(xs[i]), xl.value(i)});
    const QVector<double> ys = view.yAxis->tickVector();
    const QVector<QString> yl = view.yAxis->tickVectorLabels();
    for (int i = 0; i < ys.size(); ++i)
        yTicks.append({view.yAxis->coordToPixel(ys[i]), yl.value(i)});
    for (int i = 0; i < SpectrumView::kTraceCount; ++i) {
        const QCPGraph* g = view.traceGraph(i);
        curves[i] = {strokePen(g->pen()), g->antialiased(), g->visible()};
    }
    for (int i = 0; i < view.legend->itemCount(); ++i) {
        if (auto* item = qobject_cast<QCPPlottableLegendItem*>(view.legend->item(i)))
            legendItems.append({strokePen(item->plottable()->pen()), item->plottable()->name()});
    }
}

double ReplotFloor::xPixel(double hz) const {
    return plot.left() + (hz - xLower) / (xUpper - xLower) * plot.width();
}

// QRect::bottom() is top + height - 1, so the added 1 gives the true lower edge: yLower lands
// there and yUpper at plot.top().
double ReplotFloor::yPixel(double level) const {
    return plot.bottom() + 1 - (level - yLower) / (yUpper - yLower) * plot.height();
}

QPolygonF ReplotFloor::pixels(const Trace& t, QPointF* highest) const {
    const int n = int(t.levels.size());
    // The spline needs at least three pixels per sample. In a plot 900 wide, 300 samples qualify
    // and make 299 * 8 + 1 = 2393 points, which is dense again; 301 samples are joined by straight
    // lines.
    const bool curve = spline && n > 3 && plot.width() >= 3 * n;
    const int count = curve ? (n - 1) * kSplineSteps + 1 : n;
    const bool dense = count > plot.width();

    QPolygonF line;
    line.reserve(dense ? 2 * plot.width() + 4 : count);
    double best = -std::numeric_limits<double>::infinity();
    int column = std::numeric_limits<int>::min();
    double lo = 0, hi = 0;
    // Emits the finished column as two points inside it, smallest y first. The starting value of
    // column means there is nothing to emit yet.
    auto flush = [&] {
        if (column != std::numeric_limits<int>::min()) {
            line.append({column + 0.25, lo});
            line.append({column + 0.75, hi});
        }
    };
    // A linear grid maps point indices to pixels by one step; others go through the grid.
    const bool linear = !t.isLogarithmic();
    // The index may be fractional between samples: with x0 = 50 and xStep = 2, index 3.5 lands on
    // 57.
    const double x0 = xPixel(t.frequencyAt(0));
    const double xStep = xPixel(t.frequencyAt(1)) - x0;
    auto add = [&](double index, double level) {
        const double hz = linear ? 0 : t.frequencyAt(index);
        const double x = linear ? x0 + index * xStep : xPixel(hz);
        const double y = yPixel(level);
        // Compares levels before any column merging, so the peak keeps its exact frequency. On
        // equal levels the first one stays.
        if (level > best) {
            best = level;
            *highest = QPointF(linear ? t.frequencyAt(index) : hz, level);
        }
        if (!dense) {
            line.append({x, y});
            return;
        }
        // Points at x 12.1, 12.6 and 13.2 with y 40, 30 and 50: the third opens column 13 and
        // emits (12.25, 30) and (12.75, 40).
        const int c = int(std::floor(x));
        if (c != column) {
            flush();
            column = c;
            lo = hi = y;
        } else {
            lo = std::min(lo, y);
            hi = std::max(hi, y);
        }
    };

    if (curve) {
        // Past either end the outermost sample is repeated, so the first and last intervals also
        // have four neighbours.
        auto at = [&](int k) { return t.levels[std::clamp(k, 0, n - 1)]; };
        for (int k = 1; k < n; ++k) {
            const double p0 = at(k - 2), p1 = at(k - 1), p2 = at(k), p3 = at(k + 1);
            for (int j = 0; j < kSplineSteps; ++j) {
                const double s = double(j) / kSplineSteps;
                // Catmull-Rom cubic between p1 and p2. At s = 0 it equals p1, so the curve passes
                // through the samples; s never reaches 1, which is why the last sample is added
                // after the loop.
                add(k - 1 + s,
                    0.5 * (2 * p1 + (p2 - p0) * s + (2 * p0 - 5 * p1 + 4 * p2 - p3) * s * s +
                           (3 * p1 - p0 - 3 * p2 + p3) * s * s * s));
            }
        }
        add(n - 1, t.levels[n - 1]);
    } else {
        for (int k = 0; k < n; ++k)
            add(k, t.levels[k]);
    }
    // The last column is still held in lo and hi, as no later point has pushed it out.
    if (dense)
        flush();
    return line;
}

void ReplotFloor::paint(const Trace (&traces)[SpectrumView::kTraceCount]) {
    // The image is reused between calls, so this also wipes the previous frame.
    canvas.fill(background);
    QPainter p(&canvas);
    p.setFont(font);

    p.setPen(QPen(grid, 1, Qt::DashLine));
    for (const Tick& t : xTicks)
        p.drawLine(QLineF(t.pixel, plot.top(), t.pixel, plot.bottom()));
    for (const Tick& t : yTicks)
        p.drawLine(QLineF(plot.left(), t.pixel, plot.right(), t.pixel));

    // Keeps trace parts beyond the axis ranges off the margins. It must be lifted before
    // paintAxes, whose labels lie outside the plot.
    p.setClipRect(plot);
    QPointF highest;
    // Memories first, the live trace on top.
    for (int i = SpectrumView::kTraceCount - 1; i >= 0; --i) {
        if (!curves[i].visible)
            continue;
        QPointF top;
        const QPolygonF line = pixels(traces[i], &top);
        if (i == 0)
            highest = top;
        p.setRenderHint(QPainter::Antialiasing, curves[i].antialiased);
        p.setPen(curves[i].pen);
        drawLine(p, line, curves[i].antialiased);
    }
    p.setRenderHint(QPainter::Antialiasing, true);
    // highest is filled only when trace 0 is drawn, hence the visibility test. It holds frequency
    // and level, so it is mapped to pixels here.
    if (maxShown && curves[0].visible)
        paintMaxMarker(p, QPointF(xPixel(highest.x()), yPixel(highest.y())), highest.x(),
                       highest.y());
    p.setClipping(false);
    p.setRenderHint(QPainter::Antialiasing, false);
    paintAxes(p);
    if (legendShown)
        paintLegend(p);
}

void ReplotFloor::paintAxes(QPainter& p) const {
    const QFontMetrics fm(font);
    p.setPen(QPen(text, 0));
    p.drawLine(plot.bottomLeft(), plot.bottomRight());
    p.drawLine(plot.bottomLeft(), plot.topLeft());
    for (const Tick& t : xTicks) {
        p.drawLine(QLineF(t.pixel, plot.bottom(), t.pixel, plot.bottom() - 5));
        p.drawText(
            QPointF(t.pixel - fm.horizontalAdvance(t.label) / 2.0, plot.bottom() + 6 + fm.ascent()),
            t.label);
    }
    for (const Tick& t : yTicks) {
        p.drawLine(QLineF(plot.left(), t.pixel, plot.left() + 5, t.pixel));
        p.drawText(
            QPointF(plot.left() - 6 - fm.horizontalAdvance(t.label), t.pixel + fm.ascent() / 2.0),
            t.label);
    }
    p.drawText(QRect(plot.left(), plot.bottom() + 8 + fm.height(), plot.width(), fm.height()),
               Qt::AlignCenter, xLabel);
    // After the turn, local x runs up the screen and local y to the right, so the label fills the
    // leftmost fm.height() pixels, centred on the plot's height. restore() undoes the turn for
    // later drawing.
    p.save();
    p.translate(fm.height(), plot.center().y());
    p.rotate(-90);
    p.drawText(QRect(-plot.height() / 2, -fm.height(), plot.height(), fm.height()), Qt::AlignCenter,
               yLabel);
    p.restore();
}

void ReplotFloor::paintLegend(QPainter& p) const {
    const QFontMetrics fm(font);
    QColor fill = background;
    fill.setAlpha(200);
    p.setPen(grid);
    p.setBrush(fill);
    p.drawRect(legendRect);
    // Rows start 5 pixels below the frame and advance by the font height plus 4.
    int y = legendRect.top() + 5;
    for (const LegendItem& c : legendItems) {
        const int middle = y + fm.height() / 2;
        p.setPen(c.pen);
        p.drawLine(legendRect.left() + 7, middle, legendRect.left() + 39, middle);
        p.setPen(text);
        p.drawText(QPointF(legendRect.left() + 46, y + fm.ascent()), c.name);
        y += fm.height() + 4;
    }
}

void ReplotFloor::paintMaxMarker(QPainter& p, QPointF at, double hz, double level) const {
    // A triangle standing on its tip, which touches the peak.
    const QPointF glyph[3] = {at, at + QPointF(-6, -11), at + QPointF(6, -11)};
    p.setPen(QPen(curves[0].pen.color(), 1.2));
    p.setBrush(Qt::NoBrush);
    p.drawPolygon(glyph, 3);
    // 433920000 Hz at -42.37 reads "max 433.920 MHz -42.4 dBm".
    const QString label =
        QStringLiteral("max %1 MHz %2 dBm").arg(hz / 1e6, 0, 'f', 3).arg(level, 0, 'f', 1);
    const QFontMetrics fm(font);
    // The tag's lower edge is at at.y() - 13, two pixels above the triangle's top; the 6 extra
    // pixels of width are side padding.
    const QRectF tag(at.x() - fm.horizontalAdvance(label) / 2.0 - 3, at.y() - 13 - fm.height() - 2,
                     fm.horizontalAdvance(label) + 6, fm.height() + 2);
    QColor fill = background;
    fill.setAlpha(170);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRect(tag);
    p.setPen(curves[0].pen.color());
    p.drawText(tag, Qt::AlignCenter, label);
}
