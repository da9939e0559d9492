/*
 * Builds the widgets and layouts of the generator page and gives them their texts. setupUi creates
 * each widget under its group box or stack page, places it in a layout and keeps the pointer in a
 * member, through which the panel connects and fills it. Its last steps need the finished tree:
 * retranslateUi writes to the widgets, and the slot lookup goes by object name. Qt's parent-child
 * tree owns the widgets, so nothing is deleted here. Several ranges and texts are only starting
 * values that the panel replaces once it knows the device and the record. The style sheet of the
 * RF button is returned, not applied; the panel sets it.
 */
#include "panels/generator_panel_form.h"

#include "panels/digit_edit.h"
#include "panels/form_objects.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QPushButton>
#include <QSlider>
#include <QSpacerItem>
#include <QSpinBox>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The order of the calls gives the order from left to right. The ids come later, from the panel's
// own list.
QToolButton* typeButton(QWidget* parent, const char* name, QHBoxLayout* layout) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setMinimumSize(QSize(64, 0));
    // Checkable, so that the panel's exclusive button group can keep the chosen type pressed.
    button->setCheckable(true);
    layout->addWidget(button);
    return button;
}

// Not checkable, since each click is one step of the level. The caller places the button in the
// grid.
QToolButton* levelButton(QWidget* parent, const char* name) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setMinimumSize(QSize(44, 0));
    return button;
}

// The grid of the sweep and burst pages: the value columns share the width.
QGridLayout* pageGrid(QWidget* page, const char* name) {
    auto* grid = new QGridLayout(page);
    grid->setObjectName(QString::fromLatin1(name));
    grid->setSpacing(6);
    grid->setContentsMargins(0, 0, 0, 0);
    // Labels in the even columns keep their natural width. Spare width goes to columns 1, 3, 5 and
    // 7 in the ratio 1:1:1:2, so each value column gets a fifth and the last column two fifths.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    grid->setColumnStretch(5, 1);
    grid->setColumnStretch(7, 2);
    return grid;
}

QHBoxLayout* pageBox(QWidget* page, const char* name) {
    auto* box = new QHBoxLayout(page);
    box->setObjectName(QString::fromLatin1(name));
    // The pages sit inside the signal group, whose own layout already has margins; more here would
    // indent the rows.
    box->setContentsMargins(0, 0, 0, 0);
    return box;
}

} // namespace

// Call it once, on a panel that has no layout yet: a widget takes only one, and the grid below
// becomes the panel's.
void GeneratorPanelUi::setupUi(QWidget* panel) {
    // A name the caller has already given is kept.
    if (panel->objectName().isEmpty())
        panel->setObjectName(QStringLiteral("GeneratorPanel"));
    // Only a starting size; a layout that takes the panel in sets its own.
    panel->resize(1000, 560);

    // Two columns: frequency and RF button in row 0, level and output in row 1, the signal group
    // across both in row 2, and a spacer in row 3 that takes up spare height.
    genLayout = new QGridLayout(panel);
    genLayout->setObjectName(QStringLiteral("genLayout"));
    genLayout->setSpacing(6);
    genLayout->setContentsMargins(2, 2, 2, 2);

    freqGroup = named<QGroupBox>(panel, "freqGroup");
    freqLayout = new QVBoxLayout(freqGroup);
    freqLayout->setObjectName(QStringLiteral("freqLayout"));
    freqLayout->setSpacing(2);
    freqDisplay = named<DigitEdit>(freqGroup, "freqDisplay");
    // 16777215 is Qt's own upper limit for a widget's size, so the width stays free and only the
    // height is held to 150.
    freqDisplay->setMaximumSize(QSize(16777215, 150));
    freqLayout->addWidget(freqDisplay);
    freqHint = named<QLabel>(freqGroup, "freqHint");
    freqHint->setAlignment(Qt::AlignCenter);
    // Wrapping lets the long hint break into lines instead of forcing a minimum width on the whole
    // column.
    freqHint->setWordWrap(true);
    freqLayout->addWidget(freqHint);
    genLayout->addWidget(freqGroup, 0, 0);

    rfButton = named<QPushButton>(panel, "rfButton");
    // A push button normally keeps a fixed height; Expanding in both directions lets it fill its
    // cell beside the frequency, within the size limits below.
    QSizePolicy rfPolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    rfPolicy.setHorizontalStretch(0);
    rfPolicy.setVerticalStretch(0);
    rfButton->setSizePolicy(rfPolicy);
    rfButton->setMinimumSize(QSize(170, 70));
    rfButton->setMaximumSize(QSize(16777215, 170));
    // Needed for the click handler, which gets the new checked state, and for the :checked rule of
    // the style sheet.
    rfButton->setCheckable(true);
    genLayout->addWidget(rfButton, 0, 1);

    levelGroup = named<QGroupBox>(panel, "levelGroup");
    levelLayout = new QGridLayout(levelGroup);
    levelLayout->setObjectName(QStringLiteral("levelLayout"));
    levelLayout->setSpacing(4);
    levelDisplay = named<DigitEdit>(levelGroup, "levelDisplay");
    levelDisplay->setMaximumSize(QSize(16777215, 150));
    // Spans all five columns, above the row of two buttons, slider and two buttons.
    levelLayout->addWidget(levelDisplay, 0, 0, 1, 5);
    levelDown10Button = levelButton(levelGroup, "levelDown10Button");
    levelLayout->addWidget(levelDown10Button, 1, 0);
    levelDown1Button = levelButton(levelGroup, "levelDown1Button");
    levelLayout->addWidget(levelDown1Button, 1, 1);
    levelSlider = named<QSlider>(levelGroup, "levelSlider");
    // A QSlider made with only a parent is vertical.
    levelSlider->setOrientation(Qt::Horizontal);
    levelLayout->addWidget(levelSlider, 1, 2);
    levelUp1Button = levelButton(levelGroup, "levelUp1Button");
    levelLayout->addWidget(levelUp1Button, 1, 3);
    levelUp10Button = levelButton(levelGroup, "levelUp10Button");
    levelLayout->addWidget(levelUp10Button, 1, 4);
    levelMinLabel = named<QLabel>(levelGroup, "levelMinLabel");
    // A starting text, like the maximum below; setConfig writes the limits of the current record
    // over both.
    levelMinLabel->setText(QStringLiteral("-115"));
    // Lies under the two step-down buttons, the maximum under the two step-up buttons, so both
    // stand at the ends of the slider row.
    levelLayout->addWidget(levelMinLabel, 2, 0, 1, 2);
    levelMaxLabel = named<QLabel>(levelGroup, "levelMaxLabel");
    levelMaxLabel->setText(QStringLiteral("-18.5"));
    levelMaxLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    levelLayout->addWidget(levelMaxLabel, 2, 3, 1, 2);
    // Only the slider's column stretches; the step buttons keep their width when the window grows.
    levelLayout->setColumnStretch(2, 1);
    genLayout->addWidget(levelGroup, 1, 0);

    outputGroup = named<QGroupBox>(panel, "outputGroup");
    outputLayout = new QFormLayout(outputGroup);
    outputLayout->setObjectName(QStringLiteral("outputLayout"));
    outputLayout->setHorizontalSpacing(6);
    outputLayout->setVerticalSpacing(6);
    pathLabel = named<QLabel>(outputGroup, "pathLabel");
    outputLayout->setWidget(0, QFormLayout::LabelRole, pathLabel);
    pathCombo = named<QComboBox>(outputGroup, "pathCombo");
    outputLayout->setWidget(0, QFormLayout::FieldRole, pathCombo);
    nowLabel = named<QLabel>(outputGroup, "nowLabel");
    outputLayout->setWidget(1, QFormLayout::LabelRole, nowLabel);
    pathInfoLabel = named<QLabel>(outputGroup, "pathInfoLabel");
    // The panel puts a text of varying length here; wrapping keeps it from widening the output
    // column.
    pathInfoLabel->setWordWrap(true);
    outputLayout->setWidget(1, QFormLayout::FieldRole, pathInfoLabel);
    extGainLabel = named<QLabel>(outputGroup, "extGainLabel");
    outputLayout->setWidget(2, QFormLayout::LabelRole, extGainLabel);
    extGainSpin = named<QDoubleSpinBox>(outputGroup, "extGainSpin");
    // With tracking off, valueChanged waits until typing is finished. Otherwise typing 12.5 would
    // send edits for 1 and 12 as well, and each record coming back would rewrite the box under the
    // cursor. The other number boxes are set the same way.
    extGainSpin->setKeyboardTracking(false);
    extGainSpin->setDecimals(1);
    // This range stays as set here; the panel writes only the value.
    extGainSpin->setRange(-100, 100);
    outputLayout->setWidget(2, QFormLayout::FieldRole, extGainSpin);
    genLayout->addWidget(outputGroup, 1, 1);

    signalGroup = named<QGroupBox>(panel, "signalGroup");
    signalLayout = new QVBoxLayout(signalGroup);
    signalLayout->setObjectName(QStringLiteral("signalLayout"));
    signalLayout->setSpacing(6);
    // Made without a parent because signalLayout takes it over below. The buttons can be added
    // before that, as they already have signalGroup as their parent.
    typeLayout = new QHBoxLayout();
    typeLayout->setObjectName(QStringLiteral("typeLayout"));
    typeLayout->setSpacing(4);
    // Same order as the panel's list of type buttons, though only that list decides the ids.
    cwButton = typeButton(signalGroup, "cwButton", typeLayout);
    sweepButton = typeButton(signalGroup, "sweepButton", typeLayout);
    amButton = typeButton(signalGroup, "amButton", typeLayout);
    fmButton = typeButton(signalGroup, "fmButton", typeLayout);
    nfmButton = typeButton(signalGroup, "nfmButton", typeLayout);
    wfmButton = typeButton(signalGroup, "wfmButton", typeLayout);
    extButton = typeButton(signalGroup, "extButton", typeLayout);
    burstButton = typeButton(signalGroup, "burstButton", typeLayout);
    // Takes the spare width, so the buttons stay together at the left even when the panel hides
    // some of them.
    typeSpacer = new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum);
    typeLayout->addItem(typeSpacer);
    signalLayout->addLayout(typeLayout);

    // The first page added, unknownPage, is current until the panel picks another. The panel picks
    // by pointer, so the order of the pages has no effect on it.
    signalStack = named<QStackedWidget>(signalGroup, "signalStack");

    unknownPage = named<QWidget>(signalStack, "unknownPage");
    unknownLayout = pageBox(unknownPage, "unknownLayout");
    unknownLabel = named<QLabel>(unknownPage, "unknownLabel");
    unknownLabel->setWordWrap(true);
    unknownLayout->addWidget(unknownLabel);
    signalStack->addWidget(unknownPage);

    // Holds only a text: a plain carrier needs nothing beyond frequency and level.
    cwPage = named<QWidget>(signalStack, "cwPage");
    cwLayout = pageBox(cwPage, "cwLayout");
    cwLabel = named<QLabel>(cwPage, "cwLabel");
    cwLayout->addWidget(cwLabel);
    signalStack->addWidget(cwPage);

    sweepPage = named<QWidget>(signalStack, "sweepPage");
    // Row 0 has start, stop and span with one unit label for all three; row 1 has time, level
    // change and the resulting levels.
    sweepPageLayout = pageGrid(sweepPage, "sweepPageLayout");
    sweepStartLabel = named<QLabel>(sweepPage, "sweepStartLabel");
    sweepPageLayout->addWidget(sweepStartLabel, 0, 0);
    // A line edit rather than a number box, so a unit can be typed along with the number; the
    // panel parses the text when editing ends.
    sweepStartEdit = named<QLineEdit>(sweepPage, "sweepStartEdit");
    sweepPageLayout->addWidget(sweepStartEdit, 0, 1);
    sweepStopLabel = named<QLabel>(sweepPage, "sweepStopLabel");
    sweepPageLayout->addWidget(sweepStopLabel, 0, 2);
    sweepStopEdit = named<QLineEdit>(sweepPage, "sweepStopEdit");
    sweepPageLayout->addWidget(sweepStopEdit, 0, 3);
    sweepSpanLabel = named<QLabel>(sweepPage, "sweepSpanLabel");
    sweepPageLayout->addWidget(sweepSpanLabel, 0, 4);
    sweepSpanEdit = named<QLineEdit>(sweepPage, "sweepSpanEdit");
    sweepPageLayout->addWidget(sweepSpanEdit, 0, 5);
    sweepUnitLabel = named<QLabel>(sweepPage, "sweepUnitLabel");
    sweepPageLayout->addWidget(sweepUnitLabel, 0, 6);
    sweepTimeLabel = named<QLabel>(sweepPage, "sweepTimeLabel");
    sweepPageLayout->addWidget(sweepTimeLabel, 1, 0);
    sweepTimeSpin = named<QDoubleSpinBox>(sweepPage, "sweepTimeSpin");
    sweepTimeSpin->setKeyboardTracking(false);
    // Three decimals allow steps of 1 ms; the default of two would round 0.005 s.
    sweepTimeSpin->setDecimals(3);
    sweepTimeSpin->setRange(0, 600);
    sweepPageLayout->addWidget(sweepTimeSpin, 1, 1);
    levelChangeLabel = named<QLabel>(sweepPage, "levelChangeLabel");
    sweepPageLayout->addWidget(levelChangeLabel, 1, 2);
    levelChangeSpin = named<QDoubleSpinBox>(sweepPage, "levelChangeSpin");
    levelChangeSpin->setKeyboardTracking(false);
    levelChangeSpin->setDecimals(1);
    // A starting range; the panel sets a symmetric one from the device's largest level change.
    levelChangeSpin->setRange(-90, 90);
    sweepPageLayout->addWidget(levelChangeSpin, 1, 3);
    sweepInfoLabel = named<QLabel>(sweepPage, "sweepInfoLabel");
    // Spans columns 4 to 7, the part of row 1 that has no fields.
    sweepPageLayout->addWidget(sweepInfoLabel, 1, 4, 1, 4);
    signalStack->addWidget(sweepPage);

    // One page for all modulation types. Rate, depth, deviation and tone box stand side by side,
    // and the panel shows only those that the current type uses.
    modPage = named<QWidget>(signalStack, "modPage");
    modPageLayout = pageBox(modPage, "modPageLayout");
    modPageLayout->setSpacing(6);
    modRateLabel = named<QLabel>(modPage, "modRateLabel");
    modPageLayout->addWidget(modRateLabel);
    modRateSpin = named<QSpinBox>(modPage, "modRateSpin");
    modRateSpin->setKeyboardTracking(false);
    // The panel replaces the maximum with the device's; the minimum of 1 Hz stays.
    modRateSpin->setRange(1, 10000);
    modPageLayout->addWidget(modRateSpin);
    amDepthLabel = named<QLabel>(modPage, "amDepthLabel");
    modPageLayout->addWidget(amDepthLabel);
    amDepthSpin = named<QSpinBox>(modPage, "amDepthSpin");
    amDepthSpin->setKeyboardTracking(false);
    amDepthSpin->setRange(0, 100);
    modPageLayout->addWidget(amDepthSpin);
    fmDevLabel = named<QLabel>(modPage, "fmDevLabel");
    modPageLayout->addWidget(fmDevLabel);
    fmDevSpin = named<QDoubleSpinBox>(modPage, "fmDevSpin");
    fmDevSpin->setKeyboardTracking(false);
    // In kHz with one decimal, so a step of the last digit is 100 Hz. The limits of 1 and 300
    // become 1000 and 300000 Hz in the record.
    fmDevSpin->setDecimals(1);
    fmDevSpin->setRange(1, 300);
    modPageLayout->addWidget(fmDevSpin);
    ctcssCheck = named<QCheckBox>(modPage, "ctcssCheck");
    modPageLayout->addWidget(ctcssCheck);
    modInfoLabel = named<QLabel>(modPage, "modInfoLabel");
    modPageLayout->addWidget(modInfoLabel);
    // Keeps the visible fields at the left, whichever of them are hidden.
    modSpacer = new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum);
    modPageLayout->addItem(modSpacer);
    signalStack->addWidget(modPage);

    burstPage = named<QWidget>(signalStack, "burstPage");
    // The same stretch as on the sweep page: period, on time and count in row 0, and the
    // explaining text in row 1.
    burstPageLayout = pageGrid(burstPage, "burstPageLayout");
    burstPeriodLabel = named<QLabel>(burstPage, "burstPeriodLabel");
    burstPageLayout->addWidget(burstPeriodLabel, 0, 0);
    burstPeriodEdit = named<QLineEdit>(burstPage, "burstPeriodEdit");
    burstPageLayout->addWidget(burstPeriodEdit, 0, 1);
    burstOnLabel = named<QLabel>(burstPage, "burstOnLabel");
    burstPageLayout->addWidget(burstOnLabel, 0, 2);
    burstOnEdit = named<QLineEdit>(burstPage, "burstOnEdit");
    burstPageLayout->addWidget(burstOnEdit, 0, 3);
    burstCountLabel = named<QLabel>(burstPage, "burstCountLabel");
    burstPageLayout->addWidget(burstCountLabel, 0, 4);
    burstCountSpin = named<QSpinBox>(burstPage, "burstCountSpin");
    burstCountSpin->setKeyboardTracking(false);
    // The minimum must stay 0: that value stands for continuous bursts, and Qt shows the special
    // text set in retranslateUi only at the minimum.
    burstCountSpin->setRange(0, 65535);
    burstPageLayout->addWidget(burstCountSpin, 0, 5);
    burstTriggerButton = named<QPushButton>(burstPage, "burstTriggerButton");
    burstPageLayout->addWidget(burstTriggerButton, 0, 6, 1, 2);
    burstInfoLabel = named<QLabel>(burstPage, "burstInfoLabel");
    // Across all eight columns, as it holds a whole sentence.
    burstPageLayout->addWidget(burstInfoLabel, 1, 0, 1, 8);
    signalStack->addWidget(burstPage);

    signalLayout->addWidget(signalStack);
    genLayout->addWidget(signalGroup, 2, 0, 1, 2);

    // Together with the stretch of row 3 this keeps the groups from being pulled apart in a tall
    // window.
    bottomSpacer = new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding);
    genLayout->addItem(bottomSpacer, 3, 0, 1, 2);
    // Spare height is shared 2:2:1 between rows 0, 1 and 3. Row 2 has no stretch, so the signal
    // group stays close to the height it needs.
    genLayout->setRowStretch(0, 2);
    genLayout->setRowStretch(1, 2);
    genLayout->setRowStretch(3, 1);
    // Spare width is shared 5:2, so frequency and level get about five sevenths of it.
    genLayout->setColumnStretch(0, 5);
    genLayout->setColumnStretch(1, 2);

    // Has to come after the last widget is made, since it writes through nearly all the member
    // pointers.
    retranslateUi(panel);
    // Finds child objects by name, so it has to follow the naming above.
    QMetaObject::connectSlotsByName(panel);
}

// Sets texts only and can run again for another language. It also puts the RF and burst buttons
// back to their starting texts, so a later call needs a setConfig after it to show the record's
// state again.
void GeneratorPanelUi::retranslateUi(QWidget*) {
    // The context name is part of the lookup and must match the one in the translation files.
    // Without a translation the source text comes back, read as UTF-8, which the arrows and the
    // minus signs rely on.
    auto tr = [](const char* text) { return QCoreApplication::translate("GeneratorPanel", text); };
    freqGroup->setTitle(tr("Frequency"));
    freqDisplay->setToolTip(tr("Wheel or Up/Down over a digit tunes it, Left/Right select a digit. "
                               "Type a frequency (e.g. 433.92M) and press Enter."));
    freqHint->setText(
        tr("Wheel or ↑↓ over a digit tunes it · ←→ select a digit · type 433.92M and Enter"));
    // A starting text; setConfig writes on, off or unknown according to the record.
    rfButton->setText(tr("RF OFF"));
    rfButton->setToolTip(tr("Switch the RF output on or off (Esc switches it off)"));
    levelGroup->setTitle(tr("Level"));
    levelDisplay->setToolTip(tr("Level at the device under test (dBm). Wheel or Up/Down over a "
                                "digit, or type a level and press Enter."));
    // The minus is U+2212, the same sign that formatDbm uses, so buttons and level labels match.
    levelDown10Button->setText(tr("−10"));
    levelDown1Button->setText(tr("−1"));
    levelSlider->setToolTip(
        tr("Where the level sits between the minimum and the maximum of this output"));
    levelUp1Button->setText(tr("+1"));
    levelUp10Button->setText(tr("+10"));
    outputGroup->setTitle(tr("Output"));
    pathLabel->setText(tr("Path"));
    pathCombo->setToolTip(
        tr("Brelix: the LOW or HIGH output connector. Torvi: highest accuracy (mixer) or cleanest "
           "signal (synthesizer directly), as in its OUTPUT menu; Torvi accurate / Torvi cleanest "
           "also go above that path's maximum with the third harmonic of the LO (the unit shows "
           "HARM)"));
    nowLabel->setText(tr("Signal"));
    pathInfoLabel->setToolTip(
        tr("What the Brelix generates at this frequency, as its OUTPUT menu shows it"));
    extGainLabel->setText(tr("Ext. gain"));
    // A suffix is only shown and is not part of the value, so the handlers get the bare number.
    // The leading space separates the two.
    extGainSpin->setSuffix(tr(" dB"));
    extGainSpin->setToolTip(
        tr("Gain of an external amplifier (+) or attenuator (-) after the Brelix: levels are "
           "shown and entered at the device under test. The Brelix's EXT GAIN, one value for "
           "analyzer and generator."));
    signalGroup->setTitle(tr("Signal"));
    cwButton->setText(tr("CW"));
    cwButton->setToolTip(tr("Unmodulated carrier"));
    sweepButton->setText(tr("Sweep"));
    sweepButton->setToolTip(tr("Frequency and/or level sweep"));
    amButton->setText(tr("AM"));
    amButton->setToolTip(tr("Amplitude modulation"));
    fmButton->setText(tr("FM"));
    fmButton->setToolTip(tr("Frequency modulation"));
    nfmButton->setText(tr("NFM"));
    nfmButton->setToolTip(tr("Narrow FM, 3 kHz deviation"));
    wfmButton->setText(tr("WFM"));
    wfmButton->setToolTip(tr("Wide FM, 75 kHz deviation"));
    extButton->setText(tr("Ext"));
    extButton->setToolTip(tr("External modulation (LOW output)"));
    burstButton->setText(tr("Burst"));
    burstButton->setToolTip(
        tr("Burst: the output on for the ON time of every period, continuously or a number of "
           "bursts (Brelix Torvi firmware v1.4-305 and newer)"));
    // Shown when the page for the current record is Unknown. The type buttons above it still work,
    // and a click on one sends a record with that type.
    unknownLabel->setText(tr("Set on the Brelix (modulation, RF and level cannot be read): choose "
                             "a type to take over."));
    cwLabel->setText(tr("Unmodulated carrier at the frequency above."));
    sweepStartLabel->setText(tr("Start"));
    sweepStartEdit->setToolTip(tr("MHz (or with a unit: 430M, 1.2G)"));
    sweepStopLabel->setText(tr("Stop"));
    sweepStopEdit->setToolTip(tr("MHz (or with a unit: 430M, 1.2G)"));
    sweepSpanLabel->setText(tr("Span"));
    sweepSpanEdit->setToolTip(tr("MHz around the frequency above; 0 sweeps only the level"));
    // Stands for start, stop and span, which the panel writes as plain MHz numbers.
    sweepUnitLabel->setText(tr("MHz"));
    sweepTimeLabel->setText(tr("Time"));
    sweepTimeSpin->setSuffix(tr(" s"));
    sweepTimeSpin->setToolTip(tr("Duration of one sweep; 0 = as fast as possible"));
    levelChangeLabel->setText(tr("Level change"));
    levelChangeSpin->setSuffix(tr(" dB"));
    levelChangeSpin->setToolTip(tr("Change of the level over the sweep (LOW output)"));
    modRateLabel->setText(tr("Rate"));
    modRateSpin->setSuffix(tr(" Hz"));
    modRateSpin->setToolTip(tr("Modulation frequency"));
    amDepthLabel->setText(tr("Depth"));
    amDepthSpin->setSuffix(tr(" %"));
    fmDevLabel->setText(tr("Deviation"));
    fmDevSpin->setSuffix(tr(" kHz"));
    ctcssCheck->setText(tr("+ 1 kHz tone"));
    ctcssCheck->setToolTip(
        tr("CTCSS + 1 kHz, a setting of the Brelix: below 255 Hz it adds the rate's harmonic "
           "nearest 1 kHz at the full deviation and keeps the rate at a seventh of it. The Brelix "
           "keeps this until it restarts (for good after Save config on the Brelix)."));
    burstPeriodLabel->setText(tr("Period"));
    burstPeriodEdit->setToolTip(tr("Time from the start of one burst to the next, 2 µs .. 89 s "
                                   "(e.g. 1m, 500u, 2)"));
    burstOnLabel->setText(tr("On time"));
    burstOnEdit->setToolTip(tr("How long the output is on in every period, 1 µs .. period - 1 µs "
                               "(e.g. 100u, 1.5m)"));
    burstCountLabel->setText(tr("Count"));
    // Replaces the number 0 in the box; the value itself stays 0.
    burstCountSpin->setSpecialValueText(tr("Continuous"));
    burstCountSpin->setToolTip(
        tr("0: bursts continuously; 1..65535: that many bursts after each Start burst"));
    // The panel changes this to "Restart burst" while the count is 0.
    burstTriggerButton->setText(tr("Start burst"));
    burstTriggerButton->setToolTip(tr("Start the counted bursts, or restart the continuous bursts "
                                      "(START BURST on the Brelix)"));
}

// The selectors go by the object name given in setupUi, so renaming the button there would drop
// the whole look.
QString GeneratorPanelUi::rfButtonStyleSheet() {
    // Rules of equal weight are decided by their order, the later one winning. The disabled rule
    // comes last so that its grey text and plain background cover the red of a checked button and
    // the amber of an unknown state. The state property is set by setConfig, which also
    // re-polishes the button.
    return QStringLiteral(
        "QPushButton#rfButton { font-size: 20pt; font-weight: bold; border: 1px solid "
        "palette(mid);  border-radius: 8px; background: palette(button); padding: 6px; }"
        "QPushButton#rfButton:hover { border-color: palette(highlight); }"
        "QPushButton#rfButton:checked { background: #c62828; color: white; border-color: "
        "#8e0000; }"
        "QPushButton#rfButton[state=\"unknown\"] { background: #b07800; color: white; }"
        "QPushButton#rfButton:disabled { color: palette(mid); background: palette(window); }");
}
