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
}
