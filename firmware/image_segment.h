#pragma once

#include <QByteArray>
#include <QList>

// One contiguous piece of a firmware image; an image is a list of them in file order.
struct ImageSegment {
    quint32 address = 0;
    QByteArray data;
};

using FirmwareImage = QList<ImageSegment>;
