#include "core/whole_file.h"

#include <QSaveFile>

bool saveWholeFile(const QString& path, const QByteArray& bytes, QString& error) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        error = file.errorString();
        return false;
    }
    // commit() alone reports success when its last flush fails: flush first and look.
    if (file.write(bytes) != bytes.size() || !file.flush() || !file.commit()) {
        error = file.errorString();
        file.cancelWriting();
        return false;
    }
    return true;
}
