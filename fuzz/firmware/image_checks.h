#pragma once

// What every firmware reader promises, whatever the bytes.
#include "firmware/image_segment.h"

#include <QString>

#include <cstdlib>

inline void checkImageResult(bool ok, const FirmwareImage& image, const QString& error,
                             qsizetype inputSize) {
    if (ok != error.isEmpty())
        std::abort(); // a refusal always says why, a success says nothing
    if (ok && image.isEmpty())
        std::abort();
    qsizetype total = 0;
    for (const ImageSegment& s : image)
        total += s.data.size();
    if (total > inputSize)
        std::abort(); // no byte comes from nowhere
    if (!ok)
        return;
    if (total == 0)
        std::abort(); // an image that writes nothing is refused
    // No address is written twice: every pair of segments, compared without wrapping.
    for (qsizetype i = 0; i < image.size(); ++i) {
        for (qsizetype j = i + 1; j < image.size(); ++j) {
            const ImageSegment& a = image[i];
            const ImageSegment& b = image[j];
            if (!a.data.isEmpty() && !b.data.isEmpty() &&
                quint64(a.address) < quint64(b.address) + quint64(b.data.size()) &&
                quint64(b.address) < quint64(a.address) + quint64(a.data.size()))
                std::abort();
        }
    }
}
