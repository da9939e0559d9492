/*
 * Builds the settings dialog's three tabs and button box, then puts the texts on them. setupUi
 * creates each widget, stores its pointer in the struct and calls retranslateUi near its end, once
 * everything that needs a text exists. Tab titles and combo rows are created empty, because the
 * visible texts are set in retranslateUi alone. That split lets the texts be replaced later
 * without rebuilding the form. The combo rows made in setupUi and the row numbers used in
 * retranslateUi have to stay in step.
 */
#include "panels/settings_dialog_form.h"

#include "panels/form_objects.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpacerItem>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Makes a spin box with its range already set. A value given later is clamped to the range in
// force at that moment, and a new QSpinBox only accepts 0 to 99, so the range has to come before
// any setValue.
QSpinBox* spin(QWidget* parent, const char* name, int minimum, int maximum) {
    auto* box = named<QSpinBox>(parent, name);
    box->setRange(minimum, maximum);
    return box;
}

} // namespace

// Meant to run once per dialog: a second call would create another set of widgets and overwrite
// the pointers to the first. The order of the add calls is the order on screen.
void SettingsDialogUi::setupUi(QWidget* dialog) {
    // A name the caller has already given the dialog is kept.
    if (dialog->objectName().isEmpty())
        dialog->setObjectName(QStringLiteral("SettingsDialog"));
    dialog->resize(460, 420);

    settingsLayout = named<QVBoxLayout>(dialog, "settingsLayout");
    settingsTabs = named<QTabWidget>(dialog, "settingsTabs");
    settingsLayout->addWidget(settingsTabs);

    deviceTab = named<QWidget>(settingsTabs, "deviceTab");
    // The title stays empty until retranslateUi looks the page up in settingsTabs and names it.
    settingsTabs->addTab(deviceTab, QString());
    deviceTabLayout = named<QVBoxLayout>(deviceTab, "deviceTabLayout");
    infoText = named<QPlainTextEdit>(deviceTab, "infoText");
    infoText->setReadOnly(true);
    deviceTabLayout->addWidget(infoText);
    // Nested layouts are created without a parent; addLayout then makes the outer layout their
    // parent and owner.
    vbatLayout = namedLayout<QHBoxLayout>("vbatLayout");
    deviceTabLayout->addLayout(vbatLayout);
    vbatOffsetLabel = named<QLabel>(deviceTab, "vbatOffsetLabel");
    vbatLayout->addWidget(vbatOffsetLabel);
    vbatOffsetSpin = spin(deviceTab, "vbatOffsetSpin", -1000, 1000);
    vbatLayout->addWidget(vbatOffsetSpin);
    vbatOffsetButton = named<QPushButton>(deviceTab, "vbatOffsetButton");
    vbatLayout->addWidget(vbatOffsetButton);
    screenOffCheck = named<QCheckBox>(deviceTab, "screenOffCheck");
    deviceTabLayout->addWidget(screenOffCheck);
    trackSettleLayout = namedLayout<QHBoxLayout>("trackSettleLayout");
    deviceTabLayout->addLayout(trackSettleLayout);
    trackSettleLabel = named<QLabel>(deviceTab, "trackSettleLabel");
    trackSettleLayout->addWidget(trackSettleLabel);
    // The minimum of -1 lies one below the shortest real wait, 0 ms, and stands for the automatic
    // choice. QSpinBox shows its special text at the minimum only, so another minimum would move
    // "Auto" to a different value.
    trackSettleSpin = spin(deviceTab, "trackSettleSpin", -1, 5000);
    // Needed because setRange leaves the box at 0, which is inside the range and would mean no
    // wait instead of "Auto".
    trackSettleSpin->setValue(-1);
    trackSettleLayout->addWidget(trackSettleSpin);
    // Takes up the spare width so that the label and the spin box stay together at the left. A
    // spacer is not a QObject and has no Qt parent; addItem hands it to the layout, which deletes
    // it.
    trackSettleSpacer = new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    trackSettleLayout->addItem(trackSettleSpacer);
    deviceButtons = namedLayout<QHBoxLayout>("deviceButtons");
    deviceTabLayout->addLayout(deviceButtons);
    setTimeButton = named<QPushButton>(deviceTab, "setTimeButton");
    deviceButtons->addWidget(setTimeButton);
    saveConfigButton = named<QPushButton>(deviceTab, "saveConfigButton");
    deviceButtons->addWidget(saveConfigButton);
    clearConfigButton = named<QPushButton>(deviceTab, "clearConfigButton");
    deviceButtons->addWidget(clearConfigButton);

    appearanceTab = named<QWidget>(settingsTabs, "appearanceTab");
    settingsTabs->addTab(appearanceTab, QString());
    appearanceLayout = named<QGridLayout>(appearanceTab, "appearanceLayout");
    schemeLabel = named<QLabel>(appearanceTab, "schemeLabel");
    appearanceLayout->addWidget(schemeLabel, 0, 0);
    schemeCombo = named<QComboBox>(appearanceTab, "schemeCombo");
    // Three blank rows for retranslateUi to name as rows 0 to 2. setItemText does nothing for a
    // row that does not exist, so a new choice needs a row here as well as a text there.
    schemeCombo->addItems({QString(), QString(), QString()});
    // The grid is three columns wide: the label takes the first and the combo spans the other two.
    appearanceLayout->addWidget(schemeCombo, 0, 1, 1, 2);
    coloursGroup = named<QGroupBox>(appearanceTab, "coloursGroup");
    appearanceLayout->addWidget(coloursGroup, 1, 0, 1, 3);
    coloursLayout = named<QGridLayout>(coloursGroup, "coloursLayout");
    // Each entry holds the address of a struct member, so the loop can store the new button in
    // that member. The entry's position in the table also decides its cell in the grid.
    const std::pair<QPushButton**, const char*> colourButtons[] = {
        {&backgroundColour, "backgroundColour"},
        {&gridColour, "gridColour"},
        {&textColour, "textColour"},
        {&liveColour, "liveColour"},
        {&m1Colour, "m1Colour"},
        {&m2Colour, "m2Colour"},
        {&m3Colour, "m3Colour"},
        {&markerColour, "markerColour"},
        {&selectedColour, "selectedColour"}};
    int index = 0;
    for (const auto& [button, name] : colourButtons) {
        *button = named<QPushButton>(coloursGroup, name);
        // Fills the grid row by row, three buttons to a row. For example m2Colour has index 5 and
        // lands in row 5 / 3 = 1, column 5 % 3 = 2.
        coloursLayout->addWidget(*button, index / 3, index % 3);
        ++index;
    }
    lineWidthLabel = named<QLabel>(appearanceTab, "lineWidthLabel");
    appearanceLayout->addWidget(lineWidthLabel, 2, 0);
    lineWidthSpin = spin(appearanceTab, "lineWidthSpin", 1, 4);
    appearanceLayout->addWidget(lineWidthSpin, 2, 1);
    fontSizeLabel = named<QLabel>(appearanceTab, "fontSizeLabel");
    appearanceLayout->addWidget(fontSizeLabel, 3, 0);
    fontSizeSpin = spin(appearanceTab, "fontSizeSpin", 6, 20);
    appearanceLayout->addWidget(fontSizeSpin, 3, 1);
    presetLayout = namedLayout<QHBoxLayout>("presetLayout");
    appearanceLayout->addLayout(presetLayout, 4, 0, 1, 3);
    darkPresetButton = named<QPushButton>(appearanceTab, "darkPresetButton");
    presetLayout->addWidget(darkPresetButton);
    lightPresetButton = named<QPushButton>(appearanceTab, "lightPresetButton");
    presetLayout->addWidget(lightPresetButton);
    // Grows downwards in the last row and takes the spare height, which keeps the rows above it
    // packed at the top.
    appearanceSpacer = new QSpacerItem(0, 10, QSizePolicy::Minimum, QSizePolicy::Expanding);
    appearanceLayout->addItem(appearanceSpacer, 5, 0);

    filesTab = named<QWidget>(settingsTabs, "filesTab");
    settingsTabs->addTab(filesTab, QString());
    filesLayout = named<QFormLayout>(filesTab, "filesLayout");
    recordFolderLabel = named<QLabel>(filesTab, "recordFolderLabel");
    filesLayout->setWidget(0, QFormLayout::LabelRole, recordFolderLabel);
    recordFolderLayout = namedLayout<QHBoxLayout>("recordFolderLayout");
    filesLayout->setLayout(0, QFormLayout::FieldRole, recordFolderLayout);
    recordFolderEdit = named<QLineEdit>(filesTab, "recordFolderEdit");
    recordFolderLayout->addWidget(recordFolderEdit);
    browseFolderButton = named<QPushButton>(filesTab, "browseFolderButton");
    recordFolderLayout->addWidget(browseFolderButton);
    csvSeparatorLabel = named<QLabel>(filesTab, "csvSeparatorLabel");
    filesLayout->setWidget(1, QFormLayout::LabelRole, csvSeparatorLabel);
    csvSeparatorCombo = named<QComboBox>(filesTab, "csvSeparatorCombo");
    // Blank rows again, named by retranslateUi in the order semicolon, comma, tab.
    csvSeparatorCombo->addItems({QString(), QString(), QString()});
    filesLayout->setWidget(1, QFormLayout::FieldRole, csvSeparatorCombo);
    decimalCommaCheck = named<QCheckBox>(filesTab, "decimalCommaCheck");
    // The check boxes carry their own text, so rows 2 and 3 fill only the field column and have no
    // label.
    filesLayout->setWidget(2, QFormLayout::FieldRole, decimalCommaCheck);
    mhzCsvCheck = named<QCheckBox>(filesTab, "mhzCsvCheck");
    filesLayout->setWidget(3, QFormLayout::FieldRole, mhzCsvCheck);

    buttonBox = named<QDialogButtonBox>(dialog, "buttonBox");
    buttonBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    settingsLayout->addWidget(buttonBox);

    // Has to come after the last widget and combo row, since it uses the pointers without testing
    // them for null.
    retranslateUi(dialog);
    // The form accepts any QWidget, but accept and reject exist only on a QDialog. On another kind
    // of widget the two buttons are left unconnected.
    if (auto* asDialog = qobject_cast<QDialog*>(dialog)) {
        QObject::connect(buttonBox, &QDialogButtonBox::accepted, asDialog, &QDialog::accept);
        QObject::connect(buttonBox, &QDialogButtonBox::rejected, asDialog, &QDialog::reject);
    }
    settingsTabs->setCurrentIndex(0);
    // Connects slots of the dialog named on_objectName_signalName to the matching children. It
    // finds children by object name, so they must all exist by now, and renaming one would
    // silently break such a slot.
    QMetaObject::connectSlotsByName(dialog);
}

// Can be called again after the translator changes. It replaces texts only: spin box values, check
// marks and the selected combo rows stay as they are.
void SettingsDialogUi::retranslateUi(QWidget* dialog) {
    // The struct is not a QObject and has no tr of its own. The fixed context is the class name
    // SettingsDialog, so these texts share their translations with that class's own tr calls.
    auto tr = [](const char* text) { return QCoreApplication::translate("SettingsDialog", text); };
    // Finds the tab by its page instead of a fixed number, so the tabs can be reordered in setupUi
    // without mixing up their titles.
    auto tabTitle = [this](QWidget* page, const QString& text) {
        settingsTabs->setTabText(settingsTabs->indexOf(page), text);
    };
    dialog->setWindowTitle(tr("Settings"));
    infoText->setPlaceholderText(tr("Connect a Brelix to see its information"));
    vbatOffsetLabel->setText(tr("Battery voltage offset (mV)"));
    vbatOffsetButton->setText(tr("Set"));
    vbatOffsetButton->setToolTip(tr("Send the offset to the Brelix (Save config keeps it)"));
    screenOffCheck->setText(tr("Turn the Brelix screen off while scanning (faster)"));
    screenOffCheck->setToolTip(
        tr("The Brelix then does not redraw its screen after every command, which makes scanning "
           "faster. Touch the Brelix to get its screen back (this stops the scan). A tracking "
           "generator's screen is off the whole time it is connected. Needs Brelix Torvi firmware "
           "v1.4-314 or newer."));
    trackSettleLabel->setText(tr("Tracking generator settle time"));
    // Replaces the whole display at the minimum value -1, so the box reads "Auto" with no "ms"
    // after it.
    trackSettleSpin->setSpecialValueText(tr("Auto"));
    trackSettleSpin->setSuffix(tr(" ms"));
    trackSettleSpin->setToolTip(
        tr("Wait between tuning the tracking generator and measuring. Auto: 10 ms when its screen "
           "is off (Brelix Torvi firmware with `ui`), 32 ms after a step across 823 MHz or "
           "1130 MHz, 150 ms with its screen on"));
    setTimeButton->setText(tr("Set clock to PC time"));
    setTimeButton->setToolTip(tr("Set the Brelix clock to the PC's date and time"));
    saveConfigButton->setText(tr("Save config"));
    saveConfigButton->setToolTip(tr("Store the Brelix configuration permanently"));
    clearConfigButton->setText(tr("Clear config..."));
    clearConfigButton->setToolTip(tr("Reset the Brelix configuration to factory defaults"));
    tabTitle(deviceTab, tr("Device"));

    schemeLabel->setText(tr("Application"));
    // The row number is what tells the choices apart once the texts are translated, so a changed
    // order here changes the meaning of an index for code that reads or sets it.
    schemeCombo->setItemText(0, tr("System colours"));
    schemeCombo->setItemText(1, tr("Light"));
    schemeCombo->setItemText(2, tr("Dark"));
    coloursGroup->setTitle(tr("Graph colours (click to change)"));
    backgroundColour->setText(tr("Background"));
    gridColour->setText(tr("Grid"));
    textColour->setText(tr("Text"));
    liveColour->setText(tr("Live"));
    m1Colour->setText(tr("M1"));
    m2Colour->setText(tr("M2"));
    m3Colour->setText(tr("M3"));
    markerColour->setText(tr("Marker"));
    selectedColour->setText(tr("Selected"));
    lineWidthLabel->setText(tr("Trace width"));
    fontSizeLabel->setText(tr("Text size (pt)"));
    darkPresetButton->setText(tr("Dark graph"));
    lightPresetButton->setText(tr("Light graph"));
    tabTitle(appearanceTab, tr("Appearance"));

    recordFolderLabel->setText(tr("Record / save folder"));
    browseFolderButton->setText(tr("Browse..."));
    csvSeparatorLabel->setText(tr("CSV field separator"));
    // As with the scheme combo, the row number identifies the separator, not the translated text.
    csvSeparatorCombo->setItemText(0, tr("; semicolon"));
    csvSeparatorCombo->setItemText(1, tr(", comma"));
    csvSeparatorCombo->setItemText(2, tr("Tab"));
    decimalCommaCheck->setText(tr("Decimal comma in CSV levels (1,5 instead of 1.5)"));
    mhzCsvCheck->setText(tr("MHz CSV for wireless managers (Wireless Workbench and others)"));
    mhzCsvCheck->setToolTip(tr("Rows as \"433.920000,-85.25\" without header lines, as the "
                               "Brelix's MHz CSV"));
    tabTitle(filesTab, tr("Files"));
}
