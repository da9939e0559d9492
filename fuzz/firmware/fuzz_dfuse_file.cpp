// Feeds arbitrary bytes to the DfuSe reader; every other input gets a correct suffix and CRC,
// so the targets and elements behind the check are reached too.
#include "firmware/byte_order.h"
#include "firmware/firmware_image.h"
#include "image_checks.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    if (size > 0 && (data[0] & 1) && bytes.size() >= 16) {
        bytes.replace(bytes.size() - 8, 3, "UFD");
        bytes.replace(bytes.size() - 4, 4,
                      le32Bytes(dfuseCrc(bytes.constData(), bytes.size() - 4)));
    }
    FirmwareImage image;
    QString error;
    const bool ok = parseDfuseFile(bytes, image, error);
    checkImageResult(ok, image, error, bytes.size());
    return 0;
}
