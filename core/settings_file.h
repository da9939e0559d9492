#pragma once

#include <QString>

#include <functional>

class QSettings;

// Saves the ini settings file so that a failed write keeps the old file whole: fill writes its
// keys into a draft beside the file that starts as a copy of the old one (so keys nobody
// writes stay), the draft is read back from disk and compared with what was written, and only
// then replaces the old file. False with the reason in error.
bool saveSettingsFile(const QString& path, const std::function<void(QSettings&)>& fill,
                      QString& error);
