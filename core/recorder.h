#pragma once

#include "core/app_settings.h"
#include "core/value_records.h"

#include <QDateTime>
#include <QString>

// Writes one numbered CSV file per completed sweep into a folder named after the start time.
// Recording runs while folder is not empty; the owner stops it by clearing folder.
struct Recorder {
    QString folder;
    CsvOptions options;
    int counter = 0; // number of the last file written

    // Starts a recording in a new folder "yyyy-MM-dd hh-mm-ss" below dir (the documents
    // default when dir is empty); an existing folder of that name gets " (2)", " (3)"...
    bool start(const QString& dir, const CsvOptions& options, QString& error,
               const QDateTime& now = QDateTime::currentDateTime());
    // Writes file counter + 1 ("00001.csv" ...).
    bool write(const Trace& trace, QString& error,
               const QDateTime& now = QDateTime::currentDateTime());

    bool isRecording() const { return !folder.isEmpty(); }
    void stop() { folder.clear(); }
};
