#pragma once

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QString>
#include <QStringList>
#include <QTimer>

// Answers the next modal file dialog and remembers what it showed. The watch ends with
// this object, so a dialog that never opened leaves nothing behind.
struct DialogSeen {
    bool seen = false;
    QString title;
    QString selected; // the proposed file of a save dialog
    QString directory;
    QStringList filters;
    QTimer watch;
};

// Chooses path in an open file dialog as a user types it into the name field, where an
// absolute path wins over the folder. selectFile() alone can lose the race with the folder
// the dialog is still loading, which puts the proposed name back.
inline void typeFileName(QFileDialog* dialog, const QString& path) {
    if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        name->setText(path);
    else
        dialog->selectFile(path);
}

// Answers the next file dialog with path, or cancels it when path is empty.
inline void answerFileDialog(const QString& path, DialogSeen* seen) {
    seen->seen = false;
    seen->watch.disconnect();
    seen->watch.setInterval(20);
    QObject::connect(&seen->watch, &QTimer::timeout, [path, seen] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        seen->watch.stop();
        seen->seen = true;
        seen->title = dialog->windowTitle();
        seen->selected = dialog->selectedFiles().value(0);
        seen->directory = dialog->directory().absolutePath();
        seen->filters = dialog->nameFilters();
        if (path.isEmpty())
            dialog->reject();
        else {
            typeFileName(dialog, path);
            static_cast<QDialog*>(dialog)->accept(); // QFileDialog hides it
        }
    });
    seen->watch.start();
}
