/*
 * Plots battery voltage over time and offers buttons to clear the data or save the plot as an
 * image. Each reading ends up in addReadingAt, which appends it to graph 0, refits both axes to
 * all stored points and rewrites the readout. The samples live in that graph alone, so clear and
 * sampleCount work on it directly. The constructor must add the graph before it calls setTheme,
 * which sets the graph's pen. Redraws are queued, so readings in quick succession can share one
 * repaint.
 */
#include "panels/battery_window.h"

#include "core/app_settings.h"
#include "core/image_file.h"
#include "i18n/retranslate.h"
#include "panels/battery_window_form.h"
#include "panels/minute_ticker.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <qcustomplot.h>

#include <algorithm>

namespace {

constexpr double kLowVolts = 3.0;
constexpr double kHighVolts = 4.3;
constexpr double kMarginVolts = 0.05;
constexpr double kMinSpanSeconds = 600;

void styleAxis(QCPAxis* axis, const Theme& theme) {
    const QPen pen(theme.text, 1, Qt::SolidLine);
    axis->setBasePen(pen);
    axis->setTickPen(pen);
    axis->setSubTickPen(QPen(Qt::NoPen));
    axis->setTickLabelColor(theme.text);
    axis->setLabelColor(theme.text);
    axis->grid()->setPen(QPen(theme.grid, 1, Qt::DashLine));
}

} // namespace

BatteryWindow::BatteryWindow(QWidget* parent)
    : QWidget(parent, Qt::Window), ui(std::make_unique<BatteryWindowUi>()) {
    ui->setupUi(this);
    QCustomPlot* plot = ui->batteryPlot;
    QCPGraph* graph = plot->addGraph(plot->xAxis, plot->yAxis);
    graph->setLineStyle(QCPGraph::lsLine);
    // The discs make a single reading visible, where a line would need two points.
    graph->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssDisc, 3));

    auto ticker = QSharedPointer<MinuteTicker>::create();
    ticker->setDateTimeFormat(QStringLiteral("hh:mm"));
    ticker->setDateTimeSpec(Qt::LocalTime);
    plot->xAxis->setTicker(ticker);
    // Plot texts are drawn, not re-texted: English, like the spectrum's axes.
    plot->xAxis->setLabel(QCoreApplication::translate("BatteryWindow", "Time"));
    plot->yAxis->setLabel(QCoreApplication::translate("BatteryWindow", "Battery (V)"));
    plot->yAxis->setRange(kLowVolts, kHighVolts);
    // The time axis counts seconds since the epoch, hence the division of the milliseconds.
    const double now = double(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
    plot->xAxis->setRange(now, now + kMinSpanSeconds);
    // An empty set turns off dragging and zooming, so the ranges change only through code.
    plot->setInteractions(QCP::Interactions());
    setTheme(Theme());

    connect(ui->clearBatteryButton, &QPushButton::clicked, this, &BatteryWindow::clear);
    connect(ui->saveBatteryButton, &QPushButton::clicked, this, &BatteryWindow::saveImage);
}

// The unique_ptr needs the complete BatteryWindowUi type to delete it, so the destructor is
// defined here, where the form header is included.
BatteryWindow::~BatteryWindow() = default;

void BatteryWindow::addReading(int mV) {
    addReadingAt(mV, double(QDateTime::currentMSecsSinceEpoch()) / 1000.0);
}

void BatteryWindow::addReadingAt(int mV, double seconds) {
    const double volts = mV / 1000.0;
    QCustomPlot* plot = ui->batteryPlot;
    QCPGraph* graph = plot->graph(0);
    // From here on the graph holds at least one point, so both ranges exist and `found` needs no
    // test.
    graph->addData(seconds, volts);

    bool found = false;
    const QCPRange values = graph->data()->valueRange(found);
    const QCPRange keys = graph->data()->keyRange(found);
    // The axis always covers 3.0 to 4.3 V and only widens: a lowest reading of 2.98 V moves the
    // lower end to 2.93 V.
    plot->yAxis->setRange(std::min(values.lower - kMarginVolts, kLowVolts),
                          std::max(values.upper + kMarginVolts, kHighVolts));
    // The axis spans at least ten minutes: keys from 1000 to 1200 show 1000 to 1600, and keys from
    // 1000 to 1900 show exactly that.
    plot->xAxis->setRange(keys.lower, std::max(keys.upper, keys.lower + kMinSpanSeconds));
    ui->batteryReadout->setText(QStringLiteral("%1 V   (min %2 V, max %3 V, %4 readings)")
                                    .arg(volts, 0, 'f', 3)
                                    .arg(values.lower, 0, 'f', 3)
                                    .arg(values.upper, 0, 'f', 3)
                                    .arg(graph->dataCount()));
    plot->replot(QCustomPlot::rpQueuedReplot);
}

void BatteryWindow::clear() {
    ui->batteryPlot->graph(0)->data()->clear();
    // setRuntimeText keeps "Cleared" as the English source, so a language change can translate it
    // while it is on show. The axes keep their ranges until the next reading.
    setRuntimeText(ui->batteryReadout, QStringLiteral("Cleared"));
    ui->batteryPlot->replot(QCustomPlot::rpQueuedReplot);
}

void BatteryWindow::saveImage() {
    QString filter;
    QString path = QFileDialog::getSaveFileName(
        this, QStringLiteral("Save image"), QStringLiteral("Brelix battery.png"),
        QStringLiteral("PNG (*.png);;JPEG (*.jpg)"), &filter);
    if (path.isEmpty())
        return;
    // A typed name without suffix takes the suffix of the chosen filter.
    if (QFileInfo(path).suffix().isEmpty())
        path += filter.startsWith(QLatin1String("JPEG")) ? QStringLiteral(".jpg")
                                                         : QStringLiteral(".png");
    QString error;
    // grab() renders the plot widget at its present size, so the window size decides the size of
    // the image.
    if (!saveImageFile(path, ui->batteryPlot->grab().toImage(), error))
        QMessageBox::warning(this, QStringLiteral("Save image"),
                             QStringLiteral("Cannot save %1: %2").arg(path, error));
}

int BatteryWindow::sampleCount() const {
    return ui->batteryPlot->graph(0)->dataCount();
}

void BatteryWindow::setTheme(const Theme& theme) {
    QCustomPlot* plot = ui->batteryPlot;
    plot->setBackground(QBrush(theme.background));
    styleAxis(plot->xAxis, theme);
    styleAxis(plot->yAxis, theme);
    // A line width outside the limits is brought to the nearest one instead of being refused.
    const int width = std::clamp(theme.lineWidth, kMinLineWidth, kMaxLineWidth);
    plot->graph(0)->setPen(QPen(theme.live, width, Qt::SolidLine));
    plot->replot(QCustomPlot::rpQueuedReplot);
}
