#include "panels/console_window_form.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMetaObject>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {

constexpr int kLogLines = 2000;

template <class W> W* named(QWidget* parent, const QString& name) {
    auto* widget = new W(parent);
    widget->setObjectName(name);
    return widget;
}

} // namespace

void ConsoleWindowUi::setupUi(QWidget* window) {
    if (window->objectName().isEmpty())
        window->setObjectName(QStringLiteral("ConsoleWindow"));
    window->resize(640, 420);

    consoleLayout = new QVBoxLayout(window);
    consoleLayout->setObjectName(QStringLiteral("consoleLayout"));
    consoleLayout->setSpacing(4);
    consoleLayout->setContentsMargins(6, 6, 6, 6);

    logView = named<QPlainTextEdit>(window, QStringLiteral("logView"));
    logView->setLineWrapMode(QPlainTextEdit::NoWrap);
    logView->setReadOnly(true);
    logView->setMaximumBlockCount(kLogLines);
    consoleLayout->addWidget(logView);

    commandLayout = new QHBoxLayout();
    commandLayout->setObjectName(QStringLiteral("commandLayout"));
    commandEdit = named<QLineEdit>(window, QStringLiteral("commandEdit"));
    commandLayout->addWidget(commandEdit);
    sendButton = named<QPushButton>(window, QStringLiteral("sendButton"));
    commandLayout->addWidget(sendButton);
    consoleLayout->addLayout(commandLayout);

    macroLayout = new QHBoxLayout();
    macroLayout->setObjectName(QStringLiteral("macroLayout"));
    for (int i = 0; i < 4; ++i) {
        QPushButton* button =
            named<QPushButton>(window, QStringLiteral("macro%1Button").arg(i + 1));
        button->setContextMenuPolicy(Qt::CustomContextMenu);
        macroLayout->addWidget(button);
        macroButtons[i] = button;
    }
    macroSpacer = new QSpacerItem(10, 0, QSizePolicy::Expanding, QSizePolicy::Minimum);
    macroLayout->addItem(macroSpacer);
    holdCheck = named<QCheckBox>(window, QStringLiteral("holdCheck"));
    macroLayout->addWidget(holdCheck);
    pollCheck = named<QCheckBox>(window, QStringLiteral("pollCheck"));
    macroLayout->addWidget(pollCheck);
    clearLogButton = named<QPushButton>(window, QStringLiteral("clearLogButton"));
    macroLayout->addWidget(clearLogButton);
    saveLogButton = named<QPushButton>(window, QStringLiteral("saveLogButton"));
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
