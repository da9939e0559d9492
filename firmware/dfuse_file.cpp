// DfuSe files: prefix, targets with their elements, and the DFU suffix with its CRC.
#include "firmware/byte_order.h"
#include "firmware/firmware_image.h"
#include "firmware/image_fault.h"

#include <array>

namespace {

constexpr qsizetype kPrefixSize = 11;
constexpr qsizetype kSuffixSize = 16;
// A target prefix ends with its element count, four bytes at offset 270, so the first element
// header follows at 274.
constexpr qsizetype kTargetPrefixSize = 274;
constexpr qsizetype kElementHeaderSize = 8;

// Built on first use and kept for later calls. Each entry is its index after eight shift steps:
// 128 shifts down to 1 in seven steps, and the eighth gives 0xEDB88320.
const std::array<quint32, 256>& crcTable() {
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> t{};
        for (quint32 i = 0; i < 256; ++i) {
            quint32 c = i;
            for (int bit = 0; bit < 8; ++bit)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    return table;
}

} // namespace

quint32 dfuseCrc(const char* data, qsizetype size) {
    const std::array<quint32, 256>& table = crcTable();
    quint32 crc = 0xFFFFFFFFu;
    for (qsizetype i = 0; i < size; ++i)
        crc = table[(crc ^ quint8(data[i])) & 0xFF] ^ (crc >> 8);
    return crc;
}

bool parseDfuseFile(const QByteArray& data, FirmwareImage& image, QString& error) {
    const qsizetype size = data.size();
    // The size check comes first because the fixed offsets below, byte 10 and the last 8 bytes,
    // rely on at least these 27 bytes.
    if (size < kPrefixSize + kSuffixSize || !data.startsWith("DfuSe")) {
        error = QStringLiteral("not a DfuSe file");
        return false;
    }
    // The CRC covers the whole file except its own last four bytes.
    if (data.mid(size - 8, 3) != "UFD" ||
        dfuseCrc(data.constData(), size - 4) != readLe32(data, size - 4)) {
        error = QStringLiteral("DfuSe file suffix or CRC is wrong");
        return false;
    }
    // Positions are 64-bit: an element size near 2^32 must not wrap past the end.
    const qint64 end = size - kSuffixSize;
    qint64 pos = kPrefixSize;
    const int targets = quint8(data[10]);
    for (int t = 0; t < targets; ++t) {
        if (pos + kTargetPrefixSize > end || data.mid(pos, 6) != "Target") {
            error = QStringLiteral("bad DfuSe target");
            return false;
        }
        const quint32 elements = readLe32(data, pos + 270);
        pos += kTargetPrefixSize;
        // A huge count cannot run on: each pass consumes at least 8 bytes, so the end check stops
        // it. In the first target the first header lies at 285; 100 bytes of data from 293 put the
        // next header at 393.
        for (quint32 e = 0; e < elements; ++e) {
            if (pos + kElementHeaderSize > end) {
                error = QStringLiteral("bad DfuSe element");
                return false;
            }
            const quint32 address = readLe32(data, pos);
            const qint64 length = readLe32(data, pos + 4);
            if (pos + kElementHeaderSize + length > end) {
                error = QStringLiteral("DfuSe element beyond the end of the file");
                return false;
            }
            image.append({address, data.mid(pos + kElementHeaderSize, length)});
            pos += kElementHeaderSize + length;
        }
    }
    // Reached when there are no targets, or when none of them has an element.
    if (image.isEmpty()) {
        error = QStringLiteral("no data in the DfuSe file");
        return false;
    }
    return checkImageSegments(image, QStringLiteral("DfuSe"), QStringLiteral("DfuSe elements"),
                              error);
}
