// Sweep and receiver controls: edits of Session's SweepConfig and their display.
#include "ui/main_window.h"

#include "core/axis_range.h"
#include "core/device_model.h"
#include "core/quantity_text.h"
#include "core/sweep_normalize.h"
#include "ui/main_window_ui.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>

#include <algorithm>

namespace {

constexpr double kMinSpanHz = 10000;
// A log axis has no place for 0 Hz, so without a model the lower bound moves up to this value when
// the sweep is logarithmic.
constexpr double kLogLowestHz = 10000;
constexpr double kNoModelTopHz = 1e11;

// c's start and stop inside the bounds of its input, with the minimum span; without a model
// anything up to 100 GHz.
AxisRange boundedRange(const SweepConfig& c, const DeviceModel* model) {
    const auto [low, high] =
        model ? sweepRangeHz(c, *model)
              : std::pair<double, double>{c.log ? kLogLowestHz : 0, kNoModelTopHz};
    AxisRange r{c.startHz, c.stopHz};
    r.setBounds(low, high, kMinSpanHz);
    return r;
}

// Switches to Hz below 1 kHz: 0.2 becomes "200 Hz", 3 becomes "3 kHz".
QString bandwidthText(double khz) {
    if (khz < 1)
        return QStringLiteral("%1 Hz").arg(khz * 1000, 0, 'g');
    return QStringLiteral("%1 kHz").arg(khz, 0, 'g');
}

} // namespace

// The common path of the sweep edits in this file. The edit works on a copy, Session receives the
// finished record in one call, and the controls are then refilled from Session, so a typed value
// that was bounded is replaced on screen by the one in force.
void MainWindow::applySweepEdit(const std::function<void(SweepConfig&)>& edit) {
    SweepConfig c = session.config();
    edit(c);
    session.setConfig(c);
    showConfig(session.config());
}

// The meaning of a and b depends on op: two frequencies for SetStartStop, a factor and the
// frequency to zoom about for Zoom, and a alone for the other three.
void MainWindow::applyRangeOp(SpectrumView::RangeOp op, double a, double b) {
    const DeviceModel* model = session.analyzerInfo().model;
    applySweepEdit([op, a, b, model](SweepConfig& c) {
        AxisRange r = boundedRange(c, model);
        switch (op) {
        case SpectrumView::SetStartStop:
            r.setRange(a, b);
            break;
        case SpectrumView::SetStart:
            r.setLo(a);
            break;
        case SpectrumView::SetStop:
            r.setHi(a);
            break;
        case SpectrumView::SetCentre:
            if (c.log)
                r.centreOnLog(a);
            else
                r.centreOn(a);
            break;
        case SpectrumView::Zoom:
            if (c.log)
                r.zoom(a, b);
            else
                r.zoomLinear(a, b);
            break;
        }
        double lo = r.lo;
        double hi = r.hi;
        // Rounds the ends to readable numbers. A linear span of 100 MHz asks niceStep for about
        // 100 kHz and uses that step for both ends. On a log axis each end gets a step from its
        // own size: from 10 kHz to 1 GHz, a step taken from the span would be near 1 MHz and wipe
        // out the start.
        if (c.log) {
            lo = snapToStep(lo, niceStep(lo / 1000));
            hi = snapToStep(hi, niceStep(hi / 1000));
        } else {
            const double step = niceStep((hi - lo) / 1000);
            lo = snapToStep(lo, step);
            hi = snapToStep(hi, step);
        }
        // Rounding can push an end past a bound or shorten the span, so the result goes through
        // the bounded range once more.
        r.setRange(lo, hi);
        c.startHz = r.lo;
        c.stopHz = r.hi;
    });
}

void MainWindow::editRange(QLineEdit* edit) {
    const std::optional<double> value = parseFrequency(edit->text(), 1e6);
    // Text that is no frequency changes nothing; the fields are refilled with the values in force.
    if (!value) {
        showConfig(session.config());
        return;
    }
    const double v = *value;
    const SweepConfig& current = session.config();
    // A linear span edit becomes a zoom about the present centre: with 100 to 200 MHz, typing 50
    // gives factor 0.5 about 150 MHz. A zero span uses factor 1, which avoids the division.
    if (edit == ui->spanEdit && !current.log) {
        const double span = current.stopHz - current.startHz;
        const double factor = span > 0 ? v / span : 1;
        applyRangeOp(SpectrumView::Zoom, factor, (current.startHz + current.stopHz) / 2);
        return;
    }
    const DeviceModel* model = session.analyzerInfo().model;
    const MainWindowUi& f = *ui;
    // Unlike applyRangeOp, this path does not round, so typed digits are kept as far as the bounds
    // allow. A field other than start, stop and span counts as the centre.
    applySweepEdit([&f, edit, v, model](SweepConfig& c) {
        AxisRange r = boundedRange(c, model);
        if (edit == f.startEdit)
            r.setLo(v);
        else if (edit == f.stopEdit)
            r.setHi(v);
        else if (edit == f.spanEdit)
            r.setSpan(v);
        else
            r.centreOn(v);
        c.startHz = r.lo;
        c.stopHz = r.hi;
    });
}

void MainWindow::editInput(int index) {
    const DeviceModel* model = session.analyzerInfo().model;
    applySweepEdit([index, model](SweepConfig& c) {
        // The path is set before inputRangeHz reads c, so the sweep jumps to the full range of the
        // newly chosen input. Without a model only the path changes.
        c.inputPath = index != 0 ? InputPath::High : InputPath::Low;
        if (!model)
            return;
        const auto [low, high] = inputRangeHz(c, *model);
        c.startHz = low;
        c.stopHz = high;
    });
}

void MainWindow::editDeviceRange() {
    const SweepGrid device = session.analyzerInfo().deviceSweep;
    // Fewer than two points make no range, so the present sweep stays.
    if (device.points < 2)
        return;
    applySweepEdit([device](SweepConfig& c) {
        c.startHz = device.startHz;
        c.stopHz = device.stopHz;
        c.points = device.points;
        c.segments = 0;
    });
}

// Refills the lists that depend on the model. Clearing them loses the selection, which the
// showConfig at the end makes again. "Auto" has to stay at index 0, because showConfig falls back
// to that index.
void MainWindow::applyModel(const DeviceModel* model) {
    static const QList<double> kDefaultBandwidths = {0.2, 1, 3, 10, 30, 100, 300, 600, 850};
    const QList<double>& bandwidths = model ? model->rbwKhz : kDefaultBandwidths;
    ui->rbwCombo->clear();
    ui->rbwCombo->addItem(QStringLiteral("Auto"), 0.0);
    for (double khz : bandwidths)
        ui->rbwCombo->addItem(bandwidthText(khz), khz);

    ui->attenCombo->clear();
    ui->attenCombo->addItem(QStringLiteral("Auto"), -1);
    const int maxAtten = model ? model->maxAttenDb : 30;
    for (int db = 0; db <= maxAtten; ++db)
        ui->attenCombo->addItem(QStringLiteral("%1 dB").arg(db), db);

    const bool highInput = model && model->hasHighInput;
    ui->inputLabel->setVisible(highInput);
    ui->inputCombo->setVisible(highInput);
    ui->lnaCheck->setVisible(model && model->hasLna);
    showConfig(session.config());
}

void MainWindow::showConfig(const SweepConfig& c) {
    MainWindowUi& f = *ui;
    f.startEdit->setText(mhzText(c.startHz));
    f.stopEdit->setText(mhzText(c.stopHz));
    f.centerEdit->setText(mhzText((c.startHz + c.stopHz) / 2));
    f.spanEdit->setText(mhzText(c.stopHz - c.startHz));

    const QString points = QString::number(c.points);
    // A count outside the list, such as one taken over from the device, is appended first, so the
    // lookup below finds it.
    if (f.pointsCombo->findText(points, Qt::MatchExactly) < 0)
        f.pointsCombo->addItem(points);
    f.pointsCombo->setCurrentIndex(f.pointsCombo->findText(points, Qt::MatchExactly));

    // Exact matches of the stored values; anything else shows "Auto".
    int rbwIndex = 0;
    for (int i = 0; i < f.rbwCombo->count(); ++i) {
        if (f.rbwCombo->itemData(i).toDouble() == c.rbwKhz) {
            rbwIndex = i;
            break;
        }
    }
    f.rbwCombo->setCurrentIndex(rbwIndex);
    f.attenCombo->setCurrentIndex(std::max(0, f.attenCombo->findData(c.attenDb)));

    f.inputCombo->setCurrentIndex(c.inputPath == InputPath::High ? 1 : 0);
    f.lnaCheck->setChecked(c.lna);
    {
        // setValue emits valueChanged for changes made by code too; blocked, it cannot come back
        // as an edit.
        const QSignalBlocker block(f.analyzerGainSpin);
        f.analyzerGainSpin->setValue(c.extGainDb);
    }
    f.spectrum->setExtGain(c.extGainDb);
    f.logCheck->setChecked(c.log);
    f.spectrum->setFrequencyRange(c.log, c.startHz, c.stopHz);
    showStepText(c);
}

void MainWindow::showStepText(const SweepConfig& c) {
    auto text = [](double step) { return formatFrequency(step, std::max(step / 1000, 1.0)); };
    const double first = c.step();
    QString line = QStringLiteral("Step ") + text(first);
    // Log steps grow with frequency, so the last one is shown as well: points at 1, 10 and 100 MHz
    // end with a step of 90 MHz. Two points have just one step.
    if (c.log && c.points >= 3) {
        const double last = c.frequencyAt(c.points - 1) - c.frequencyAt(c.points - 2);
        line += QStringLiteral(" to ") + text(last);
    }
    statusLabels.step->setText(line);
}
