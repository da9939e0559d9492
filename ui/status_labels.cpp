/*
 * Builds the main window's five status-bar labels and returns plain pointers to them; the window
 * is their parent and deletes them.
 */
#include "ui/status_labels.h"

#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>

StatusLabels createStatusLabels(QMainWindow& window) {
    auto label = [&window](const char* name) {
        auto* l = new QLabel(&window);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    StatusLabels s;
    s.step = label("stepLabel");
    window.statusBar()->addPermanentWidget(s.step);
    s.sweeps = label("sweepsLabel");
    s.avgCount = label("avgCountLabel");
    s.avgCount->setToolTip(
        QStringLiteral("Sweeps in the average so far (restart with the button next to Avg)"));
    s.pointsRate = label("pointsRateLabel");
    s.battery = label("batteryLabel");
    // addPermanentWidget lines widgets up in call order, so this list fixes the order after the
    // step label.
    for (QLabel* l : {s.sweeps, s.avgCount, s.pointsRate, s.battery})
        window.statusBar()->addPermanentWidget(l);
    return s;
}
