/*
 * Runs the typed shell. Traffic is stamped on arrival, queued in pendingLines and moved to the
 * view in one batch by a zero-length timer or by logText, whichever comes first. Typed commands
 * and macros both leave through the sendRequested signal and are not echoed here, so they show up
 * only when the owner passes them to appendTraffic. The macro lists are kept at four entries or
 * more, which the indexed access in editMacro relies on.
 */
#include "panels/console_window.h"

#include "core/whole_file.h"
#include "i18n/retranslate.h"
#include "panels/console_window_form.h"
#include "panels/shell_lines.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace {

// Must not exceed the size of macroButtons in the form, which is indexed up to this count.
constexpr int kMacroCount = 4;
constexpr int kHistoryLength = 50;

QString defaultMacroName(int index) {
    return QStringLiteral("Macro %1").arg(index + 1);
}

} // namespace

ConsoleWindow::ConsoleWindow(QWidget* parent)
    : QWidget(parent, Qt::Window), ui(std::make_unique<ConsoleWindowUi>()) {
    ui->setupUi(this);
    ui->logView->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // Lets eventFilter see Up and Down before the line edit handles them.
    ui->commandEdit->installEventFilter(this);

    connect(ui->commandEdit, &QLineEdit::returnPressed, this, &ConsoleWindow::sendCommand);
    connect(ui->sendButton, &QPushButton::clicked, this, &ConsoleWindow::sendCommand);
    connect(ui->clearLogButton, &QPushButton::clicked, this, &ConsoleWindow::clearLog);
    connect(ui->saveLogButton, &QPushButton::clicked, this, &ConsoleWindow::saveLog);
    for (int i = 0; i < kMacroCount; ++i) {
        QPushButton* button = ui->macroButtons[i];
        connect(button, &QPushButton::clicked, this, [this, i] { runMacro(i); });
        connect(button, &QWidget::customContextMenuRequested, this, [this, i] { editMacro(i); });
    }
    // Pads both lists to four entries before a button can index them.
    setMacros({}, {});
    pendingTimer.setSingleShot(true);
    // A zero interval fires once the events already waiting are handled, so lines that arrive
    // together share one append.
    pendingTimer.setInterval(0);
    connect(&pendingTimer, &QTimer::timeout, this, &ConsoleWindow::showPendingLines);
}

ConsoleWindow::~ConsoleWindow() = default;

void ConsoleWindow::appendTraffic(bool sent, const QString& text, bool user) {
    // Decided on arrival: app lines skipped here do not come back when the box is checked later.
    if (!user && !ui->pollCheck->isChecked())
        return;
    // One arg call fills all three places in a single pass, so a "%1" inside the traffic text
    // stays as it is.
    pendingLines.append(
        QStringLiteral("%1 %2 %3")
            .arg(clock.now(), sent ? QStringLiteral(">") : QStringLiteral(" "), text));
    // Lines beyond the view's limit would be dropped from it at once.
    if (pendingLines.size() > ui->logView->maximumBlockCount())
        pendingLines.removeFirst();
    if (!pendingTimer.isActive())
        pendingTimer.start();
}

// One append for everything that arrived since the last turn of the event loop.
void ConsoleWindow::showPendingLines() {
    // logText can call this while the timer is still running; stopping it saves an empty second
    // run.
    pendingTimer.stop();
    if (pendingLines.isEmpty())
        return;
    QScrollBar* bar = ui->logView->verticalScrollBar();
    const int position = bar->value();
    QTextDocument* log = ui->logView->document();
    // An empty document still has one block, which must not count as a line.
    const int shown = log->isEmpty() ? 0 : log->blockCount();
    // For example, with a limit of 1000, 990 lines shown and 30 pending, the excess is 20: the cut
    // leaves 970 and the append fills the view to 1000.
    const int excess = shown + int(pendingLines.size()) - ui->logView->maximumBlockCount();
    // The view drops one line beyond its limit cheaply but lays out every further line it
    // drops: a bigger excess is cut at once.
    if (excess > 1) {
        QTextCursor cursor(log);
        const QTextBlock kept = log->findBlockByNumber(excess);
        // When the pending lines alone fill the view, no block of that number exists and
        // everything up to the last valid position is selected.
        cursor.setPosition(kept.isValid() ? kept.position() : log->characterCount() - 1,
                           QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    }
    ui->logView->appendPlainText(pendingLines.join(QLatin1Char('\n')));
    pendingLines.clear();
    // The append may have scrolled to the new end, so Hold puts the earlier position back.
    if (ui->holdCheck->isChecked())
        bar->setValue(position);
}

void ConsoleWindow::clearLog() {
    // Without this, lines that arrived before the clear would still appear after it.
    pendingLines.clear();
    pendingTimer.stop();
    ui->logView->clear();
}

void ConsoleWindow::setMacros(const QStringList& newNames, const QStringList& newBodies) {
    names = newNames;
    bodies = newBodies;
    // The current size is the next index, so a list of two names goes on with "Macro 3". Entries
    // past the fourth are kept but get no button.
    while (names.size() < kMacroCount)
        names.append(defaultMacroName(int(names.size())));
    while (bodies.size() < kMacroCount)
        bodies.append(QString());
    for (int i = 0; i < kMacroCount; ++i)
        setRuntimeText(ui->macroButtons[i], names[i]);
}

QString ConsoleWindow::logText() {
    showPendingLines();
    return ui->logView->toPlainText();
}

bool ConsoleWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched != ui->commandEdit || event->type() != QEvent::KeyPress || commandHistory.isEmpty())
        return QWidget::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key != Qt::Key_Up && key != Qt::Key_Down)
        return QWidget::eventFilter(watched, event);
    const int size = int(commandHistory.size());
    // With three commands and the index at 3, Up gives 2, the newest, and Down returns to 3, which
    // empties the line. The clamp also pulls back an index that setHistory left beyond a shorter
    // list.
    historyIndex = std::clamp(historyIndex + (key == Qt::Key_Up ? -1 : 1), 0, size);
    ui->commandEdit->setText(historyIndex < size ? commandHistory[historyIndex] : QString());
    return true;
}

// A pasted line break makes two commands; each goes into the history on its own.
void ConsoleWindow::sendCommand() {
    const QStringList commands = shellLines(ui->commandEdit->text());
    if (commands.isEmpty())
        return;
    for (const QString& command : commands) {
        // A repeated command moves to the newest place instead of appearing twice.
        commandHistory.removeAll(command);
        commandHistory.append(command);
    }
    while (commandHistory.size() > kHistoryLength)
        commandHistory.removeFirst();
    // Past the newest entry, so that the next Up recalls the command just sent; set after the
    // trimming, which changes the size.
    historyIndex = int(commandHistory.size());
    ui->commandEdit->clear();
    // Emitted last, from the local list, so receivers find the history and the line edit already
    // updated.
    for (const QString& command : commands)
        emit sendRequested(command);
}

void ConsoleWindow::runMacro(int index) {
    for (const QString& command : macroCommands(bodies.value(index)))
        emit sendRequested(command);
}

void ConsoleWindow::editMacro(int index) {
    QDialog dialog(this);
    dialog.setWindowTitle(QStringLiteral("Macro %1").arg(index + 1));
    auto* form = new QFormLayout(&dialog);
    auto* nameEdit = new QLineEdit(names.value(index), &dialog);
    form->addRow(QStringLiteral("Name"), nameEdit);
    auto* bodyEdit = new QPlainTextEdit(bodies.value(index), &dialog);
    bodyEdit->setPlaceholderText(
        QStringLiteral("One command per line, e.g.\ncaloutput 10\nrbw 30"));
    form->addRow(QStringLiteral("Commands"), bodyEdit);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    form->addRow(buttons);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QString name = nameEdit->text().trimmed();
    // A blank name falls back to the default one, so the button never ends up without a label.
    names[index] = name.isEmpty() ? defaultMacroName(index) : name;
    bodies[index] = bodyEdit->toPlainText();
    setMacros(names, bodies);
}

void ConsoleWindow::saveLog() {
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Save log"),
                                                      QStringLiteral("Brelix console.txt"),
                                                      QStringLiteral("Text (*.txt)"));
    if (path.isEmpty())
        return;
    QString error;
    // logText flushes the queue first, so lines still waiting for the timer are saved too.
    if (!writeWholeFile(path, logText().toUtf8(), error, FileForm::Text))
        QMessageBox::warning(this, QStringLiteral("Save log"),
                             QStringLiteral("Cannot save %1: %2").arg(path, error));
}
