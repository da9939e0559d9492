#include <QApplication>
#include <QCommandLineParser>
#include <QLabel>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Brelix-App"));
    QApplication::setApplicationVersion(QStringLiteral(BRELIX_VERSION));

    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addVersionOption();
    parser.process(app);

    QLabel window(QStringLiteral("Brelix-App"));
    window.show();
    return app.exec();
}
