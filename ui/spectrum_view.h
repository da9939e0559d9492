#pragma once

#include "core/app_settings.h"
#include "core/trace_math.h"
#include "core/value_records.h"
#include "ui/marker_canvas.h"
#include "ui/marker_label.h"
#include "ui/marker_paint_cache.h"

#include <qcustomplot.h>

#include <QFont>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QString>

class MarkerOverlay;
class QAction;

// The spectrum plot: the live trace and memories M1..M3 against frequency, the level axis in
// the chosen unit, and the markers. It never changes sweep settings or markers itself: it
// emits requests, and the main window answers with setFrequencyRange and setMarkers.
class SpectrumView : public QCustomPlot {
    Q_OBJECT
public:
    enum RangeOp : int { SetStartStop = 0, SetStart = 1, SetStop = 2, SetCentre = 3, Zoom = 4 };
    Q_ENUM(RangeOp)

    // Where a widget position lies: in the plot, in the frequency band below it (thirds: drag
    // the start, pan, drag the stop) or in the level band left of it (thirds: drag the top,
    // pan, drag the bottom).
    enum class HitZone : int {
        None = 0,
        Plot = 1,
        FrequencyStart = 2,
        FrequencyPan = 3,
        FrequencyStop = 4,
        LevelTop = 5,
        LevelPan = 6,
        LevelBottom = 7,
    };
    Q_ENUM(HitZone)
    static bool isFrequencyBand(HitZone z) {
        return z >= HitZone::FrequencyStart && z <= HitZone::FrequencyStop;
    }
    static bool isLevelBand(HitZone z) { return z >= HitZone::LevelTop; }

    static constexpr int kTraceCount = 4; // live, M1, M2, M3

    explicit SpectrumView(QWidget* parent = nullptr);
    ~SpectrumView() override;

    // Traces and the frequency axis.
    void setTrace(int i, const Trace& t);
    void updateTrace(int i);
    void setTraceVisible(int i, bool on);
    void setFrequencyRange(bool log, double startHz, double stopHz);
    void setTheme(const Theme& t);
    void setExtGain(double db);
    void setNormalized(bool on);
    ViewSettings levelScale() const;
    QImage renderImage(const QString& caption);

    // Level scale and units.
    void setUnit(LevelUnit unit);
    void setLevelScale(const ViewSettings& v);
    double levelToAxis(double stored) const;
    double axisToLevel(double axis) const;
    double dbmToAxis(double level) const;
    QString formatLevel(double level) const;
    void storeAxisRange();
    void askLevelLimit(bool top);

    // Hover readout and mouse ranging.
    HitZone hitZone(double x, double y) const;
    void updateHover(double x);
    void clearHover();
    QString hoverText() const;
    // Widget position of a place in axis coordinates: "xaxis" in the frequency band, "yaxis"
    // in the level band, anything else in the plot.
    QPointF mapToPixel(const QString& name, double a, double b) const;

    // Context menu entries for a widget position, every action a child of parent.
    QList<QAction*> buildContextMenu(QPointF pos, QObject* parent);

    // Markers.
    void setMarkers(const QList<MarkerLabel>& list);
    QList<MarkerLabelBox> markerLabels() const;
    void drawMarkers(QCPPainter* painter);
    int markerAt(double x) const;
    QRect readoutRect() const;
    // Whether the readout box of the markers shows; their readout lines are wanted only then.
    // A change of it is told by viewChanged.
    bool readoutShown() const { return view.markerText && view.showMarkers; }
    bool overlapsMarkerText(const QRectF& r) const;
    bool hoverCoversMarkers() const;
    // The refined maximum or minimum of the live trace; NaN, NaN while it is hidden.
    PeakPoint liveExtremum(bool max) const;

    // State for the main window and its test host.
    const Theme& currentTheme() const { return theme; }
    bool isNormalized() const { return normalized; }
    bool isLogAxis() const { return logAxis; }
    double extGain() const { return extGainDb; }
    const Trace& trace(int i) const { return traces[i]; }
    QCPGraph* traceGraph(int i) const { return graphs[i]; }
    QCPItemStraightLine* hoverMarkerLine() const { return hoverLine; }
    QCPItemText* hoverReadout() const { return hoverBox; }
    const QList<MarkerLabel>& markerList() const { return markers; }

public slots:
    void autoScale();
    void autoScaleNow();

signals:
    void rangeRequested(SpectrumView::RangeOp op, double a, double b);
    void viewChanged();
    void saveImageRequested();
    void copyImageRequested();
    void stopRequested();
    void markerAddRequested(double hz);
    void markerRemoveRequested(int i);
    void markerMoveRequested(int i, double hz);
    void markerSelectRequested(int i);
    void markerDeltaRequested(int i);
    void markerStepRequested(int points);
    void markerPeakRequested();

private slots:
    void placeHoverText();

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    MarkerOverlay* addMarkerLayer();
    bool showFlag(int i) const;
    void updateLegend();
    void dragAxis(QPointF p);
    void finishAxisDrag();
    // A checkable menu entry bound to one flag of the view settings.
    QAction* addViewSwitch(QList<QAction*>& list, QObject* parent, const QString& text,
                           bool ViewSettings::*flag);
    // Spacing of the live grid at its point nearest hz, 0 with fewer than two points.
    double liveSpacingAt(double hz) const;

    Theme theme;
    ViewSettings view;
    bool normalized = false;
    bool logAxis = false;
    double extGainDb = 0;
    Trace traces[kTraceCount];
    QCPGraph* graphs[kTraceCount] = {};
    QCPItemStraightLine* hoverLine = nullptr;
    QCPItemText* hoverBox = nullptr;
    HitZone dragZone = HitZone::None; // the band being dragged
    QPointF dragStart;
    QCPRange dragXRange{0, 0};
    QCPRange dragYRange{0, 0};
    QList<MarkerLabel> markers;
    // Prepared once for the layout and the paint of every frame.
    mutable MarkerPaintCache markerPaint;
    MarkerCanvas markerCanvas;
    mutable int readoutWidth = -1; // widest readout line in readoutFont, -1 until measured
    mutable QFont readoutFont;
    int dragMarker = -1;
    MarkerOverlay* overlay = nullptr;
};
