// The tracking-generator group of the analyzer page: connects a second Brelix as tracking
// generator, tells what it is and edits the tracking settings through Session.
#include "ui/main_window.h"

#include "core/device_model.h"
#include "core/generator_model.h"
#include "core/quantity_text.h"
#include "device/port_identity.h"
#include "i18n/languages.h"
#include "i18n/retranslate.h"
#include "ui/main_window_ui.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTextDocument>

#include <cmath>

namespace {

// A tool tip that holds device texts: shown as plain text even when it reads like markup.
QString plainToolTip(const QString& text) {
    // Qt guesses the format of a tool tip from its text. Text it would take for plain passes
    // unchanged; the rest is escaped.
    if (!Qt::mightBeRichText(text))
        return text;
    // Escaping comes first, or the inserted <br> tags would be escaped too. They are needed
    // because HTML treats a newline as a space.
    return QStringLiteral("<qt>") + text.toHtmlEscaped().replace(QLatin1Char('\n'), "<br>") +
           QStringLiteral("</qt>");
}

} // namespace

// Wires the group in both directions: the controls edit Session's TrackConfig, and Session's
// signals refresh the controls. clicked and activated come from the user alone, but valueChanged
// also follows setValue and setRange, so code that touches the level spin box has to block its
// signals.
void MainWindow::setupTracking() {
    MainWindowUi& f = *ui;
    connect(f.trackerConnectButton, &QPushButton::clicked, this, &MainWindow::toggleTracker);
    connect(f.trackCheck, &QCheckBox::clicked, this,
            [this](bool on) { editTracking([on](TrackConfig& t) { t.on = on; }); });
    connect(f.trackLevelSpin, &QDoubleSpinBox::valueChanged, this,
            [this](double dbm) { editTracking([dbm](TrackConfig& t) { t.levelDbm = dbm; }); });
    connect(f.trackOutputCombo, &QComboBox::activated, this, &MainWindow::editTrackOutput);
    connect(f.trackOffsetEdit, &QLineEdit::editingFinished, this, &MainWindow::editTrackOffset);
    connect(&session, &Session::trackChanged, this, &MainWindow::showTrackConfig);
    connect(&session, &Session::trackerConnected, this, &MainWindow::onTrackerConnected);
    connect(&session, &Session::trackerAligned, this, &MainWindow::updateTrackerStatus);
    connect(&session, &Session::trackerDisconnected, this, &MainWindow::showTrackerDisconnected);
    connect(&session, &Session::trackerTraffic, this, &MainWindow::noteTrackerTraffic);
    f.trackOutputCombo->hide();
}

void MainWindow::toggleTracker(bool on) {
    if (!on) {
        session.disconnectTracker();
        return;
    }
    // The disabled button is also the mark of a connection in progress: showTrackerTexts reads it
    // to choose "Connecting...", so it must be disabled before that call.
    ui->trackerConnectButton->setEnabled(false);
    showTrackerTexts();
    session.connectTracker(ui->trackerPortCombo->currentData().toString());
}

void MainWindow::selectTrackerPort(const QString& port) {
    selectAndConnect(ui->trackerPortCombo, ui->trackerConnectButton, port);
}

void MainWindow::onTrackerConnected(const DeviceInfo& info) {
    settings.trackerPort = info.port;
    trackerLocation = canonicalPortLocation(info.port);
    MainWindowUi& f = *ui;
    f.trackerConnectButton->setEnabled(true);
    // setChecked does not emit clicked, so this does not run toggleTracker again.
    f.trackerConnectButton->setChecked(true);
    f.trackerPortCombo->setEnabled(false);
    const GenLimits limits = trackerGeneratorLimits(info, session.track());
    {
        // A narrower range can clamp the shown level. With a maximum of 0 dBm, a shown 10 dBm
        // would drop to 0 and, without the blocker, be stored as the user's edit.
        const QSignalBlocker block(f.trackLevelSpin);
        f.trackLevelSpin->setRange(limits.minDbm, limits.maxDbm);
    }
    {
        const QSignalBlocker block(f.trackOutputCombo);
        f.trackOutputCombo->clear();
        for (const GenPathOption& option : generatorPathOptions(info)) {
            // The item shows the label up to its first comma, and the tool tip set below holds the
            // whole label. The key kept as item data is what showTrackConfig searches for and
            // editTrackOutput takes apart.
            f.trackOutputCombo->addItem(option.label.section(QLatin1Char(','), 0, 0), option.key);
            f.trackOutputCombo->setItemData(f.trackOutputCombo->count() - 1, option.label,
                                            Qt::ToolTipRole);
        }
        // Without output paths to choose from, the combo stays out of sight.
        f.trackOutputCombo->setVisible(f.trackOutputCombo->count() > 0);
    }
    showTrackerTexts();
    showTrackConfig(session.track());
}

void MainWindow::showTrackerDisconnected(const QString& reason) {
    MainWindowUi& f = *ui;
    // Enabled before showTrackerTexts, which would otherwise still report a connection in
    // progress.
    f.trackerConnectButton->setEnabled(true);
    f.trackerConnectButton->setChecked(false);
    f.trackerPortCombo->setEnabled(true);
    showTrackerTexts();
    f.trackOutputCombo->hide();
    showTrackConfig(session.track());
    showStatus(reason);
}

// The group's texts for the tracker's state, in the current language; the device's own
// description is shown as it is.
void MainWindow::showTrackerTexts() {
    MainWindowUi& f = *ui;
    if (session.trackerOpen()) {
        setRuntimeText(f.trackerConnectButton, QStringLiteral("Disconnect"));
        updateTrackerStatus();
    } else if (!f.trackerConnectButton->isEnabled()) {
        setRuntimeText(f.trackerConnectButton, QStringLiteral("Connecting..."));
        showConnectingTo(f.trackerLabel, f.trackerPortCombo->currentText());
    } else {
        setRuntimeText(f.trackerConnectButton, QStringLiteral("Connect"));
        setRuntimeText(f.trackerLabel, QStringLiteral("Not connected"));
        f.trackerLabel->setToolTip(QString());
    }
}

// Widgets show a record; none of them edits it meanwhile.
void MainWindow::showTrackConfig(const TrackConfig& t) {
    MainWindowUi& f = *ui;
    const QSignalBlocker blockCheck(f.trackCheck);
    const QSignalBlocker blockLevel(f.trackLevelSpin);
    const QSignalBlocker blockOutput(f.trackOutputCombo);
    f.trackCheck->setChecked(t.on);
    f.trackCheck->setEnabled(session.trackerOpen());
    f.trackLevelSpin->setValue(t.levelDbm);
    // The key must be spelled as in the path options. If none matches, findData gives -1 and the
    // first item is selected.
    const int path = f.trackOutputCombo->findData(outputPathKey(t.mixer, t.harmonic));
    f.trackOutputCombo->setCurrentIndex(std::max(path, 0));
    if (t.offsetHz == 0)
        f.trackOffsetEdit->clear(); // the placeholder shows
    else
        f.trackOffsetEdit->setText((t.offsetHz > 0 ? QStringLiteral("+") : QString()) +
                                   mhzText(t.offsetHz) + QStringLiteral(" MHz"));
}

void MainWindow::updateTrackerStatus() {
    const DeviceInfo& tracker = session.trackerInfo();
    // The text is built from the model's name, so an open tracker without a known model is left
    // out too.
    if (!session.trackerOpen() || !tracker.model)
        return;
    const GenLimits limits = trackerGeneratorLimits(tracker, session.track());
    const std::optional<double> ppb = session.ppb();
    // arg() with several strings fills the places in one pass, so a "%1" inside a device text is
    // not replaced. The ppb part is left out until there is a measured value; 12.6 would show as
    // "13 ppb".
    const QString text =
        QStringLiteral("%1 %2, to %3%4")
            .arg(tracker.model->name, tracker.hardware, formatFrequency(limits.maxHz, 1e6),
                 ppb ? QStringLiteral(", %1 ppb").arg(std::llround(*ppb)) : QString());
    QLabel* label = ui->trackerLabel;
    setRuntimeText(label, text, text, [label](const QString& shown) { label->setText(shown); });
    const QString error =
        ppb ? QStringLiteral("Its frequency is %1 ppb off this Brelix's: corrected")
                  .arg(*ppb, 0, 'f', 0)
            : QStringLiteral("Its frequency error is measured at the first tracking sweep");
    label->setToolTip(plainToolTip(
        QStringLiteral("%1\nOutput %2 to %3, %4 to %5 dBm\n%6")
            .arg(tracker.displayName(), formatFrequency(limits.minHz, 1e3),
                 formatFrequency(limits.maxHz, 1e6), QString::number(limits.minDbm, 'g', 6),
                 QString::number(limits.maxDbm, 'g', 6), error)));
}

// Works on a copy like applySweepEdit but shows nothing itself: showTrackConfig is connected to
// Session's trackChanged.
void MainWindow::editTracking(const std::function<void(TrackConfig&)>& edit) {
    TrackConfig t = session.track();
    edit(t);
    session.setTracking(t);
}

void MainWindow::editTrackOutput() {
    const QString key = ui->trackOutputCombo->currentData().toString();
    // The two flags are read separately from the two ends of the key, so a key can set both, one
    // or neither. The tests have to agree with outputPathKey, which builds the key from the same
    // flags.
    editTracking([&key](TrackConfig& t) {
        t.mixer = key.endsWith(QLatin1String("mixer"));
        t.harmonic = key.startsWith(QLatin1String("torvi"));
    });
    updateTrackerStatus(); // the limits follow the path
}

// Empty is no offset; a bare number is in MHz; a text that is no frequency keeps the offset.
void MainWindow::editTrackOffset() {
    const QString text = ui->trackOffsetEdit->text().trimmed();
    const std::optional<double> hz =
        text.isEmpty() ? std::optional<double>(0) : parseFrequency(text, 1e6);
    editTracking([&hz](TrackConfig& t) { t.offsetHz = hz.value_or(t.offsetHz); });
    // Needed even when the offset did not change: it replaces a rejected text with the stored
    // offset.
    showTrackConfig(session.track());
    updateTrackerStatus();
}

void MainWindow::noteTrackerTraffic(bool sent, const QString& text) {
    // Once the limit is reached further lines are dropped, so the list holds the first lines sent,
    // not the latest.
    if (sent && trackerSentLines.size() < kMaxLogLines)
        trackerSentLines << text;
}
