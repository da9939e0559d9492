// The test host's named queries: the application's state as text for scripts. Reading only;
// a key that names nothing gives no value.
#include "ui/window_test_host.h"

#include "core/app_settings.h"
#include "core/device_model.h"
#include "core/generator_model.h"
#include "core/level_units.h"
#include "core/recorder.h"
#include "core/trace_math.h"
#include "device/session.h"
#include "firmware/firmware_dialog.h"
#include "panels/battery_window.h"
#include "panels/console_window.h"
#include "panels/digit_edit.h"
#include "panels/generator_panel.h"
#include "panels/screen_view.h"
#include "panels/screen_window.h"
#include "ui/generator_section.h"
#include "ui/main_window_ui.h"
#include "ui/marker_model.h"
#include "ui/spectrum_view.h"
#include "ui/tool_windows.h"

#include <QHash>
#include <QLabel>
#include <QLocale>

#include <algorithm>

namespace {

using Host = WindowTestHost;

// The text forms of the values.
QString flag(bool on) {
    return on ? QStringLiteral("1") : QStringLiteral("0");
}
// Writes digits without an exponent, rounded to whole units: 433920000 stays "433920000", where
// Qt's default format would give "4.3392e+08".
QString f0(double v) {
    return QString::number(v, 'f', 0);
}
QString f1(double v) {
    return QString::number(v, 'f', 1);
}
QString f2(double v) {
    return QString::number(v, 'f', 2);
}
// Six significant digits without trailing zeros, so 0.2 reads "0.2"; large values get an exponent,
// 1234567 becoming "1.23457e+06".
QString g6(double v) {
    return QString::number(v, 'g', 6);
}
// Nine significant digits keep close burst times apart: 1.0000005 would read "1" with six.
QString g9(double v) {
    return QString::number(v, 'g', 9);
}
// Keeps a state that is not known apart from off, which reads "0".
QString unknownOr(const std::optional<bool>& v) {
    return v ? flag(*v) : QStringLiteral("?");
}

// Sent lines without the battery polls.
QString sentText(QStringList lines) {
    // lines is a copy, so the log itself keeps the polls. Whole lines are compared: "vbat" goes, a
    // longer line that contains it stays.
    lines.removeAll(QStringLiteral("vbat"));
    return lines.join(QLatin1Char('|'));
}

QString modelName(const DeviceInfo& info) {
    // A null model gives an empty text.
    return info.model ? info.model->name : QString();
}

// One "frequency,level" line per level of the trace.
QString traceText(const Trace& t) {
    QString text;
    // The frequency is computed from the index and rounded to whole hertz: 1000000 Hz at -73.456
    // gives "1000000,-73.46". Each line ends in a newline, the last one too, and an empty trace
    // gives an empty text.
    for (int i = 0; i < t.levels.size(); ++i)
        text += f0(t.frequencyAt(i)) + QLatin1Char(',') + f2(t.levels[i]) + QLatin1Char('\n');
    return text;
}

// The colour of pixel "x,y" of the screen as shown; "none" outside it. Parts that are missing
// or no number count as 0.
QString screenPixel(const QImage& image, const QString& where) {
    const QStringList parts = where.split(QLatin1Char(','));
    // value() gives an empty text for a missing part and toInt gives 0 for what is no number, so
    // "12" asks for pixel 12,0.
    const QPoint p(parts.value(0).toInt(nullptr, 10), parts.value(1).toInt(nullptr, 10));
    // A null image has no valid pixel, so a view without a picture also gives "none".
    if (!image.valid(p))
        return QStringLiteral("none");
    return QColor(image.pixel(p)).name();
}

// Where the hover readout is anchored, by its position in fractions of the plot area.
QString hoverPlace(QPointF anchor) {
    // The vertical test comes first, so an anchor in the lower half reads "bottom" whatever its x.
    // Above that, x decides: 0.3 gives "centre", 0.25 or less "top".
    if (anchor.y() > 0.5)
        return QStringLiteral("bottom");
    return anchor.x() > 0.25 ? QStringLiteral("centre") : QStringLiteral("top");
}

} // namespace

// Looks the key up in stages: the generator's keys, the table of exact keys, then the keys with a
// variable part. No value means that no stage knows the key; an empty text or "none" can come from
// a known key with nothing to report now.
std::optional<QString> WindowTestHost::query(const QString& key) const {
    using Reader = QString (*)(const Host&, const SweepConfig&);
    // Built at the first call and kept. The readers capture nothing, so they convert to function
    // pointers and get the host and the sweep configuration as arguments.
    static const QHash<QString, Reader> kKeys{
        {QStringLiteral("connected"),
         [](const Host& h, const SweepConfig&) { return flag(h.w.session.analyzerOpen()); }},
        {QStringLiteral("activity"),
         [](const Host& h, const SweepConfig&) {
             return h.w.session.activity() == Activity::Generator ? QStringLiteral("generator")
                                                                  : QStringLiteral("analyzer");
         }},
        {QStringLiteral("firmware.warning"),
         [](const Host& h, const SweepConfig&) {
             // isHidden tells whether the label itself was hidden, so the answer does not depend
             // on the main window being on the screen.
             return flag(!h.w.ui.firmwareWarningLabel->isHidden());
         }},
        {QStringLiteral("tracker.connected"),
         [](const Host& h, const SweepConfig&) { return flag(h.w.session.trackerOpen()); }},
        {QStringLiteral("tracker.model"),
         [](const Host& h, const SweepConfig&) { return modelName(h.w.session.trackerInfo()); }},
        {QStringLiteral("tracking"),
         [](const Host& h, const SweepConfig&) {
             // The switch alone is not enough: with the tracker closed this reads "0".
             return flag(h.w.session.track().on && h.w.session.trackerOpen());
         }},
        {QStringLiteral("track.level"),
         [](const Host& h, const SweepConfig&) { return f1(h.w.session.track().levelDbm); }},
        {QStringLiteral("tracker.ppb"),
         [](const Host& h, const SweepConfig&) {
             const std::optional<double> ppb = h.w.session.ppb();
             return ppb ? f0(*ppb) : QStringLiteral("?");
         }},
        {QStringLiteral("tracker.sent"),
         [](const Host& h, const SweepConfig&) { return sentText(h.trackerSentLines); }},
        {QStringLiteral("model"),
         [](const Host& h, const SweepConfig&) { return modelName(h.w.session.analyzerInfo()); }},
        {QStringLiteral("version"),
         [](const Host& h, const SweepConfig&) { return h.w.session.analyzerInfo().version; }},
        {QStringLiteral("sweeps"),
         [](const Host& h, const SweepConfig&) { return f0(h.w.sweepCount); }},
        {QStringLiteral("sweeps.new"),
         [](const Host& h, const SweepConfig&) { return f0(h.w.sweepCount - h.sweepsAtMark); }},
        {QStringLiteral("scan"),
         [](const Host& h, const SweepConfig&) { return f0(int(h.w.session.scanMode())); }},
        {QStringLiteral("idle"),
         [](const Host& h, const SweepConfig&) {
             // Scanning off is not enough; the session must also report that it is not busy.
             return flag(h.w.session.scanMode() == ScanMode::Off && !h.w.session.busy());
         }},
        {QStringLiteral("start"), [](const Host&, const SweepConfig& c) { return f0(c.startHz); }},
        {QStringLiteral("stop"), [](const Host&, const SweepConfig& c) { return f0(c.stopHz); }},
        {QStringLiteral("rbw"), [](const Host&, const SweepConfig& c) { return g6(c.rbwKhz); }},
        {QStringLiteral("atten"), [](const Host&, const SweepConfig& c) { return f0(c.attenDb); }},
        {QStringLiteral("lna"), [](const Host&, const SweepConfig& c) { return flag(c.lna); }},
        {QStringLiteral("extgain"),
         [](const Host&, const SweepConfig& c) { return f1(c.extGainDb); }},
        {QStringLiteral("ylabel"),
         [](const Host& h, const SweepConfig&) { return h.w.ui.spectrum->yAxis->label(); }},
        {QStringLiteral("input"),
         [](const Host&, const SweepConfig& c) {
             return c.inputPath == InputPath::High ? QStringLiteral("high") : QStringLiteral("low");
         }},
        {QStringLiteral("points"),
         [](const Host& h, const SweepConfig&) { return f0(h.w.ui.spectrum->trace(0).points); }},
        {QStringLiteral("sweepms"),
         [](const Host& h, const SweepConfig&) { return f1(h.sweepMs); }},
        {QStringLiteral("cyclems"),
         [](const Host& h, const SweepConfig&) { return f1(h.cycleMs); }},
        {QStringLiteral("messages"),
         [](const Host& h, const SweepConfig&) { return h.messageLog.join(QLatin1Char('|')); }},
        {QStringLiteral("sent"),
         [](const Host& h, const SweepConfig&) { return sentText(h.sentLines); }},
        {QStringLiteral("peak.hz"),
         [](const Host& h, const SweepConfig&) {
             // peak.hz and peak.dbm each search the live trace when asked, so a sweep that arrives
             // between the two queries can make them describe different peaks. A negative index
             // means no peak and gives an empty text.
             const Trace& live = h.w.ui.spectrum->trace(0);
             const int i = peakIndex(live);
             return i < 0 ? QString() : f0(live.frequencyAt(i));
         }},
        {QStringLiteral("peak.dbm"),
         [](const Host& h, const SweepConfig&) {
             const Trace& live = h.w.ui.spectrum->trace(0);
             const int i = peakIndex(live);
             return i < 0 ? QString() : f2(live.levels[i]);
         }},
        {QStringLiteral("hover"),
         [](const Host& h, const SweepConfig&) { return h.w.ui.spectrum->hoverText(); }},
        {QStringLiteral("hover.covers"),
         [](const Host& h, const SweepConfig&) {
             return flag(h.w.ui.spectrum->hoverCoversMarkers());
         }},
        {QStringLiteral("hover.place"),
         [](const Host& h, const SweepConfig&) {
             return hoverPlace(h.w.ui.spectrum->hoverReadout()->position->coords());
         }},
        {QStringLiteral("ymin"),
         [](const Host& h, const SweepConfig&) {
             // Level limits keep their fractions in six digits, as a linear unit can need small
             // ones; the frequency limits below are rounded to whole hertz.
             return g6(h.w.ui.spectrum->yAxis->range().lower);
         }},
        {QStringLiteral("ymax"),
         [](const Host& h, const SweepConfig&) {
             return g6(h.w.ui.spectrum->yAxis->range().upper);
         }},
        {QStringLiteral("xmin"),
         [](const Host& h, const SweepConfig&) {
             return f0(h.w.ui.spectrum->xAxis->range().lower);
         }},
        {QStringLiteral("xmax"),
         [](const Host& h, const SweepConfig&) {
             return f0(h.w.ui.spectrum->xAxis->range().upper);
         }},
        {QStringLiteral("linear"),
         [](const Host& h, const SweepConfig&) {
             return flag(!isLogUnit(h.w.ui.spectrum->levelScale().unit));
         }},
        {QStringLiteral("unit"),
         [](const Host& h, const SweepConfig&) {
             return unitName(h.w.ui.spectrum->levelScale().unit);
         }},
        {QStringLiteral("recording"),
         [](const Host& h, const SweepConfig&) { return f0(h.w.recorder.counter); }},
        {QStringLiteral("markers"),
         [](const Host& h, const SweepConfig&) {
             return f0(double(h.w.session.markers().markers.size()));
         }},
        {QStringLiteral("console.log"),
         [](const Host& h, const SweepConfig&) { return h.w.tools.consoleWindow()->logText(); }},
        {QStringLiteral("battery.samples"),
         [](const Host& h, const SweepConfig&) {
             return f0(h.w.tools.batteryWindow()->sampleCount());
         }},
        {QStringLiteral("dfu.devices"),
         [](const Host& h, const SweepConfig&) {
             return f0(double(h.w.tools.firmwareDialog()->devices().size()));
         }},
        {QStringLiteral("dfu.log"),
         [](const Host& h, const SweepConfig&) { return h.w.tools.firmwareDialog()->logText(); }},
        {QStringLiteral("dfu.busy"),
         [](const Host& h, const SweepConfig&) {
             // The same state that refusedByFirmwareDialog reads, so a script can wait for "0"
             // before its next dfu action.
             return flag(h.w.tools.firmwareDialog()->isBusy());
         }},
        {QStringLiteral("theme.linewidth"),
         [](const Host& h, const SweepConfig&) { return f0(h.w.settings.theme.lineWidth); }},
        {QStringLiteral("theme.background"),
         [](const Host& h, const SweepConfig&) { return h.w.settings.theme.background.name(); }},
        {QStringLiteral("csv.separator"),
         [](const Host& h, const SweepConfig&) { return QString(h.w.settings.csv.separator); }},
        {QStringLiteral("csv.decimalcomma"),
         [](const Host& h, const SweepConfig&) { return flag(h.w.settings.csv.decimalComma); }},
        {QStringLiteral("csv.mhz"),
         [](const Host& h, const SweepConfig&) { return flag(h.w.settings.csv.mhzForm); }},
        {QStringLiteral("scheme"),
         [](const Host& h, const SweepConfig&) { return f0(int(h.w.settings.colorScheme)); }},
        {QStringLiteral("screen.width"),
         [](const Host& h, const SweepConfig&) {
             // A null image has width 0. This reads currentImage, while the pixel query reads
             // shownImage.
             return f0(h.w.tools.screenWindow()->view()->currentImage().width());
         }},
        {QStringLiteral("screen.updates"),
         [](const Host& h, const SweepConfig&) {
             return f0(h.w.tools.screenWindow()->updateCount());
         }},
        {QStringLiteral("selected"),
         [](const Host& h, const SweepConfig&) { return f0(h.w.session.markers().selected); }},
        {QStringLiteral("trace"),
         [](const Host& h, const SweepConfig&) { return traceText(h.w.ui.spectrum->trace(0)); }},
    };

    // No exact key begins like a prefix key, so looking the exact ones up first keeps the
    // order of testing.
    if (key.startsWith(QLatin1String("gen.")))
        return generatorQuery(key.mid(4));
    // One copy of the configuration, taken after the generator's keys have left and before a
    // reader runs.
    const SweepConfig sweep = w.session.config();
    // constFind does not insert, so an unknown key leaves the shared table as it was and falls
    // through to the forms below.
    if (const auto it = kKeys.constFind(key); it != kKeys.cend())
        return (*it)(*this, sweep);

    const SpectrumView* view = w.ui.spectrum;
    // Four characters, so "mem2" asks for memory index 1, "mem7" gives an empty text as a number
    // out of range, and "mem12" ends without a value.
    if (key.size() == 4 && key.startsWith(QLatin1String("mem"))) {
        const char16_t c = key.at(3).unicode();
        if (c < u'1' || c > u'3')
            return QString();
        // The number of stored levels, so 0 tells an empty memory.
        return f0(double(w.session.traces().memory(c - u'1').levels.size()));
    }
    // 13 is the length of "screen.pixel@": "screen.pixel@10,20" passes "10,20" on.
    if (key.startsWith(QLatin1String("screen.pixel@")))
        return screenPixel(w.tools.screenWindow()->view()->shownImage(), key.mid(13));
    // The plain "peak.hz" and "peak.dbm" were answered by the table. Here max or min selects the
    // extremum, and ".hz" at the end its frequency; another ending gives its level.
    if (key.startsWith(QLatin1String("peak.max.")) || key.startsWith(QLatin1String("peak.min."))) {
        const PeakPoint p = view->liveExtremum(key.startsWith(QLatin1String("peak.max")));
        return key.endsWith(QLatin1String(".hz")) ? f0(p.hz) : f2(p.level);
    }
    // The dot is required because markerQuery cuts the key there; "marker1" alone gives no value.
    if (key.startsWith(QLatin1String("marker")) && key.contains(QLatin1Char('.')))
        return markerQuery(key);
    if (key.startsWith(QLatin1String("level@"))) {
        bool ok = false;
        const double hz = QLocale::c().toDouble(key.mid(6), &ok);
        return f2(view->trace(0).levelAt(ok ? hz : 0));
    }
    return std::nullopt;
}

// name comes without "gen.", so "gen.freq" looks up "freq". An unknown name gives no value, and
// query returns that at once without trying its other keys.
std::optional<QString> WindowTestHost::generatorQuery(const QString& name) const {
    using Reader = QString (*)(const Host&, const GenConfig&);
    static const QHash<QString, Reader> kKeys{
        {QStringLiteral("on"), [](const Host&, const GenConfig& g) { return unknownOr(g.rfOn); }},
        {QStringLiteral("freq"), [](const Host&, const GenConfig& g) { return f0(g.freqHz); }},
        {QStringLiteral("level"),
         [](const Host&, const GenConfig& g) {
             // The level is a plain number with its own known flag, while the type is an optional;
             // both read "?" while unknown.
             return g.levelKnown ? f1(g.levelDbm) : QStringLiteral("?");
         }},
        {QStringLiteral("type"),
         [](const Host&, const GenConfig& g) {
             return g.type ? genTypeName(*g.type) : QStringLiteral("?");
         }},
        {QStringLiteral("span"), [](const Host&, const GenConfig& g) { return f0(g.spanHz); }},
        {QStringLiteral("path"),
         [](const Host&, const GenConfig& g) {
             return g.outputPath == OutputPath::High ? QStringLiteral("high")
                                                     : QStringLiteral("low");
         }},
        {QStringLiteral("mixer"), [](const Host&, const GenConfig& g) { return flag(g.mixer); }},
        {QStringLiteral("extgain"),
         [](const Host&, const GenConfig& g) { return f1(g.extGainDb); }},
        {QStringLiteral("period"),
         [](const Host&, const GenConfig& g) { return g9(g.burstPeriodS); }},
        {QStringLiteral("ontime"), [](const Host&, const GenConfig& g) { return g9(g.burstOnS); }},
        {QStringLiteral("count"), [](const Host&, const GenConfig& g) { return f0(g.burstCount); }},
        {QStringLiteral("burstbutton"),
         [](const Host& h, const GenConfig&) {
             // Found by object name, so renaming the widget changes this answer: a missing button
             // reads "0" like a hidden one.
             const auto* button =
                 h.w.ui.generatorPanel->findChild<QWidget*>(QStringLiteral("burstButton"));
             return flag(button && !button->isHidden());
         }},
        {QStringLiteral("ctcss"),
         [](const Host&, const GenConfig& g) { return unknownOr(g.ctcss); }},
        {QStringLiteral("ctcssbox"),
         [](const Host& h, const GenConfig&) {
             const auto* box =
                 h.w.ui.generatorPanel->findChild<QWidget*>(QStringLiteral("ctcssCheck"));
             // Missing and hidden are one answer, tested first. isEnabled is also false while a
             // parent widget is disabled.
             if (!box || box->isHidden())
                 return QStringLiteral("hidden");
             return box->isEnabled() ? QStringLiteral("enabled") : QStringLiteral("disabled");
         }},
        {QStringLiteral("status"),
         [](const Host& h, const GenConfig&) { return h.w.generator.statusText(); }},
        {QStringLiteral("editing"),
         [](const Host& h, const GenConfig&) {
             const QList<DigitEdit*> editors = h.w.ui.generatorPanel->findChildren<DigitEdit*>();
             // One editor in editing state is enough; a panel without editors gives "0".
             return flag(std::any_of(editors.cbegin(), editors.cend(),
                                     [](const DigitEdit* e) { return e->isEditing(); }));
         }},
    };
    const auto it = kKeys.constFind(name);
    if (it == kKeys.cend())
        return std::nullopt;
    return (*it)(*this, w.session.gen());
}

// "marker" + n + "." + field, read on the live trace shown.
QString WindowTestHost::markerQuery(const QString& key) const {
    // query has checked that the key has a dot, and the first one ends the number. For
    // "marker12.hz" dot is 8, so the two characters from 6 give 12 and the field is "hz".
    const int dot = int(key.indexOf(QLatin1Char('.')));
    const int n = key.mid(6, dot - 6).toInt(nullptr, 10); // not a number: 0
    const QString field = key.mid(dot + 1);
    const MarkerStore& store = w.session.markers();
    // Markers count from 1. Number 0, which also stands for unreadable text, and numbers past the
    // last marker give "none", so the indexes n - 1 below stay in range.
    if (n < 1 || n > store.markers.size())
        return QStringLiteral("none");
    // The text that the marker table displays, taken from its model with its formatting, while the
    // fields below are computed from the live trace.
    if (field == QLatin1String("level"))
        return w.ui.markerTable->model()
            ->index(n - 1, MarkerModel::LevelColumn)
            .data(Qt::DisplayRole)
            .toString();
    const MarkerRow row = store.readout(n - 1, w.ui.spectrum->trace(0));
    if (field == QLatin1String("hz"))
        return f0(row.hz);
    if (field == QLatin1String("dbm"))
        return f2(row.level);
    if (field == QLatin1String("dhz"))
        return f0(row.deltaHz);
    // Any other field name ends here and gives the level difference.
    return f2(row.deltaLevel);
}
