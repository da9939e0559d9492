// Feeds arbitrary bytes to the Intel HEX reader.
#include "firmware/firmware_image.h"
#include "image_checks.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    FirmwareImage image;
    QString error;
    const bool ok = parseIntelHex(bytes, image, error);
    // The input length bounds the image size, since Intel HEX spells each data byte as two
    // characters in the file.
    checkImageResult(ok, image, error, bytes.size());
    return 0;
}
