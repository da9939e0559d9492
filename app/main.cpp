/*
 * Starts the application: parses the command line, picks the settings file and interface language,
 * builds the main window and runs the event loop until it ends. The signal watch is installed
 * before the window exists, and its closeRequested() is wired to the window's close once there is
 * one. With --script an AutoTest drives that window from inside the same loop, and its failure
 * count replaces the loop's own result as the exit code.
 */
#include "app/termination_signals.h"
#include "autotest/auto_test.h"
#include "core/app_settings.h"
#include "core/settings_file.h"
#include "i18n/languages.h"
#include "i18n/retranslate.h"
#include "ui/main_window.h"

#include <QApplication>
#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QDebug>
#include <QPointer>
#include <QSettings>

namespace {

// The interface language: the command line, else the settings file, else the system.
int chooseLanguage(const QCommandLineParser& parser, const QCommandLineOption& lang,
                   const QString& iniPath) {
    if (parser.isSet(lang))
        return languageFromCode(parser.value(lang));
    // Reading a missing file or key gives an empty string, which leads to the system language.
    const QSettings file(iniPath, QSettings::IniFormat);
    const QString stored = file.value(QStringLiteral("app/language")).toString();
    return stored.isEmpty() ? systemLanguage() : languageFromCode(stored);
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Brelix-App"));
    QApplication::setApplicationVersion(QStringLiteral(BRELIX_VERSION));

    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption sim(QStringLiteral("sim"),
                                 QStringLiteral("Offer simulated Brelix units in the port list."));
    const QCommandLineOption port(
        QStringLiteral("port"),
        QStringLiteral("Connect to this port at start (COMx, sim:basic, sim:torvi)."),
        QStringLiteral("port"));
    const QCommandLineOption ini(
        QStringLiteral("ini"),
        QStringLiteral("Settings file (default: next to the exe, else AppData)."),
        QStringLiteral("file"));
    const QCommandLineOption script(
        QStringLiteral("script"),
        QStringLiteral("Run an autotest script, then exit with the number of failures."),
        QStringLiteral("file"));
    // A relative directory such as the default resolves against the working directory, not the
    // exe's folder.
    const QCommandLineOption out(QStringLiteral("out"),
                                 QStringLiteral("Autotest output directory."),
                                 QStringLiteral("dir"), QStringLiteral("test/out"));
    const QCommandLineOption lang(
        QStringLiteral("lang"),
        QStringLiteral("Interface language (en, zh, de, es, fr, pt, ru, ja, ko, pl, uk, nl)."),
        QStringLiteral("lang"));
    parser.addOptions({sim, port, ini, script, out, lang});
    // process() ends the program itself for --help, --version and bad options, so nothing below
    // runs then.
    parser.process(app);

    // Watched from here on, so a signal that comes while the window is built still closes it.
    TerminationSignals termination;
    QString error;
    if (!termination.install(error))
        qWarning().noquote() << QStringLiteral("Cannot watch termination signals: %1").arg(error);

    const QString iniPath = parser.isSet(ini) ? parser.value(ini) : defaultSettingsPath();
    // Stays alive until main returns, so it outlives the window built from its readPath().
    const DisarmedSettings settingsToRead(iniPath);
    if (!settingsToRead.error().isEmpty())
        qWarning().noquote()
            << QStringLiteral("Cannot save %1: %2").arg(iniPath, settingsToRead.error());
    setCurrentLanguage(chooseLanguage(parser, lang, settingsToRead.readPath()));
    // A port such as sim:basic turns the simulator on by itself, without --sim.
    const bool simulator =
        parser.isSet(sim) || parser.value(port).startsWith(QStringLiteral("sim:"));

    MainWindow window(simulator, iniPath, settingsToRead.readPath());
    // As Exit: the settings are saved, a running script logs its verdict, and the devices get
    // their farewell lines when the window goes after the loop.
    QObject::connect(&termination, &TerminationSignals::closeRequested, &window, &QWidget::close);
    retranslateWidgets(&window);
    window.show();
    // Runs before the loop starts, so the request precedes a script's first line.
    if (parser.isSet(port))
        window.connectToPort(parser.value(port));

    // The application owns the runner; the QPointer turns null if it is deleted early, and the
    // loop's own result is returned then.
    QPointer<AutoTest> runner;
    if (parser.isSet(script)) {
        runner = new AutoTest(&window, parser.value(script), parser.value(out), &app);
        // Only arms a timer: the first line runs once exec() is spinning.
        runner->start();
    }
    const int result = app.exec();
    // Closing the last window ends the loop with 0; a script's failures must still show.
    if (runner)
        return runner->exitCode();
    return result;
}
