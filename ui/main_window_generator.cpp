// The generator page: the panel wired to Session, the switch between the analyzer and the
// generator view, the generator's line in the status bar and the Escape key.
#include "ui/main_window.h"

#include "panels/generator_panel.h"
#include "ui/main_window_ui.h"

#include <QAction>
#include <QLabel>
#include <QShortcut>
#include <QStackedWidget>
#include <QStatusBar>
#include <QToolButton>

void MainWindow::setupGenerator() {
    MainWindowUi& f = *ui;
    connect(f.generatorPanel, &GeneratorPanel::edited, &session, &Session::setGenerator);
    connect(f.generatorPanel, &GeneratorPanel::burstTriggered, &session, &Session::triggerBurst);
    connect(&session, &Session::generatorChanged, this, [this](const GenConfig& g) {
        ui->generatorPanel->setConfig(g);
        updateGeneratorStatus();
    });
    // The view follows the device: a switch that is refused or not confirmed yet shows the
    // activity that still holds.
    connect(f.analyzerButton, &QToolButton::clicked, this, [this] {
        session.setActivity(Activity::Analyzer);
        showActivity(session.activity());
    });
    connect(f.generatorButton, &QToolButton::clicked, this, [this] {
        session.setActivity(Activity::Generator);
        showActivity(session.activity());
    });
    connect(&session, &Session::activityChanged, this, &MainWindow::showActivity);

    generatorStatusLabel = new QLabel(this);
    generatorStatusLabel->setObjectName(QStringLiteral("generatorStatusLabel"));
    statusBar()->insertPermanentWidget(0, generatorStatusLabel, 0);
    f.analyzerButton->setEnabled(false);
    f.generatorButton->setEnabled(false);
    f.firmwareWarningLabel->hide();
    connect(f.firmwareWarningLabel, &QLabel::linkActivated, f.actionFirmware, &QAction::trigger);
}

void MainWindow::showActivity(Activity activity) {
    MainWindowUi& f = *ui;
    const bool generating = activity == Activity::Generator;
    f.modeStack->setCurrentWidget(generating ? static_cast<QWidget*>(f.generatorPanel)
                                             : f.analyzerPage);
    f.generatorButton->setChecked(generating);
    f.analyzerButton->setChecked(!generating);
    // Unchecking the action stops the recording through its own handler.
    if (generating && f.actionRecord->isChecked())
        f.actionRecord->setChecked(false);
    for (QAction* action : {f.actionSaveCsv, f.actionSaveImage, f.actionCopyImage, f.actionRecord})
        action->setEnabled(!generating);
    for (QShortcut* shortcut : zoomShortcuts)
        shortcut->setEnabled(!generating);
    for (QLabel* label : {stepLabel, sweepsLabel, pointsRateLabel})
        label->setVisible(!generating);
    updateAvgLabel();
    generatorStatusLabel->setVisible(generating);
    updateGeneratorStatus();
}

void MainWindow::updateGeneratorStatus() {
    generatorStatusLabel->setText(QStringLiteral("Generator · ") +
                                  ui->generatorPanel->summaryText());
}

// Escape: the analyzer stops sweeping; the generator switches its RF off and keeps the rest.
void MainWindow::stopOutput() {
    if (session.activity() != Activity::Generator) {
        session.setScan(ScanMode::Off);
        return;
    }
    GenConfig g = session.gen();
    g.rfOn = false;
    session.setGenerator(g);
}
