/*
 * Shows and edits the session's TrackConfig in the tracking-generator group. A user's edit goes
 * through editTracking, which changes a copy of the record and hands it to the session;
 * trackChanged leads to showTrackConfig, which fills the widgets with their signals blocked so
 * that showing a value starts no new edit. Connecting runs from toggleTracker through the session
 * to onTrackerConnected or showTrackerDisconnected. On the way, trackerOpen and the connect
 * button's enabled state tell showTexts which of three phases to show.
 */
#include "ui/tracker_section.h"

#include "core/app_settings.h"
#include "core/device_model.h"
#include "core/generator_model.h"
#include "core/quantity_text.h"
#include "device/session.h"
#include "i18n/retranslate.h"
#include "ui/connect_controls.h"
#include "ui/main_window_ui.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTextDocument>

#include <algorithm>
#include <cmath>

namespace {

// A tool tip that holds device texts: shown as plain text even when it reads like markup.
QString plainToolTip(const QString& text) {
    if (!Qt::mightBeRichText(text))
        return text;
    // The text is escaped before the line breaks are put in; in the other order the inserted break
    // tags would be escaped too and appear as text.
    return QStringLiteral("<qt>") + text.toHtmlEscaped().replace(QLatin1Char('\n'), "<br>") +
           QStringLiteral("</qt>");
}

} // namespace

TrackerSection::TrackerSection(Session& session, MainWindowUi& ui, AppSettings& settings)
    : session(session), ui(ui), settings(settings) {}

void TrackerSection::setup() {
    MainWindowUi& f = ui;
    // clicked is not emitted by setChecked, so the button states set in onTrackerConnected and
    // showTrackerDisconnected do not run toggleTracker again.
    connect(f.trackerConnectButton, &QPushButton::clicked, this, &TrackerSection::toggleTracker);
    connect(f.trackCheck, &QCheckBox::clicked, this,
            [this](bool on) { editTracking([on](TrackConfig& t) { t.on = on; }); });
    // Unlike clicked and activated, valueChanged also fires when code sets the value or the range,
    // so such code has to block the spin box's signals.
    connect(f.trackLevelSpin, &QDoubleSpinBox::valueChanged, this,
            [this](double dbm) { editTracking([dbm](TrackConfig& t) { t.levelDbm = dbm; }); });
    connect(f.trackOutputCombo, &QComboBox::activated, this, &TrackerSection::editTrackOutput);
    connect(f.trackOffsetEdit, &QLineEdit::editingFinished, this, &TrackerSection::editTrackOffset);
    connect(&session, &Session::trackChanged, this, &TrackerSection::showTrackConfig);
    connect(&session, &Session::trackerConnected, this, &TrackerSection::onTrackerConnected);
    connect(&session, &Session::trackerAligned, this, &TrackerSection::updateTrackerStatus);
    connect(&session, &Session::trackerDisconnected, this,
            &TrackerSection::showTrackerDisconnected);
    // Stays hidden until onTrackerConnected finds outputs to offer.
    f.trackOutputCombo->hide();
}

void TrackerSection::toggleTracker(bool on) {
    if (!on) {
        session.disconnectTracker();
        return;
    }
    // A disabled button marks a connection attempt, and showTexts reads that mark to choose
    // "Connecting...", so this comes first. Both precede connectTracker, so a result reported
    // during that call is not overwritten.
    ui.trackerConnectButton->setEnabled(false);
    showTexts();
    session.connectTracker(ui.trackerPortCombo->currentData().toString());
}

void TrackerSection::selectPort(const QString& port) {
    selectAndConnect(ui.trackerPortCombo, ui.trackerConnectButton, port);
}

void TrackerSection::onTrackerConnected(const DeviceInfo& info) {
    settings.trackerPort = info.port;
    MainWindowUi& f = ui;
    f.trackerConnectButton->setEnabled(true);
    f.trackerConnectButton->setChecked(true);
    f.trackerPortCombo->setEnabled(false);
    const GenLimits limits = trackerGeneratorLimits(info, session.track());
    {
        // setRange moves a value outside the new limits to the nearest one. With a maximum of -10
        // dBm, a shown 0 would become -10 and, unblocked, reach the session as a user's edit.
        const QSignalBlocker block(f.trackLevelSpin);
        f.trackLevelSpin->setRange(limits.minDbm, limits.maxDbm);
    }
    {
        const QSignalBlocker block(f.trackOutputCombo);
        f.trackOutputCombo->clear();
        for (const GenPathOption& option : generatorPathOptions(info)) {
            // The entry shows the label up to its first comma, so "A, B" reads "A", and the tool
            // tip has it whole. The key stored as data is what showTrackConfig searches for and
            // editTrackOutput reads.
            f.trackOutputCombo->addItem(option.label.section(QLatin1Char(','), 0, 0), option.key);
            f.trackOutputCombo->setItemData(f.trackOutputCombo->count() - 1, option.label,
                                            Qt::ToolTipRole);
        }
        f.trackOutputCombo->setVisible(f.trackOutputCombo->count() > 0);
    }
    showTexts();
    // Follows the filling of the combo box, since the current path can be selected only once its
    // entry exists.
    showTrackConfig(session.track());
}

void TrackerSection::showTrackerDisconnected(const QString& reason) {
    MainWindowUi& f = ui;
    // Enabled before showTexts, which would otherwise take the closed tracker for one still
    // connecting.
    f.trackerConnectButton->setEnabled(true);
    f.trackerConnectButton->setChecked(false);
    f.trackerPortCombo->setEnabled(true);
    showTexts();
    f.trackOutputCombo->hide();
    showTrackConfig(session.track());
    emit statusMessage(reason);
}

// The group's texts for the tracker's state, in the current language; the device's own
// description is shown as it is.
void TrackerSection::showTexts() {
    MainWindowUi& f = ui;
    if (session.trackerOpen()) {
        setRuntimeText(f.trackerConnectButton, QStringLiteral("Disconnect"));
        updateTrackerStatus();
    } else if (!f.trackerConnectButton->isEnabled()) {
        setRuntimeText(f.trackerConnectButton, QStringLiteral("Connecting..."));
        showConnectingTo(f.trackerLabel, f.trackerPortCombo->currentText());
    } else {
        setRuntimeText(f.trackerConnectButton, QStringLiteral("Connect"));
        setRuntimeText(f.trackerLabel, QStringLiteral("Not connected"));
        // Removes the device details that updateTrackerStatus left there.
        f.trackerLabel->setToolTip(QString());
    }
}

// Widgets show a record; none of them edits it meanwhile.
void TrackerSection::showTrackConfig(const TrackConfig& t) {
    MainWindowUi& f = ui;
    const QSignalBlocker blockCheck(f.trackCheck);
    const QSignalBlocker blockLevel(f.trackLevelSpin);
    const QSignalBlocker blockOutput(f.trackOutputCombo);
    f.trackCheck->setChecked(t.on);
    f.trackCheck->setEnabled(session.trackerOpen());
    f.trackLevelSpin->setValue(t.levelDbm);
    const int path = f.trackOutputCombo->findData(outputPathKey(t.mixer, t.harmonic));
    // findData gives -1 for a path that is not listed, and the first entry is selected then.
    f.trackOutputCombo->setCurrentIndex(std::max(path, 0));
    if (t.offsetHz == 0)
        f.trackOffsetEdit->clear(); // the placeholder shows
    else
        f.trackOffsetEdit->setText((t.offsetHz > 0 ? QStringLiteral("+") : QString()) +
                                   mhzText(t.offsetHz) + QStringLiteral(" MHz"));
}

void TrackerSection::updateTrackerStatus() {
    const DeviceInfo& tracker = session.trackerInfo();
    // editTrackOutput and editTrackOffset call this whatever the tracker's state, and the model
    // pointer is read below, so both are checked here.
    if (!session.trackerOpen() || !tracker.model)
        return;
    const GenLimits limits = trackerGeneratorLimits(tracker, session.track());
    const std::optional<double> ppb = session.ppb();
    // The four texts go in with one arg call, so a percent sign and digit in a device's text is
    // not taken for a place marker. A measured 12.6 ppb adds ", 13 ppb"; without a measurement the
    // last part is empty.
    const QString text =
        QStringLiteral("%1 %2, to %3%4")
            .arg(tracker.model->name, tracker.hardware, formatFrequency(limits.maxHz, 1e6),
                 ppb ? QStringLiteral(", %1 ppb").arg(std::llround(*ppb)) : QString());
    QLabel* label = ui.trackerLabel;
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

void TrackerSection::editTracking(const std::function<void(TrackConfig&)>& edit) {
    // Takes the session's present record each time, so fields the edit leaves alone go back
    // unchanged.
    TrackConfig t = session.track();
    edit(t);
    session.setTracking(t);
}

void TrackerSection::editTrackOutput() {
    const QString key = ui.trackOutputCombo->currentData().toString();
    editTracking([&key](TrackConfig& t) {
        // Both flags are assigned for each key, so choosing a path without the mixer or harmonic
        // part clears what the earlier path had set.
        t.mixer = key.endsWith(QLatin1String("mixer"));
        t.harmonic = key.startsWith(QLatin1String("torvi"));
    });
    updateTrackerStatus(); // the limits follow the path
}

// Empty is no offset; a bare number is in MHz; a text that is no frequency keeps the offset.
void TrackerSection::editTrackOffset() {
    const QString text = ui.trackOffsetEdit->text().trimmed();
    // "2.5" becomes 2500000 Hz and a field of spaces counts as empty, giving 0. Unreadable text
    // gives no value, and value_or then keeps the held offset.
    const std::optional<double> hz =
        text.isEmpty() ? std::optional<double>(0) : parseFrequency(text, 1e6);
    editTracking([&hz](TrackConfig& t) { t.offsetHz = hz.value_or(t.offsetHz); });
    // Rewrites the field from the session's record, so rejected text gives way to the offset in
    // force even though the record did not change.
    showTrackConfig(session.track());
    updateTrackerStatus();
}
