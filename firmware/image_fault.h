#pragma once

#include "firmware/image_segment.h"

#include <QString>

// Refuses an image read from a file before anything is sent to the device: one without a
// single data byte would report success having written nothing, and one whose segments cover
// an address twice would have its pages erased before the second write fails or, without a
// verify, leave bytes nobody chose. Empty segments cover nothing. format names the file kind
// ("HEX") and pieces what its segments come from ("HEX records"); false with error set.
bool checkImageSegments(const FirmwareImage& image, const QString& format, const QString& pieces,
                        QString& error);
