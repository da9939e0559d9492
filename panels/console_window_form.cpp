/*
 * Builds the console's widget tree from top to bottom: the log view, the command row, then a row
 * with the macro buttons on the left and the check boxes and log buttons on the right. setupUi
 * stores the pointers that ConsoleWindow works with and finishes with retranslateUi, which needs
 * all of them set.
 */
#include "panels/console_window_form.h"

#include "core/tool_log.h"
#include "panels/form_objects.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMetaObject>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

void ConsoleWindowUi::setupUi(QWidget* window) {
    if (window->objectName().isEmpty())
        window->setObjectName(QStringLiteral("ConsoleWindow"));
    window->resize(640, 420);

    consoleLayout = named<QVBoxLayout>(window, "consoleLayout");
    consoleLayout->setSpacing(4);
    consoleLayout->setContentsMargins(6, 6, 6, 6);

    logView = named<QPlainTextEdit>(window, "logView");
    // A long entry scrolls sideways instead of taking several rows.
    logView->setLineWrapMode(QPlainTextEdit::NoWrap);
    logView->setReadOnly(true);
    // The view drops its oldest lines beyond this limit. ConsoleWindow reads the same limit back
    // to bound its queue and to work out how much to cut.
    logView->setMaximumBlockCount(kToolLogLines);
    consoleLayout->addWidget(logView);

    commandLayout = namedLayout<QHBoxLayout>("commandLayout");
    commandEdit = named<QLineEdit>(window, "commandEdit");
    commandLayout->addWidget(commandEdit);
    sendButton = named<QPushButton>(window, "sendButton");
    commandLayout->addWidget(sendButton);
    consoleLayout->addLayout(commandLayout);

    macroLayout = namedLayout<QHBoxLayout>("macroLayout");
    for (int i = 0; i < 4; ++i) {
        QPushButton* button =
            named<QPushButton>(window, QStringLiteral("macro%1Button").arg(i + 1));
        // Only this policy makes a right click emit customContextMenuRequested, which
        // ConsoleWindow uses to open the macro editor.
        button->setContextMenuPolicy(Qt::CustomContextMenu);
        macroLayout->addWidget(button);
        macroButtons[i] = button;
    }
    // Takes the spare width, which keeps the macros left and the rest right.
    macroSpacer = new QSpacerItem(10, 0, QSizePolicy::Expanding, QSizePolicy::Minimum);
    macroLayout->addItem(macroSpacer);
    holdCheck = named<QCheckBox>(window, "holdCheck");
    macroLayout->addWidget(holdCheck);
    pollCheck = named<QCheckBox>(window, "pollCheck");
    macroLayout->addWidget(pollCheck);
    clearLogButton = named<QPushButton>(window, "clearLogButton");
    macroLayout->addWidget(clearLogButton);
    saveLogButton = named<QPushButton>(window, "saveLogButton");
    macroLayout->addWidget(saveLogButton);
    consoleLayout->addLayout(macroLayout);

    retranslateUi(window);
    QMetaObject::connectSlotsByName(window);
}

void ConsoleWindowUi::retranslateUi(QWidget* window) {
    auto tr = [](const char* text) { return QCoreApplication::translate("ConsoleWindow", text); };
    window->setWindowTitle(tr("Brelix console"));
    commandEdit->setPlaceholderText(tr("Command - Enter sends, Up/Down browse the history"));
    sendButton->setText(tr("Send"));
    const char* macroNames[4] = {"Macro 1", "Macro 2", "Macro 3", "Macro 4"};
    for (int i = 0; i < 4; ++i) {
        // Replaces whatever label the button has, so names given through ConsoleWindow::setMacros
        // must be set again after a later call.
        macroButtons[i]->setText(tr(macroNames[i]));
        macroButtons[i]->setToolTip(tr("Sends the macro's commands. Right click to edit."));
    }
    holdCheck->setText(tr("Hold"));
    holdCheck->setToolTip(tr("Stop scrolling to new lines"));
    pollCheck->setText(tr("App traffic"));
    pollCheck->setToolTip(tr("Also show the app's own sweep settings and battery polls"));
    clearLogButton->setText(tr("Clear"));
    saveLogButton->setText(tr("Save..."));
}
