// Feeds arbitrary bytes to the reader by file type; the first byte picks the file name.
#include "firmware/firmware_image.h"
#include "image_checks.h"

#include <array>
#include <cstdint>

// The reader gets a name and contents that vary independently, so extension and data need not
// agree; 0x08000000 is passed along as the address.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::array<const char*, 7> names = {"FIRMWARE.HEX",   "a.Hex", "fw.dfu",
                                                     "image.bin",      "image", "image.hex.bak",
                                                     "C:/fw.old/image"};
    if (size == 0)
        return 0;
    // The modulo keeps the index in range: a first byte of 9 picks row 2, "fw.dfu".
    const QString name = QString::fromLatin1(names[data[0] % names.size()]);
    // The name byte is not file content, so a one-byte input tests an empty file.
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    FirmwareImage image;
    QString error;
    const bool ok = parseFirmwareData(name, bytes, image, error, 0x08000000);
    checkImageResult(ok, image, error, bytes.size());
    return 0;
}
