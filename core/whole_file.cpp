#include "core/whole_file.h"

#include <QSaveFile>

bool writeWholeFile(const QString& path, const QByteArray& bytes, QString& error, FileForm form) {
    QSaveFile file(path);
    // Unbuffered: a buffered write leaves its failure to the final flush, which gives no reason
    // and whose failure Qt 6.4's commit() ignores (the old file is replaced by a short one).
    QIODevice::OpenMode mode = QIODevice::WriteOnly | QIODevice::Unbuffered;
    if (form == FileForm::Text)
        mode |= QIODevice::Text;
    if (!file.open(mode)) {
        error = file.errorString();
        return false;
    }
    if (!writeAllBytes(file, bytes) || !file.flush() || !file.commit()) {
        error = file.errorString();
        file.cancelWriting();
        return false;
    }
    return true;
}

bool writeAllBytes(QFileDevice& file, const QByteArray& bytes) {
    // A short write is no error yet; the next one tells why the disk took no more.
    qint64 done = 0;
    while (done < bytes.size()) {
        const qint64 n = file.write(bytes.constData() + done, bytes.size() - done);
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}
