// Intel HEX records: data, end of file, extended segment and extended linear addresses.
#include "firmware/firmware_image.h"
#include "firmware/image_fault.h"

#include <QByteArrayView>

namespace {

enum class HexRecord : quint8 {
    Data = 0,
    EndOfFile = 1,
    ExtendedSegment = 2,
    ExtendedLinear = 4,
};

// Joins a record to the last segment when it continues exactly where that one ends; otherwise it
// opens a new segment, so file order is kept.
void addData(FirmwareImage& image, quint32 address, const QByteArray& bytes) {
    if (!image.isEmpty()) {
        ImageSegment& last = image.last();
        // Compared without wrapping: a segment reaching 2^32 never joins one at 0.
        if (quint64(last.address) + quint64(last.data.size()) == address) {
            last.data.append(bytes);
            return;
        }
    }
    image.append({address, bytes});
}

} // namespace

// Segments go into image as the lines are read, so a false return can leave the earlier ones in
// it.
bool parseIntelHex(const QByteArray& data, FirmwareImage& image, QString& error) {
    quint32 offset = 0;
    int lineNumber = 0;
    // Line by line in place: a file of many short records is not copied into a list of lines.
    for (qsizetype start = 0; start <= data.size();) {
        ++lineNumber;
        qsizetype end = data.indexOf('\n', start);
        if (end < 0)
            end = data.size();
        // Trimming also removes the carriage return of files with CRLF line ends.
        const QByteArrayView line = QByteArrayView(data).sliced(start, end - start).trimmed();
        start = end + 1;
        if (line.isEmpty())
            continue;
        const QByteArray record =
            QByteArray::fromHex(QByteArray::fromRawData(line.data() + 1, line.size() - 1));
        // The five bytes besides the data are the length, two address bytes, the type and the
        // checksum. The size test comes before record[0] is read, because a line without hex
        // digits gives an empty record.
        if (line[0] != ':' || record.size() < 5 || record.size() != quint8(record[0]) + 5) {
            error = QStringLiteral("bad HEX record on line %1").arg(lineNumber);
            return false;
        }
        quint8 sum = 0;
        for (char byte : record)
            sum = quint8(sum + quint8(byte));
        // The checksum byte is part of the sum, which must come to 0 modulo 256: in 04 0000 00
        // 01020304 F2 the first bytes add up to 0x0E, and 0x0E + 0xF2 is 0x100.
        if (sum != 0) {
            error = QStringLiteral("HEX checksum error on line %1").arg(lineNumber);
            return false;
        }
        const int length = quint8(record[0]);
        const quint32 address = quint32(quint8(record[1])) << 8 | quint8(record[2]);
        const QByteArray bytes = record.mid(4, length);
        const auto type = HexRecord(quint8(record[3]));
        // Nothing after this record is read or checked.
        if (type == HexRecord::EndOfFile)
            break;
        if (type == HexRecord::Data) {
            addData(image, address + offset, bytes);
        } else if ((type == HexRecord::ExtendedSegment || type == HexRecord::ExtendedLinear) &&
                   length == 2) {
            const quint32 value = quint32(quint8(bytes[0])) << 8 | quint8(bytes[1]);
            // The new offset replaces the former one. A linear value of 0x0800 gives 0x08000000, a
            // segment value of 0x1000 gives 0x10000.
            offset = type == HexRecord::ExtendedSegment ? value << 4 : value << 16;
        }
    }
    // Catches a file without data records; one whose data records are all empty gets past here and
    // is refused by checkImageSegments.
    if (image.isEmpty()) {
        error = QStringLiteral("no data in the HEX file");
        return false;
    }
    return checkImageSegments(image, QStringLiteral("HEX"), QStringLiteral("HEX records"), error);
}
