/*
 * Shows one GenConfig on the widgets of the form and turns user input into changed copies of it.
 * Widget signals run small lambdas, which applyEdit runs on a copy of config before it emits
 * edited(). After construction only setConfig assigns config, so the receiver must hand the
 * accepted record back there, or the widgets and the record drift apart. setDeviceInfo rebuilds
 * what depends on the device and ends in setConfig, which sets ranges and values with the value
 * widgets' signals blocked and leaves the signal pages to showSignal.
 */
#include "panels/generator_panel.h"

#include "core/axis_range.h"
#include "core/device_model.h"
#include "core/generator_model.h"
#include "core/quantity_text.h"
#include "panels/digit_edit.h"
#include "panels/generator_panel_form.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStyle>
#include <QToolButton>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

const QChar kMinusSign(0x2212);
const QString kSeparator = QStringLiteral(" \u00B7 ");

// A level in slider units of 0.1 dB; a value the slider cannot hold ends at its limits.
int tenths(double dbm) {
    // Rounds before the cast, which would cut toward zero: -18.5 dBm gives -185, the slider
    // position for that level.
    const double t = std::round(dbm * 10);
    if (std::isnan(t))
        return 0;
    // Casting a double outside the range of int is undefined, so infinities and huge values are
    // limited first.
    return int(std::clamp(t, double(INT_MIN), double(INT_MAX)));
}

QString rfText(const std::optional<bool>& rfOn) {
    if (!rfOn)
        return QStringLiteral("RF ?");
    return *rfOn ? QStringLiteral("RF ON") : QStringLiteral("RF OFF");
}

QString burstText(const GenConfig& g, bool available) {
    if (!available)
        return QStringLiteral("<span style=\"color:#d35400\">No burst above 1.13 GHz with Path "
                              "Cleanest: choose Accurate</span>");
    // The int takes %1, then the two-string arg fills the lowest markers left, %2 and %3.
    if (g.burstCount != 0)
        return QStringLiteral("%1 bursts of %2 every %3, after each Start burst")
            .arg(g.burstCount)
            .arg(formatTime(g.burstOnS), formatTime(g.burstPeriodS));
    // A count of 0 means continuous bursts. The share is on time over period to three significant
    // digits: 0.0005 s of 0.002 s gives 25 %.
    return QStringLiteral("On %1 of every %2 (%3 %), continuously")
        .arg(formatTime(g.burstOnS), formatTime(g.burstPeriodS),
             QString::number(g.burstOnS * 100 / g.burstPeriodS, 'g', 3));
}

// A level the user set: from now on it is known.
void setKnownLevel(GenConfig& g, double dbm) {
    // levelKnown decides whether the level display is marked unknown and whether summaryText names
    // the level.
    g.levelDbm = dbm;
    g.levelKnown = true;
}

// Only a text the user changed counts: leaving an untouched edit would otherwise re-apply the
// shown, rounded text and move the stored range.
bool takeUserText(QLineEdit* edit) {
    if (!edit->isModified())
        return false;
    // editingFinished can come twice for one input, on Enter and again when the focus leaves; with
    // the flag cleared the second one is ignored.
    edit->setModified(false);
    return true;
}

QString noteText(const GenConfig& g, ModulationNote note) {
    switch (note) {
    case ModulationNote::None:
        return {};
    case ModulationNote::DepthAbout30:
        return QStringLiteral("Depth about 30 %");
    case ModulationNote::Deviation3k:
        return QStringLiteral("Deviation 3 kHz");
    case ModulationNote::Deviation75k:
        return QStringLiteral("Deviation 75 kHz");
    case ModulationNote::ExternalInput:
        return QStringLiteral("Modulation from the external input");
    // The deviations are held in Hz and shown in kHz: 2500 becomes "2.5 kHz".
    case ModulationNote::CtcssTone: {
        const CtcssTone tone = ctcssTone(g);
        return QStringLiteral("Adds %1 Hz at %2 deviation, %3 Hz at %4")
            .arg(tone.toneHz)
            .arg(QString::number(tone.deviation1Hz / 1000.0, 'g', 3) + QStringLiteral(" kHz"))
            .arg(g.modHz)
            .arg(QString::number(tone.deviation2Hz / 1000.0, 'g', 3) + QStringLiteral(" kHz"));
    }
    case ModulationNote::ToneOnlyBelow255:
        return QStringLiteral("1 kHz tone only below 255 Hz");
    case ModulationNote::DeviceMayAddTone:
        return QStringLiteral("Below 255 Hz the Brelix adds a 1 kHz tone if CTCSS + 1 kHz is on "
                              "in its MODULATION menu");
    }
    return {};
}

} // namespace

QString formatDbm(double dbm) {
    return QString::number(dbm, 'f', 1).replace(QLatin1Char('-'), kMinusSign) +
           QStringLiteral(" dBm");
}

void applyOutputPath(const QString& key, GenConfig& g) {
    // The ending picks the mixer, the beginning the harmonic: "torvi normal" gives mixer false and
    // harmonic true, plain "mixer" the reverse. These keys leave the connector and the RF state
    // alone.
    if (key.endsWith(QLatin1String("mixer")) || key.endsWith(QLatin1String("normal"))) {
        g.mixer = key.endsWith(QLatin1String("mixer"));
        g.harmonic = key.startsWith(QLatin1String("torvi"));
        return;
    }
    // Any key but "high" counts as low. Choosing the connector already in use changes nothing, so
    // the RF stays as it is.
    const bool high = key == QLatin1String("high");
    if (high != (g.outputPath == OutputPath::High)) {
        g.outputPath = high ? OutputPath::High : OutputPath::Low;
        g.rfOn = false; // changing the connector switches the RF off
    }
}

GeneratorPanel::GeneratorPanel(QWidget* parent)
    : QWidget(parent), ui(std::make_unique<GeneratorPanelUi>()), typeGroup(new QButtonGroup(this)) {
    config = GenConfig{};
    ui->setupUi(this);

    ui->freqDisplay->setFormat(6, QStringLiteral("MHz"), true, true, 1000000);
    ui->freqDisplay->setParser([](const QString& text) { return parseFrequency(text, 1000000); });
    ui->levelDisplay->setFormat(1, QStringLiteral("dBm"), false, false, 1);
    ui->rfButton->setStyleSheet(GeneratorPanelUi::rfButtonStyleSheet());

    typeGroup->setExclusive(true);
    // The position in this list becomes the button's id, which is cast to SignalType on a click
    // and back in showSignal. The order must therefore match the values of that enum.
    const QList<QToolButton*> typeButtons{ui->cwButton,  ui->sweepButton, ui->amButton,
                                          ui->fmButton,  ui->nfmButton,   ui->wfmButton,
                                          ui->extButton, ui->burstButton};
    for (int id = 0; id < typeButtons.size(); ++id)
        typeGroup->addButton(typeButtons[id], id);

    connect(ui->freqDisplay, &DigitEdit::valueEdited, this,
            [this](double v) { applyEdit([v](GenConfig& g) { g.freqHz = v; }); });
    connect(ui->levelDisplay, &DigitEdit::valueEdited, this,
            [this](double v) { applyEdit([v](GenConfig& g) { setKnownLevel(g, v); }); });
    const QList<std::pair<QToolButton*, double>> levelSteps{{ui->levelDown10Button, -10},
                                                            {ui->levelDown1Button, -1},
                                                            {ui->levelUp1Button, 1},
                                                            {ui->levelUp10Button, 10}};
    // The step counts from the level in config, not from the text being shown. It is captured as
    // "step = step" because C++17 does not let a lambda capture a structured binding by its bare
    // name.
    for (const auto& [button, step] : levelSteps) {
        connect(button, &QToolButton::clicked, this, [this, step = step] {
            applyEdit([step](GenConfig& g) { setKnownLevel(g, g.levelDbm + step); });
        });
    }
    // valueChanged also fires when code moves the slider, so setConfig has to block it. Tenths go
    // back to dBm here: -185 becomes -18.5.
    connect(ui->levelSlider, &QSlider::valueChanged, this,
            [this](int v) { applyEdit([v](GenConfig& g) { setKnownLevel(g, v / 10.0); }); });
    connect(ui->rfButton, &QPushButton::clicked, this, [this](bool checked) {
        // From unknown the first click switches off.
        const bool on = config.rfOn.has_value() && checked;
        applyEdit([on](GenConfig& g) { g.rfOn = on; });
    });
    // activated comes only from a choice by the user, not from setCurrentIndex. The key stored
    // with the entry names the path, so labels can change freely.
    connect(ui->pathCombo, &QComboBox::activated, this, [this] {
        const QString key = ui->pathCombo->currentData(Qt::UserRole).toString();
        applyEdit([key](GenConfig& g) { applyOutputPath(key, g); });
    });
    connect(ui->extGainSpin, &QDoubleSpinBox::valueChanged, this, [this](double v) {
        // The device's own output level, levelDbm - extGainDb, stays the same.
        applyEdit([v](GenConfig& g) {
            // The level must be worked out while extGainDb still holds the old gain. With -40 dBm
            // and a gain going from 0 to 10 dB the level becomes -30 dBm, and -30 - 10 is again
            // -40 at the device. levelKnown stays as it was, since a new gain does not tell the
            // level.
            g.levelDbm = g.levelDbm + v - g.extGainDb;
            g.extGainDb = v;
        });
    });
    connect(typeGroup, &QButtonGroup::idClicked, this,
            [this](int id) { applyEdit([id](GenConfig& g) { g.type = SignalType(id); }); });
    // The three edits share one handler, which tells them apart by the pointer.
    for (QLineEdit* edit : {ui->sweepStartEdit, ui->sweepStopEdit, ui->sweepSpanEdit})
        connect(edit, &QLineEdit::editingFinished, this, [this, edit] { editSweep(edit); });
    connect(ui->sweepTimeSpin, &QDoubleSpinBox::valueChanged, this,
            [this](double v) { applyEdit([v](GenConfig& g) { g.sweepS = v; }); });
    connect(ui->levelChangeSpin, &QDoubleSpinBox::valueChanged, this,
            [this](double v) { applyEdit([v](GenConfig& g) { g.levelChangeDb = v; }); });
    connect(ui->modRateSpin, &QSpinBox::valueChanged, this,
            [this](int v) { applyEdit([v](GenConfig& g) { g.modHz = v; }); });
    connect(ui->amDepthSpin, &QSpinBox::valueChanged, this,
            [this](int v) { applyEdit([v](GenConfig& g) { g.amDepth = v; }); });
    connect(ui->fmDevSpin, &QDoubleSpinBox::valueChanged, this, [this](double v) {
        // The spin box works in kHz, the record in whole Hz. Rounding keeps a product just under a
        // whole number from losing 1 Hz in the cast.
        applyEdit([v](GenConfig& g) { g.fmDevHz = int(std::lround(v * 1000)); });
    });
    // clicked, unlike toggled, stays silent on setChecked, so showSignal can set this box without
    // a blocker.
    connect(ui->ctcssCheck, &QCheckBox::clicked, this,
            [this](bool checked) { applyEdit([checked](GenConfig& g) { g.ctcss = checked; }); });
    for (QLineEdit* edit : {ui->burstPeriodEdit, ui->burstOnEdit})
        connect(edit, &QLineEdit::editingFinished, this, [this, edit] { editBurstTime(edit); });
    connect(ui->burstCountSpin, &QSpinBox::valueChanged, this,
            [this](int v) { applyEdit([v](GenConfig& g) { g.burstCount = v; }); });
    connect(ui->burstTriggerButton, &QPushButton::clicked, this, &GeneratorPanel::burstTriggered);

    // Starts disconnected, with the groups disabled and the default record shown. It needs the
    // form and the type ids set up above.
    setDeviceInfo(nullptr);
}

GeneratorPanel::~GeneratorPanel() = default;

// Null until a first device was set. After a disconnect it still points into the last device's
// model, so a non-null result does not mean connected.
const GenCaps* GeneratorPanel::caps() const {
    return device.model ? &device.model->gen : nullptr;
}

// The change runs at once on a local copy, so a receiver may call setConfig from within edited()
// without disturbing the record being sent.
void GeneratorPanel::applyEdit(const std::function<void(GenConfig&)>& change) {
    GenConfig copy = config;
    change(copy);
    emit edited(copy);
}

void GeneratorPanel::setDeviceInfo(const DeviceInfo* info) {
    connected = info && info->model;
    if (connected)
        device = *info;
    const GenCaps* gen = caps();

    {
        // Clearing and filling the list moves its current index. Signals stay blocked for this
        // block only; setConfig below selects the entry that fits the record.
        const QSignalBlocker blocker(ui->pathCombo);
        ui->pathCombo->clear();
        if (gen && gen->hardwareMax) {
            for (const GenPathOption& option : generatorPathOptions(device))
                ui->pathCombo->addItem(option.label, option.key);
        } else if (gen) {
            ui->pathCombo->addItem(QStringLiteral("LOW port, max ") +
                                       formatFrequency(gen->lowMaxHz, 1000000),
                                   QStringLiteral("low"));
            if (gen->highMaxHz > 0)
                ui->pathCombo->addItem(QStringLiteral("HIGH port, %1 - %2")
                                           .arg(formatFrequency(gen->highMinHz, 1000000),
                                                formatFrequency(gen->highMaxHz, 1000000)),
                                       QStringLiteral("high"));
        }
    }

    const GeneratorControls controls = generatorControls(config, device);
    for (QAbstractButton* button : typeGroup->buttons())
        button->setVisible(controls.types.contains(SignalType(typeGroup->id(button))));

    // setRange pulls a value outside the new limits inside and would report that as an edit. This
    // blocker lasts to the end of the function; the one setConfig puts on the same box restores
    // the blocked state it found.
    const QSignalBlocker levelChangeBlocker(ui->levelChangeSpin);
    ui->levelChangeSpin->setRange(-controls.maxLevelChangeDb, controls.maxLevelChangeDb);
    // Not blocked: a shown rate above the new maximum goes out as an ordinary edit.
    ui->modRateSpin->setMaximum(controls.maxModulationHz);

    for (QWidget* w : std::initializer_list<QWidget*>{
             ui->freqGroup, ui->levelGroup, ui->outputGroup, ui->signalGroup, ui->rfButton})
        w->setEnabled(connected);

    // A receiver of the rate edit above may already have replaced config; whichever record is
    // current gets shown with the new device's limits.
    setConfig(config);
}

void GeneratorPanel::setConfig(const GenConfig& g) {
    // g can be config itself, as in setDeviceInfo and after a rejected text; the call then only
    // refreshes the widgets.
    config = g;
    const GenCaps* gen = caps();
    const GenLimits lim = generatorLimits(g, device);

    // These blockers must live until showSignal returns, because it writes several of these boxes.
    // Without them, showing a record would send it back as edits, possibly rounded or limited by a
    // box.
    const QSignalBlocker b1(ui->levelSlider);
    const QSignalBlocker b2(ui->extGainSpin);
    const QSignalBlocker b3(ui->sweepTimeSpin);
    const QSignalBlocker b4(ui->levelChangeSpin);
    const QSignalBlocker b5(ui->modRateSpin);
    const QSignalBlocker b6(ui->amDepthSpin);
    const QSignalBlocker b7(ui->fmDevSpin);
    const QSignalBlocker b8(ui->pathCombo);
    const QSignalBlocker b9(ui->burstCountSpin);

    // Ranges go in before values, here and for the slider: a value set first would be held to the
    // limits of the previous record.
    ui->freqDisplay->setRange(lim.minHz, lim.maxHz);
    ui->freqDisplay->setValue(g.freqHz);
    ui->levelDisplay->setRange(lim.minDbm, lim.maxDbm);
    ui->levelDisplay->setValue(g.levelDbm);
    ui->levelDisplay->setUnknown(!g.levelKnown);

    ui->levelSlider->setRange(tenths(lim.minDbm), tenths(lim.maxDbm));
    // In units of 0.1 dB, an arrow key moves 0.5 dB and a page step 10 dB.
    ui->levelSlider->setSingleStep(5);
    ui->levelSlider->setPageStep(100);
    ui->levelSlider->setValue(tenths(g.levelDbm));
    ui->levelMinLabel->setText(formatDbm(lim.minDbm));
    ui->levelMaxLabel->setText(formatDbm(lim.maxDbm));

    // Unknown shows as unchecked, so the next click arrives as checked; the handler in the
    // constructor then looks at config.rfOn to tell it from off.
    const bool on = g.rfOn.value_or(false);
    ui->rfButton->setChecked(on);
    ui->rfButton->setText(rfText(g.rfOn));
    ui->rfButton->setProperty("state", !g.rfOn ? QStringLiteral("unknown")
                                       : on    ? QStringLiteral("on")
                                               : QStringLiteral("off"));
    // The style sheet's rule on "state" takes effect only after a re-polish.
    ui->rfButton->style()->unpolish(ui->rfButton);
    ui->rfButton->style()->polish(ui->rfButton);

    QString key;
    if (gen && gen->hardwareMax)
        key = outputPathKey(g.mixer, g.harmonic);
    else
        key = g.outputPath == OutputPath::High ? QStringLiteral("high") : QStringLiteral("low");
    const int index =
        ui->pathCombo->findData(key, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
    // A key that is not in the list falls back to the first entry; an empty list stays without a
    // selection.
    ui->pathCombo->setCurrentIndex(index >= 0 ? index : 0);

    const QString pathText = outputPathText(g, device);
    ui->pathInfoLabel->setText(pathText.isEmpty() ? QStringLiteral("\u2014") : pathText);
    ui->extGainSpin->setValue(g.extGainDb);

    showSignal(g);
}

void GeneratorPanel::showSignal(const GenConfig& g) {
    const GeneratorControls c = generatorControls(g, device);
    // Null for a type that is not known or has no button; both cases then show no button pressed.
    QAbstractButton* typeButton = g.type ? typeGroup->button(int(*g.type)) : nullptr;
    if (typeButton) {
        typeButton->setChecked(true);
    } else {
        // An exclusive group does not let its checked button be unchecked, so exclusivity is
        // lifted while all are cleared.
        typeGroup->setExclusive(false);
        for (QAbstractButton* button : typeGroup->buttons())
            button->setChecked(false);
        typeGroup->setExclusive(true);
    }

    ui->amButton->setEnabled(!c.highOutput);
    ui->extButton->setEnabled(!c.highOutput);

    // The modulation types share this page; the visibility calls further down pick the fields each
    // one needs.
    QWidget* page = ui->modPage;
    switch (c.page) {
    case GeneratorPage::Unknown:
        page = ui->unknownPage;
        break;
    case GeneratorPage::Cw:
        page = ui->cwPage;
        break;
    case GeneratorPage::Sweep:
        page = ui->sweepPage;
        break;
    case GeneratorPage::Burst:
        page = ui->burstPage;
        break;
    case GeneratorPage::Modulation:
        break;
    }
    ui->signalStack->setCurrentWidget(page);

    // setText also clears the modified flag, so text written here is not taken for user input by
    // takeUserText.
    ui->burstPeriodEdit->setText(formatTime(g.burstPeriodS));
    ui->burstOnEdit->setText(formatTime(g.burstOnS));
    ui->burstCountSpin->setValue(g.burstCount);
    ui->burstInfoLabel->setText(burstText(g, c.burstAvailable));
    ui->burstTriggerButton->setText(g.burstCount != 0 ? QStringLiteral("Start burst")
                                                      : QStringLiteral("Restart burst"));

    // The record holds centre and span: 435 MHz with a span of 10 MHz shows 430 and 440.
    ui->sweepStartEdit->setText(mhzText(g.freqHz - g.spanHz / 2));
    ui->sweepStopEdit->setText(mhzText(g.freqHz + g.spanHz / 2));
    ui->sweepSpanEdit->setText(mhzText(g.spanHz));
    ui->sweepTimeSpin->setValue(g.sweepS);
    ui->levelChangeSpin->setValue(g.levelChangeDb);
    ui->levelChangeSpin->setEnabled(!c.highOutput);
    if (c.highOutput || g.levelChangeDb == 0)
        ui->sweepInfoLabel->clear();
    else
        ui->sweepInfoLabel->setText(
            QStringLiteral("Level %1 to %2")
                .arg(formatDbm(g.levelDbm), formatDbm(g.levelDbm + g.levelChangeDb)));

    ui->modRateSpin->setValue(g.modHz);
    ui->modRateLabel->setVisible(c.modRate);
    ui->modRateSpin->setVisible(c.modRate);
    ui->amDepthLabel->setVisible(c.amDepth);
    ui->amDepthSpin->setVisible(c.amDepth);
    ui->amDepthSpin->setValue(g.amDepth);
    ui->fmDevLabel->setVisible(c.fmDeviation);
    ui->fmDevSpin->setVisible(c.fmDeviation);
    ui->fmDevSpin->setValue(g.fmDevHz / 1000.0);
    ui->ctcssCheck->setVisible(c.ctcss);
    // A ctcss state that is not known shows as unchecked.
    ui->ctcssCheck->setChecked(g.ctcss.value_or(false));
    ui->ctcssCheck->setEnabled(c.ctcssEnabled);
    ui->modInfoLabel->setText(noteText(g, c.note));
}

void GeneratorPanel::editSweep(QLineEdit* edit) {
    if (!takeUserText(edit))
        return;
    const std::optional<double> v = parseFrequency(edit->text(), 1000000);
    if (!v || !std::isfinite(*v)) {
        setConfig(config); // shows the stored range again
        return;
    }
    // The range starts from the stored sweep, gets the limits for this record and device, and then
    // takes the one edge or span that was edited.
    applyEdit([this, edit, v = *v](GenConfig& g) {
        const GenLimits lim = generatorLimits(g, device);
        AxisRange range{g.freqHz - g.spanHz / 2, g.freqHz + g.spanHz / 2, 0, 0, 0};
        range.setBounds(lim.minHz, lim.maxHz, 0);
        if (edit == ui->sweepStartEdit)
            range.setLo(v);
        else if (edit == ui->sweepStopEdit)
            range.setHi(v);
        else
            range.setSpan(v);
        // Back to centre and span: edges of 430 and 440 MHz give 435 and 10.
        g.freqHz = (range.lo + range.hi) / 2;
        g.spanHz = range.hi - range.lo;
    });
}

void GeneratorPanel::editBurstTime(QLineEdit* edit) {
    if (!takeUserText(edit))
        return;
    const std::optional<double> v = parseTime(edit->text());
    // Zero and negative times are refused too; burstText divides by the period.
    if (!v || !std::isfinite(*v) || *v <= 0) {
        setConfig(config); // shows the stored times again
        return;
    }
    applyEdit([this, edit, v = *v](GenConfig& g) {
        if (edit == ui->burstPeriodEdit)
            g.burstPeriodS = v;
        else
            g.burstOnS = v;
    });
}

// Reads config, not the widgets, so it names what was last set. An unknown level, an unknown type
// and plain CW are left out.
QString GeneratorPanel::summaryText() const {
    QString s = rfText(config.rfOn);
    s += kSeparator + mhzText(config.freqHz) + QStringLiteral(" MHz");
    if (config.levelKnown)
        s += kSeparator + formatDbm(config.levelDbm);
    if (config.type && *config.type != SignalType::Cw)
        s += kSeparator + genTypeName(*config.type);
    const CtcssTone tone = ctcssTone(config);
    if (tone.valid)
        s += QStringLiteral(" + %1 Hz tone").arg(tone.toneHz);
    return s;
}

void GeneratorPanel::keyPressEvent(QKeyEvent* event) {
    // An unknown RF state counts as on, so Esc still sends an off. With the RF off or no device,
    // the key goes on to the parent.
    if (event->key() == Qt::Key_Escape && connected && config.rfOn.value_or(true)) {
        applyEdit([](GenConfig& g) { g.rfOn = false; });
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event); // passes it on to the parent
}
