/*
 * Edits application settings in a dialog and offers a few commands for the device. load() copies
 * the settings into the controls and into a working theme; colour picks and presets change only
 * that theme, and apply() writes the result to a settings object, so edits have no effect on the
 * settings before it is called. The device buttons do not wait for that: they emit
 * commandRequested() as soon as they are clicked and, where asked, confirmed. Several combo boxes
 * are read by row number, so load(), apply() and the order of the rows must change together.
 */
#include "panels/settings_dialog.h"

#include "core/value_records.h"
#include "i18n/languages.h"
#include "panels/settings_dialog_form.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kIconSize = 16;

// The language of a stored code; an empty code is the system's language.
int languageOf(const QString& code) {
    return code.isEmpty() ? systemLanguage() : languageFromCode(code);
}

// Only an explicit Yes counts; No is the default button, so pressing Enter does not confirm.
bool confirmed(QWidget* parent, const QString& text) {
    return QMessageBox::warning(parent, QStringLiteral("Clear config"), text,
                                QMessageBox::Yes | QMessageBox::No,
                                QMessageBox::No) == QMessageBox::Yes;
}

} // namespace

// The decimal digits are placed unchanged behind 0x, so each pair fills one byte of the
// hexadecimal number: 14:07:09 becomes 0x140709, not the value 140709 converted to hex.
QString clockCommand(const QDateTime& local) {
    return QStringLiteral("time b 0x%1 0x%2")
        .arg(local.date().toString(QStringLiteral("yyMMdd")),
             local.time().toString(QStringLiteral("hhmmss")));
}

Theme darkGraphTheme() {
    // The dark preset is simply Theme's default values, so changing those defaults changes this
    // preset too.
    return Theme();
}

Theme lightGraphTheme() {
    // Starts from the defaults, so whatever is not assigned below, such as line width and font
    // size, keeps its default.
    Theme t;
    t.background = QColor(255, 255, 255);
    t.grid = QColor(200, 200, 208);
    t.text = QColor(32, 32, 32);
    t.live = QColor(192, 112, 0);
    t.m1 = QColor(0, 112, 192);
    t.m2 = QColor(192, 0, 160);
    t.m3 = QColor(0, 144, 64);
    t.marker = QColor(0, 0, 0);
    t.selected = QColor(255, 80, 0);
    return t;
}

SettingsDialog::SettingsDialog(QWidget* parent)
    : QDialog(parent), ui(std::make_unique<SettingsDialogUi>()) {
    ui->setupUi(this);
    // The button box creates this button itself, so its object name can only be given afterwards.
    // The form must include an Ok button, as button() returns null for one that is absent.
    ui->buttonBox->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("settingsOk"));

    SettingsDialogUi& f = *ui;
    // Each row ties a button to one colour of Theme, and binding.colour(theme) gives a reference
    // to that colour in the theme passed in. A further colour needs only its button in the form
    // and a row here; picking and swatches then work through the list.
    colourButtons = {{f.backgroundColour, &Theme::background},
                     {f.gridColour, &Theme::grid},
                     {f.textColour, &Theme::text},
                     {f.liveColour, &Theme::live},
                     {f.m1Colour, &Theme::m1},
                     {f.m2Colour, &Theme::m2},
                     {f.m3Colour, &Theme::m3},
                     {f.markerColour, &Theme::marker},
                     {f.selectedColour, &Theme::selected}};

    // The lambda copies the binding, because the loop's reference is gone by the time a click
    // arrives.
    for (const ColourBinding& binding : colourButtons)
        connect(binding.button, &QPushButton::clicked, this,
                [this, binding] { chooseColour(binding); });
    connect(f.darkPresetButton, &QPushButton::clicked, this,
            [this] { applyPreset(darkGraphTheme()); });
    connect(f.lightPresetButton, &QPushButton::clicked, this,
            [this] { applyPreset(lightGraphTheme()); });
    connect(f.browseFolderButton, &QPushButton::clicked, this, &SettingsDialog::browseRecordFolder);
    connect(f.mhzCsvCheck, &QCheckBox::toggled, this, &SettingsDialog::updateCsvControls);
    connect(f.vbatOffsetButton, &QPushButton::clicked, this, &SettingsDialog::sendBatteryOffset);
    connect(f.setTimeButton, &QPushButton::clicked, this, &SettingsDialog::setClock);
    connect(f.saveConfigButton, &QPushButton::clicked, this, &SettingsDialog::saveDeviceConfig);
    connect(f.clearConfigButton, &QPushButton::clicked, this, &SettingsDialog::clearDeviceConfig);
    // Has to happen before load() and apply(), which both use languageCombo.
    addLanguagePage();
}

SettingsDialog::~SettingsDialog() = default;

void SettingsDialog::addLanguagePage() {
    languageCombo = new QComboBox(this);
    // The native names read the same in every language.
    languageCombo->setProperty("noTranslate", true);
    // load() and apply() use the row of this combo as an index into languages(), so
    // languageNames() must list the languages in the same order.
    languageCombo->addItems(languageNames());

    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    auto* row = new QHBoxLayout();
    row->addWidget(new QLabel(QStringLiteral("Language"), page), 0);
    row->addWidget(languageCombo, 1);
    layout->addLayout(row);
    // The stretch keeps the language row at the top of the page.
    layout->addStretch(1);
    // The tab widget takes over the page as its child.
    ui->settingsTabs->addTab(page, QStringLiteral("Language"));
}

void SettingsDialog::load(const AppSettings& settings, const DeviceInfo& device, bool connected) {
    SettingsDialogUi& f = *ui;
    f.infoText->setPlainText(connected ? device.displayName() + QStringLiteral("\n\n") + device.info
                                       : QString());
    f.vbatOffsetSpin->setValue(device.vbatOffset);
    // The list type is spelled out because the elements are pointers to different classes, from
    // which no common type would be deduced.
    for (QWidget* w :
         std::initializer_list<QWidget*>{f.vbatOffsetSpin, f.vbatOffsetButton, f.setTimeButton,
                                         f.saveConfigButton, f.clearConfigButton})
        w->setEnabled(connected);

    // A stored number outside the choices shows the nearest one.
    f.schemeCombo->setCurrentIndex(
        std::clamp(int(settings.colorScheme), int(ColorScheme::System), int(ColorScheme::Dark)));
    // A copy, so that colour picks and presets leave the caller's settings untouched if the dialog
    // is cancelled.
    theme = settings.theme;
    f.lineWidthSpin->setValue(theme.lineWidth);
    f.fontSizeSpin->setValue(theme.fontPt);
    updateColourIcons();

    f.recordFolderEdit->setText(settings.recordFolder);
    const QChar separator = settings.csv.separator;
    // Row 1 is the comma, row 2 the tab and row 0 the semicolon. Another stored separator also
    // shows as row 0, and apply() then stores a semicolon in its place.
    f.csvSeparatorCombo->setCurrentIndex(separator == QLatin1Char(',')    ? 1
                                         : separator == QLatin1Char('\t') ? 2
                                                                          : 0);
    f.decimalCommaCheck->setChecked(settings.csv.decimalComma);
    // If this changes the check box, its toggled signal runs updateCsvControls(), which sets
    // whether the separator and decimal comma can be edited.
    f.mhzCsvCheck->setChecked(settings.csv.mhzForm);
    f.screenOffCheck->setChecked(settings.screenOffScanning);
    f.trackSettleSpin->setValue(settings.tracker.settleMs);

    const int language = languageOf(settings.language);
    const QList<LanguageEntry>& table = languages();
    // Matches by language id rather than by code, as an empty code has been resolved to the
    // system's language by now. If no row matches, the combo keeps its current selection.
    for (qsizetype row = 0; row < table.size(); ++row) {
        if (table[row].id == language) {
            languageCombo->setCurrentIndex(int(row));
            break;
        }
    }
}

void SettingsDialog::apply(AppSettings& settings) const {
    const SettingsDialogUi& f = *ui;
    // The row number is cast straight to the enum, so the rows of the combo must follow the order
    // of the ColorScheme values.
    settings.colorScheme = ColorScheme(f.schemeCombo->currentIndex());
    // The whole theme goes first and the spin box values over it; the other way round, the working
    // theme's older width and size would win.
    settings.theme = theme;
    settings.theme.lineWidth = f.lineWidthSpin->value();
    settings.theme.fontPt = f.fontSizeSpin->value();
    settings.recordFolder = f.recordFolderEdit->text();
    const int separator = f.csvSeparatorCombo->currentIndex();
    settings.csv.separator = separator == 1   ? QLatin1Char(',')
                             : separator == 2 ? QLatin1Char('\t')
                                              : QLatin1Char(';');
    // The separator and decimal comma are stored even while the MHz form disables their controls,
    // so the choice is still there when that form is switched off.
    settings.csv.decimalComma = f.decimalCommaCheck->isChecked();
    settings.csv.mhzForm = f.mhzCsvCheck->isChecked();
    settings.screenOffScanning = f.screenOffCheck->isChecked();
    settings.tracker.settleMs = f.trackSettleSpin->value();
    const QList<LanguageEntry>& table = languages();
    // A combo with nothing selected reports -1, which becomes row 0. The table must not be empty,
    // or the upper bound would fall below the lower one.
    const int row = std::clamp(languageCombo->currentIndex(), 0, int(table.size()) - 1);
    // The code comes from the selected row, not from what was stored before.
    settings.language = languageCode(table[row].id);
}

// Has to be called after each change to the working theme, since the icons are painted pixmaps
// that do not follow it.
void SettingsDialog::updateColourIcons() {
    for (const ColourBinding& binding : colourButtons) {
        QPixmap swatch(kIconSize, kIconSize);
        swatch.fill(binding.colour(theme));
        binding.button->setIcon(QIcon(swatch));
    }
}

void SettingsDialog::setClock() {
    // The time is taken at the click, from the computer's local clock.
    emit commandRequested(clockCommand(QDateTime::currentDateTime()));
}

void SettingsDialog::chooseColour(const ColourBinding& binding) {
    const QColor chosen = QColorDialog::getColor(
        binding.colour(theme), this, binding.button->text(), QColorDialog::ShowAlphaChannel);
    // Cancelling the colour dialog gives an invalid colour, and the old one stays.
    if (!chosen.isValid())
        return;
    // Writes through the reference into the working theme; the settings get it in apply().
    binding.colour(theme) = chosen;
    updateColourIcons();
}

// The spin boxes keep their values: they decide width and size on Ok.
void SettingsDialog::applyPreset(const Theme& preset) {
    theme = preset;
    updateColourIcons();
}

void SettingsDialog::browseRecordFolder() {
    const QString folder =
        QFileDialog::getExistingDirectory(this, QStringLiteral("Record / save folder"),
                                          ui->recordFolderEdit->text(), QFileDialog::ShowDirsOnly);
    // An empty result means the user cancelled, so the folder already entered is kept.
    if (!folder.isEmpty())
        ui->recordFolderEdit->setText(folder);
}

// The MHz form always uses a comma and a decimal point.
void SettingsDialog::updateCsvControls(bool mhzForm) {
    ui->csvSeparatorCombo->setEnabled(!mhzForm);
    ui->decimalCommaCheck->setEnabled(!mhzForm);
}

void SettingsDialog::sendBatteryOffset() {
    // Sends the number now in the spin box; apply() does not store it in the settings.
    emit commandRequested(QStringLiteral("vbat_offset %1").arg(ui->vbatOffsetSpin->value()));
}

void SettingsDialog::saveDeviceConfig() {
    emit commandRequested(QStringLiteral("saveconfig"));
}

void SettingsDialog::clearDeviceConfig() {
    // Two questions in a row, the second naming what is lost; refusing either one sends nothing.
    if (!confirmed(this, QStringLiteral("Reset the Brelix configuration to factory defaults?")))
        return;
    if (!confirmed(this, QStringLiteral("This erases the calibration and all settings stored in "
                                        "the Brelix. Really clear?")))
        return;
    emit commandRequested(QStringLiteral("clearconfig %1").arg(kClearConfigGuard));
}
