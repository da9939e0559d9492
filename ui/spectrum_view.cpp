/*
 * Keeps the traces and view settings and turns them into what QCustomPlot draws. The stored levels
 * stay as they were given; updateTrace converts them to the axis unit and rebuilds one graph, so a
 * change of unit, normalization or spline needs no new data. autoScale then sets the level axis
 * from the stored limits and the visible traces, and storeAxisRange writes the resulting limits
 * back to the settings. setUnit runs this whole chain and is where the setters for gain,
 * normalization and level scale end. Painting is queued, so several changes in a row can share one
 * repaint.
 */
#include "ui/spectrum_view.h"

#include "core/level_units.h"
#include "ui/level_scale.h"
#include "ui/marker_overlay.h"
#include "ui/si_ticker.h"
#include "ui/trace_graph.h"

#include <QFontMetrics>
#include <QInputDialog>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr int kSplineSteps = 8;

const char* const kGraphNames[SpectrumView::kTraceCount] = {"Live", "M1", "M2", "M3"};

// The view setting that shows each trace.
constexpr bool ViewSettings::*kShowFlags[SpectrumView::kTraceCount] = {
    &ViewSettings::showLive, &ViewSettings::showM1, &ViewSettings::showM2, &ViewSettings::showM3};

// Catmull-Rom point between p1 (t = 0) and p2 (t = 1).
double catmullRom(double p0, double p1, double p2, double p3, double t) {
    // The curve passes through the measured points: the terms leave p1 at t = 0 and p2 at t = 1.
    // Between them it can overshoot: 0, 1, 1, 0 gives 1.125 at t = 0.5.
    return 0.5 * (2 * p1 + (p2 - p0) * t + (2 * p0 - 5 * p1 + 4 * p2 - p3) * t * t +
                  (3 * p1 - p0 - 3 * p2 + p3) * t * t * t);
}

QColor withAlpha(QColor c, int alpha) {
    c.setAlpha(alpha);
    return c;
}

} // namespace

SpectrumView::SpectrumView(QWidget* parent) : QCustomPlot(parent) {
    xAxis->setTicker(QSharedPointer<SiTicker>::create());
    xAxis->setLabel(tr("Frequency (Hz)"));

    // Created last, the live graph is drawn above the memories.
    for (int i = kTraceCount - 1; i >= 0; --i) {
        // The graph registers itself with the plot of its axes, which owns and deletes it; the
        // array just keeps pointers by trace index.
        graphs[i] = new TraceGraph(xAxis, yAxis);
        graphs[i]->setName(QString::fromLatin1(kGraphNames[i]));
    }

    hoverLine = new QCPItemStraightLine(this);
    hoverLine->setVisible(false);
    hoverBox = new QCPItemText(this);
    // Coordinates are fractions of the axis rectangle, so the box stays near the top left corner
    // whatever the zoom.
    hoverBox->position->setType(QCPItemPosition::ptAxisRectRatio);
    hoverBox->position->setCoords(0.01, 0.01);
    hoverBox->setPositionAlignment(Qt::AlignLeft | Qt::AlignTop);
    hoverBox->setPadding(QMargins(6, 3, 6, 3));
    hoverBox->setVisible(false);
    connect(this, &QCustomPlot::afterLayout, this, &SpectrumView::placeHoverText);

    legend->setVisible(false);
    overlay = addMarkerLayer();

    // Items always antialias; each graph antialiases by its own flag, which updateTrace clears
    // for traces denser than the plot's pixel columns (see there).
    setAntialiasedElements(QCP::aeItems);
    setNotAntialiasedElements(QCP::aeAxes | QCP::aeGrid);
    // On screen QCustomPlot's own graph drawing goes line by line, not as one polyline, as
    // TraceGraph does (and is checked against).
    setPlottingHint(QCP::phFastPolylines, true);
    // Nothing is drawn on the overlay layer: one paint buffer to clear and show is enough.
    layer(QStringLiteral("overlay"))->setMode(QCPLayer::lmLogical);
    setMouseTracking(true);

    // These calls reach the graphs and hover items through their pointers, so they must follow the
    // creation of those objects.
    setTheme(Theme());
    view = ViewSettings();
    setUnit(LevelUnit::Dbm);
    setFrequencyRange(false, 0, 350e6);
}

SpectrumView::~SpectrumView() = default;

bool SpectrumView::showFlag(int i) const {
    // The bounds are tested first, so a bad index gives false and does not reach the table.
    return i >= 0 && i < kTraceCount && view.*kShowFlags[i];
}

void SpectrumView::setTrace(int i, const Trace& t) {
    if (i < 0 || i >= kTraceCount)
        return;
    traces[i] = t;
    updateTrace(i);
    if (view.autoMin || view.autoMax)
        autoScale();
    replot(rpQueuedReplot);
}

// Rebuilds the graph from the stored trace and the current settings. It does not repaint; the
// callers do that afterwards, directly or through autoScale.
void SpectrumView::updateTrace(int i) {
    if (i < 0 || i >= kTraceCount)
        return;
    const Trace& t = traces[i];
    const int n = int(t.levels.size());
    const LevelUnit unit = view.unit;

    QVector<double> levels(n);
    for (int k = 0; k < n; ++k)
        levels[k] = convertLevel(unit, normalized, t.levels[k]);

    // A spline is drawn only with at least four points and three pixels of plot width per point:
    // 200 points need 600 pixels.
    const bool spline = view.spline && n > 3 && axisRect()->width() >= 3 * n;
    QVector<double> keys;
    QVector<double> values;
    if (spline) {
        keys.reserve((n - 1) * kSplineSteps + 1);
        values.reserve((n - 1) * kSplineSteps + 1);
        // The first and last segments lack an outer neighbour, so the end level is used twice.
        auto at = [&](int k) { return levels[std::clamp(k, 0, n - 1)]; };
        for (int k = 1; k < n; ++k) {
            const double p0 = at(k - 2), p1 = at(k - 1), p2 = at(k), p3 = at(k + 1);
            // Each segment adds its left point and seven points between, and the last measured
            // point follows after the loop: 5 points give 4 * 8 + 1 = 33. The fractional index
            // places the keys on the trace's own frequency grid.
            for (int j = 0; j < kSplineSteps; ++j) {
                const double s = double(j) / kSplineSteps;
                keys.append(t.frequencyAt(k - 1 + s));
                values.append(catmullRom(p0, p1, p2, p3, s));
            }
        }
        keys.append(t.frequencyAt(n - 1));
        values.append(levels[n - 1]);
    } else {
        keys.resize(n);
        for (int k = 0; k < n; ++k)
            keys[k] = t.frequencyAt(k);
        values = levels;
    }

    // A grid that yields no finite frequency for a point (a hand-edited file) drops it.
    if (!std::all_of(keys.cbegin(), keys.cend(), [](double k) { return std::isfinite(k); })) {
        int kept = 0;
        // Compacts in place: kept does not overtake k, so no unread entry is overwritten, and keys
        // and values stay paired.
        for (int k = 0; k < keys.size(); ++k) {
            if (std::isfinite(keys[k])) {
                keys[kept] = keys[k];
                values[kept] = values[k];
                ++kept;
            }
        }
        keys.resize(kept);
        values.resize(kept);
    }
    // QCustomPlot searches its data by key and needs it in order. Telling it the data is sorted
    // skips its own sort, so the flag must be true only when that holds.
    const bool sorted = std::is_sorted(keys.cbegin(), keys.cend());
    graphs[i]->setData(keys, values, sorted);

    // A trace with more points than the plot has pixel columns fills every column anyway;
    // drawing it antialiased costs several times as much and shows no difference.
    graphs[i]->setAntialiased(n <= axisRect()->width());
    // An empty trace is hidden even when its flag is on. The legend and autoScale go by this
    // visibility, so it must be set before either runs.
    graphs[i]->setVisible(showFlag(i) && n > 0);
    graphs[i]->setScatterStyle(view.points ? QCPScatterStyle(QCPScatterStyle::ssDisc, 4)
                                           : QCPScatterStyle(QCPScatterStyle::ssNone));
    // The discs fall on the measured points, every eighth point of a spline.
    graphs[i]->setScatterSkip(spline ? kSplineSteps - 1 : 0);
    updateLegend();
}

void SpectrumView::updateLegend() {
    int shown = 0;
    for (QCPGraph* g : graphs) {
        if (g->visible()) {
            ++shown;
            if (!legend->hasItemWithPlottable(g))
                g->addToLegend();
        } else {
            g->removeFromLegend();
        }
    }
    // The legend appears only when two or more traces need telling apart.
    legend->setVisible(shown > 1);
}

void SpectrumView::setTraceVisible(int i, bool on) {
    if (i < 0 || i >= kTraceCount)
        return;
    view.*kShowFlags[i] = on;
    updateTrace(i);
    // Hidden traces do not count for the automatic limits, so switching one can move the axis.
    // This also queues the repaint.
    autoScale();
}

void SpectrumView::setFrequencyRange(bool log, double startHz, double stopHz) {
    // A drag of the frequency band owns the axis until it ends.
    if (isFrequencyBand(dragZone))
        return;
    // A logarithmic axis cannot start at zero or below; such a request gets a linear axis, and
    // logAxis records the scale really in use.
    const bool wantLog = log && startHz > 0;
    if (wantLog != logAxis) {
        logAxis = wantLog;
        if (wantLog)
            xAxis->setTicker(QSharedPointer<LogSiTicker>::create());
        else
            xAxis->setTicker(QSharedPointer<SiTicker>::create());
        xAxis->setScaleType(wantLog ? QCPAxis::stLogarithmic : QCPAxis::stLinear);
    }
    // The range is set after the scale type, because switching to a logarithmic scale can alter
    // the range the axis holds.
    xAxis->setRange(startHz, stopHz);
    for (int i = 0; i < kTraceCount; ++i)
        updateTrace(i);
    replot(rpQueuedReplot);
}

void SpectrumView::setTheme(const Theme& t) {
    theme = t;

    QFont f = font();
    f.setPointSize(std::clamp(t.fontPt, 6, 20));
    setFont(f);
    legend->setFont(f);
    hoverBox->setFont(f);

    setBackground(QBrush(t.background));
    for (QCPAxis* axis : {xAxis, yAxis}) {
        axis->setBasePen(QPen(t.text));
        axis->setTickPen(QPen(t.text));
        axis->setSubTickPen(QPen(Qt::NoPen));
        axis->setTickLabelColor(t.text);
        axis->setLabelColor(t.text);
        axis->setTickLabelFont(f);
        axis->setLabelFont(f);
        axis->grid()->setPen(QPen(t.grid, 1, Qt::DashLine));
    }

    // The settings file is untrusted: keep the pen within what the settings dialog offers and
    // a little beyond, so an absurd width cannot stall painting.
    const int width = std::clamp(t.lineWidth, 1, 10);
    // The order must match the trace indices: live first, then M1 to M3.
    const QColor colours[kTraceCount] = {t.live, t.m1, t.m2, t.m3};
    for (int i = 0; i < kTraceCount; ++i)
        graphs[i]->setPen(QPen(colours[i], width, Qt::SolidLine));

    hoverLine->setPen(QPen(t.text, 1, Qt::DotLine));
    hoverBox->setColor(t.text);
    hoverBox->setBrush(QBrush(withAlpha(t.background, 200)));

    legend->setBrush(QBrush(withAlpha(t.background, 200)));
    legend->setTextColor(t.text);
    legend->setBorderPen(QPen(t.grid));

    replot(rpQueuedReplot);
}

void SpectrumView::setExtGain(double db) {
    // A non-finite gain is never shown; the session keeps the value it held.
    if (!std::isfinite(db) || db == extGainDb)
        return;
    // The gain goes into the axis label; the levels are converted without it.
    extGainDb = db;
    setUnit(view.unit);
}

void SpectrumView::setNormalized(bool on) {
    normalized = on;
    setUnit(view.unit);
}

ViewSettings SpectrumView::levelScale() const {
    return view;
}

// Draws the plot at its current size without the hover readout, whose visibility is put back
// afterwards. A caption adds a strip on top: with a font height of 14, an 800 by 600 plot gives an
// image of 800 by 624. An empty caption adds none.
QImage SpectrumView::renderImage(const QString& caption) {
    const bool lineShown = hoverLine->visible();
    const bool boxShown = hoverBox->visible();
    hoverLine->setVisible(false);
    hoverBox->setVisible(false);
    const QPixmap pixmap = toPixmap(std::max(width(), 1), std::max(height(), 1), 1.0);
    hoverLine->setVisible(lineShown);
    hoverBox->setVisible(boxShown);

    if (caption.isEmpty())
        return pixmap.toImage();

    const int h = QFontMetrics(font()).height() + 10;
    QImage image(pixmap.width(), pixmap.height() + h, QImage::Format_RGB32);
    image.fill(theme.background);
    QPainter painter(&image);
    painter.setFont(font());
    painter.setPen(theme.text);
    painter.drawText(QRect(8, 0, image.width() - 16, h), Qt::AlignLeft | Qt::AlignVCenter, caption);
    painter.drawPixmap(0, h, pixmap);
    painter.end();
    return image;
}

// Level scale and units.

void SpectrumView::setUnit(LevelUnit unit) {
    // The unit that levelUnitAt returns is the one used from here on, not the argument.
    view.unit = levelUnitAt(int(unit));
    const LevelUnit u = view.unit;

    if (u == LevelUnit::Watt || u == LevelUnit::Volt) { // W and V carry SI prefixes
        yAxis->setTicker(QSharedPointer<SiTicker>::create());
    } else {
        auto ticker = QSharedPointer<QCPAxisTicker>::create();
        ticker->setTickCount(isLogUnit(u) ? 10 : 5);
        yAxis->setTicker(ticker);
    }
    yAxis->setLabel(levelAxisLabel(view.unit, normalized, extGainDb));

    for (int i = 0; i < kTraceCount; ++i)
        updateTrace(i);
    // The axis range still holds numbers of the former unit, so this must run even with both
    // automatic flags off: it converts the stored limits to the new one.
    autoScale();
}

void SpectrumView::setLevelScale(const ViewSettings& v) {
    // The settings are replaced as a whole first, since setUnit reads their flags and limits.
    view = v;
    setUnit(v.unit);
}

double SpectrumView::levelToAxis(double stored) const {
    return levelLimitToAxis(view.unit, normalized, stored);
}

double SpectrumView::axisToLevel(double axis) const {
    return axisToLevelLimit(view.unit, normalized, axis);
}

// Converts levels of a trace; axis limits go through levelToAxis and axisToLevel instead.
double SpectrumView::dbmToAxis(double level) const {
    return convertLevel(view.unit, normalized, level);
}

QString SpectrumView::formatLevel(double level) const {
    // The leading colons are needed because the member's name hides the free function.
    return ::formatLevel(view.unit, normalized, level);
}

void SpectrumView::autoScale() {
    const bool isLog = isLogUnit(view.unit);
    // Logarithmic and linear units keep separate limits, so switching between the two kinds does
    // not mix them.
    LevelSpan stored{levelToAxis(isLog ? view.logMin : view.linMin),
                     levelToAxis(isLog ? view.logMax : view.linMax)};

    // Starting from an inverted pair, the first finite level replaces both ends. Without any
    // finite level, fitLevelSpan receives infinity and -infinity.
    double lo = std::numeric_limits<double>::infinity();
    double hi = -lo;
    if (view.autoMin || view.autoMax) {
        for (int i = 0; i < kTraceCount; ++i) {
            if (!graphs[i]->visible())
                continue;
            for (double x : traces[i].levels) {
                const double v = dbmToAxis(x);
                // An infinite level cannot be framed; it is skipped like a missing one.
                if (!std::isfinite(v))
                    continue;
                lo = std::min(lo, v);
                hi = std::max(hi, v);
            }
        }
    }
    const LevelSpan span = fitLevelSpan(isLog, stored, view.autoMin, view.autoMax, lo, hi);
    yAxis->setRange(span.bottom, span.top);
    // Reads the range back from the axis, so the settings hold what it really shows.
    storeAxisRange();
    replot(rpQueuedReplot);
}

void SpectrumView::autoScaleNow() {
    const bool autoMin = view.autoMin;
    const bool autoMax = view.autoMax;
    // autoScale decides by these flags, so both are set for one call and then restored. The fitted
    // limits stay, as autoScale has stored them.
    view.autoMin = true;
    view.autoMax = true;
    autoScale();
    view.autoMin = autoMin;
    view.autoMax = autoMax;
}

void SpectrumView::storeAxisRange() {
    const double bottom = axisToLevel(yAxis->range().lower);
    const double top = axisToLevel(yAxis->range().upper);
    if (isLogUnit(view.unit)) {
        view.logMin = bottom;
        view.logMax = top;
    } else {
        view.linMin = bottom;
        view.linMax = top;
    }
}

void SpectrumView::askLevelLimit(bool top) {
    const bool isLog = isLogUnit(view.unit);
    const QCPRange range = yAxis->range();
    bool ok = false;
    // Linear units get 12 decimals because values in watts or volts can be tiny; one is enough for
    // logarithmic units. Cancelling changes nothing.
    const double value = QInputDialog::getDouble(
        this, top ? tr("Graph top") : tr("Graph bottom"), unitLabel(view.unit, normalized),
        top ? range.upper : range.lower, -1e9, 1e9, isLog ? 1 : 12, &ok, Qt::WindowFlags(), 1);
    if (!ok)
        return;
    if (top) {
        view.autoMax = false;
        yAxis->setRange(range.lower, value);
    } else {
        view.autoMin = false;
        yAxis->setRange(value, range.upper);
    }
    // Stored before the signal, so a listener that calls levelScale gets the new limit.
    storeAxisRange();
    replot(rpQueuedReplot);
    emit viewChanged();
}
