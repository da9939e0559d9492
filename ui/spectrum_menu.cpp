/*
 * Turns a right click on the plot into a list of actions and runs them as a menu. The click
 * position is converted once to a frequency and a marker index, and the entries hold these values
 * until one is chosen. A chosen entry either changes a flag or limit of the view here and reports
 * it with viewChanged, or emits a request that the owner carries out. The caller's parent object
 * owns the actions; for a real click that is the menu itself.
 */
#include "ui/spectrum_view.h"

#include "core/quantity_text.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPointer>

namespace {

QAction* addSeparator(QList<QAction*>& list, QObject* parent) {
    auto* action = new QAction(parent);
    action->setSeparator(true);
    list.append(action);
    return action;
}

} // namespace

// The pointer to member lets one function serve any bool of the settings. The check mark is read
// when the menu is built; setChecked does not emit triggered, so building the menu changes
// nothing.
QAction* SpectrumView::addViewSwitch(QList<QAction*>& list, QObject* parent, const QString& text,
                                     bool ViewSettings::*flag) {
    auto* action = new QAction(text, parent);
    action->setCheckable(true);
    action->setChecked(view.*flag);
    connect(action, &QAction::triggered, this, [this, flag](bool checked) {
        view.*flag = checked;
        // The flag may be one that updateTrace builds into the graphs, such as spline or points,
        // so the traces are rebuilt before the repaint.
        for (int i = 0; i < kTraceCount; ++i)
            updateTrace(i);
        autoScale(); // also repaints, so marker switches show at once
        emit viewChanged();
    });
    list.append(action);
    return action;
}

QList<QAction*> SpectrumView::buildContextMenu(QPointF pos, QObject* parent) {
    QList<QAction*> list;
    const auto add = [&](const QString& text, auto effect) {
        auto* action = new QAction(text, parent);
        connect(action, &QAction::triggered, this, effect);
        list.append(action);
        return action;
    };

    const double hz = xAxis->pixelToCoord(pos.x());
    // A linear axis rounds by its span, a logarithmic one by the frequency itself: a 350 MHz span
    // passes 350 kHz to niceStep, while 10 MHz on a logarithmic axis passes 10 kHz.
    const double basis = logAxis ? hz : xAxis->range().upper - xAxis->range().lower;
    const double resolution = niceStep(basis / 1000);
    const QString here = formatFrequency(snapToStep(hz, resolution), resolution);
    const int i = markerAt(pos.x());

    if (i < 0) {
        add(QStringLiteral("Add marker here"), [this, hz] { emit markerAddRequested(hz); });
    } else {
        const QString name = markers[i].name;
        add(QStringLiteral("Delete marker ") + name, [this, i] { emit markerRemoveRequested(i); });
        QAction* delta = add(QStringLiteral("Delta marker ") + name,
                             [this, i] { emit markerDeltaRequested(i); });
        delta->setCheckable(true);
        delta->setChecked(name.startsWith(QLatin1Char('D')));
    }
    add(QStringLiteral("Marker to peak"), [this] { emit markerPeakRequested(); });
    addViewSwitch(list, parent, QStringLiteral("Show max marker"), &ViewSettings::peakMax);
    addViewSwitch(list, parent, QStringLiteral("Show min marker"), &ViewSettings::peakMin);
    addViewSwitch(list, parent, QStringLiteral("Marker readout on graph"),
                  &ViewSettings::markerText);
    addViewSwitch(list, parent, QStringLiteral("Show markers"), &ViewSettings::showMarkers);
    addSeparator(list, parent);

    // The entries carry the exact cursor frequency; only their text is rounded.
    add(QStringLiteral("Start here (%1)").arg(here),
        [this, hz] { emit rangeRequested(SetStart, hz, 0); });
    add(QStringLiteral("Center here (%1)").arg(here),
        [this, hz] { emit rangeRequested(SetCentre, hz, 0); });
    add(QStringLiteral("Stop here (%1)").arg(here),
        [this, hz] { emit rangeRequested(SetStop, hz, 0); });
    addSeparator(list, parent);

    // autoScaleNow emits no viewChanged itself, so the entry does; askLevelLimit below emits its
    // own once a value is accepted.
    add(QStringLiteral("Auto scale now"), [this] {
        autoScaleNow();
        emit viewChanged();
    });
    addViewSwitch(list, parent, QStringLiteral("Auto scale top"), &ViewSettings::autoMax);
    addViewSwitch(list, parent, QStringLiteral("Auto scale bottom"), &ViewSettings::autoMin);
    add(QStringLiteral("Set top..."), [this] { askLevelLimit(true); });
    add(QStringLiteral("Set bottom..."), [this] { askLevelLimit(false); });
    addSeparator(list, parent);

    addViewSwitch(list, parent, QStringLiteral("Spline"), &ViewSettings::spline);
    addViewSwitch(list, parent, QStringLiteral("Show points"), &ViewSettings::points);
    addSeparator(list, parent);

    add(QStringLiteral("Save image..."), [this] { emit saveImageRequested(); });
    add(QStringLiteral("Copy image"), [this] { emit copyImageRequested(); });
    return list;
}

void SpectrumView::contextMenuEvent(QContextMenuEvent* e) {
    // An entry may end the view's life while the menu runs; the menu then goes with it.
    QPointer<QMenu> menu = new QMenu(this);
    menu->addActions(buildContextMenu(QPointF(e->pos()), menu));
    menu->exec(e->globalPos());
    // If the view was destroyed during exec, the pointer is null and the delete does nothing.
    delete menu.data();
}
