/*
 * Joins the generator panel, the two mode buttons and the status bar to Session. Panel edits go to
 * Session, and its generatorChanged signal brings the resulting settings back to the panel and the
 * status line. Session's activity decides which page shows, and showActivity() brings the buttons,
 * actions and label in line with it. setup() creates the status label, so it must run before the
 * other methods.
 */
#include "ui/generator_section.h"

#include "device/session.h"
#include "panels/generator_panel.h"
#include "ui/main_window_ui.h"

#include <QAction>
#include <QLabel>
#include <QStackedWidget>
#include <QStatusBar>
#include <QToolButton>

GeneratorSection::GeneratorSection(Session& session, MainWindowUi& ui) : session(session), ui(ui) {}

void GeneratorSection::setup() {
    MainWindowUi& f = ui;
    connect(f.generatorPanel, &GeneratorPanel::edited, &session, &Session::setGenerator);
    connect(f.generatorPanel, &GeneratorPanel::burstTriggered, &session, &Session::triggerBurst);
    connect(&session, &Session::generatorChanged, this, [this](const GenConfig& g) {
        ui.generatorPanel->setConfig(g);
        updateGeneratorStatus();
    });
    // The view follows the device: a switch that is refused or not confirmed yet shows the
    // activity that still holds.
    connect(f.analyzerButton, &QToolButton::clicked, this, [this] {
        session.setActivity(Activity::Analyzer);
        // The click has already changed the button's own state, so this call is needed even when
        // the activity stays the same and Session has nothing to announce.
        showActivity(session.activity());
    });
    connect(f.generatorButton, &QToolButton::clicked, this, [this] {
        session.setActivity(Activity::Generator);
        showActivity(session.activity());
    });
    connect(&session, &Session::activityChanged, this, &GeneratorSection::showActivity);

    // The status bar takes the label as its own child.
    generatorStatusLabel = new QLabel(f.statusbar);
    generatorStatusLabel->setObjectName(QStringLiteral("generatorStatusLabel"));
    f.statusbar->insertPermanentWidget(0, generatorStatusLabel, 0);
    // Both mode buttons start out disabled, so no switch can be asked for by mouse until other
    // code enables them.
    f.analyzerButton->setEnabled(false);
    f.generatorButton->setEnabled(false);
    f.firmwareWarningLabel->hide();
    connect(f.firmwareWarningLabel, &QLabel::linkActivated, f.actionFirmware, &QAction::trigger);
}

void GeneratorSection::showActivity(Activity activity) {
    MainWindowUi& f = ui;
    const bool generating = activity == Activity::Generator;
    f.modeStack->setCurrentWidget(generating ? static_cast<QWidget*>(f.generatorPanel)
                                             : f.analyzerPage);
    // setChecked() does not emit clicked, so setting the buttons here sends no new request to
    // Session.
    f.generatorButton->setChecked(generating);
    f.analyzerButton->setChecked(!generating);
    // Unchecking the action stops the recording through its own handler.
    if (generating && f.actionRecord->isChecked())
        f.actionRecord->setChecked(false);
    for (QAction* action : {f.actionSaveCsv, f.actionSaveImage, f.actionCopyImage, f.actionRecord})
        action->setEnabled(!generating);
    // Sent after the page, buttons and actions have changed but before the generator's label does,
    // so a listener must not rely on that label yet.
    emit analyzerShown(!generating);
    generatorStatusLabel->setVisible(generating);
    updateGeneratorStatus();
}

void GeneratorSection::updateGeneratorStatus() {
    generatorStatusLabel->setText(QStringLiteral("Generator · ") +
                                  ui.generatorPanel->summaryText());
}

QString GeneratorSection::statusText() const {
    return generatorStatusLabel->text();
}

void GeneratorSection::stopOutput() {
    if (session.activity() != Activity::Generator) {
        session.setScan(ScanMode::Off);
        return;
    }
    // Works on a copy of the current settings and sends all of it back, so only the RF switch
    // changes.
    GenConfig g = session.gen();
    g.rfOn = false;
    session.setGenerator(g);
}
