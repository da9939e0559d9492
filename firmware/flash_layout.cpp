/*
 * Turns a device's memory description text into a base address and a packed list of page regions,
 * then answers address questions about it. parse keeps the pieces it can use and drops the rest,
 * while fallback builds a fixed layout without any text. pageSizeAt and pageStart both find their
 * region through regionAt, which walks the list from base. Addresses are carried in 64 bits
 * because a region may end exactly at 2^32, which 32 bits cannot hold.
 */
#include "firmware/flash_layout.h"

#include "core/compiled_regex.h"

#include <QRegularExpression>

#include <limits>

namespace {

constexpr quint64 kAddressSpace = quint64(1) << 32;
constexpr int kFallbackPages = 64;
constexpr int kFallbackPageSize = 2048;

quint64 unitMultiplier(const QString& unit) {
    if (unit == QLatin1String("K"))
        return 1024;
    if (unit == QLatin1String("M"))
        return 1048576;
    return 1;
}

} // namespace

FlashLayout FlashLayout::parse(const QString& text, bool* ok) {
    static const QRegularExpression addressPart =
        compiledRegex(QStringLiteral("/\\s*0x([0-9A-Fa-f]+)\\s*/(.*)"));
    // Matches anywhere in a piece, so letters after the unit are ignored: "04*016Kg" gives 04, 016
    // and K.
    static const QRegularExpression piecePart =
        compiledRegex(QStringLiteral("(\\d+)\\s*\\*\\s*(\\d+)\\s*([KM]?)"));
    FlashLayout layout;
    if (ok)
        *ok = false;
    const QRegularExpressionMatch match = addressPart.match(text);
    if (!match.hasMatch())
        return layout;
    bool baseOk = false;
    const quint64 base = match.captured(1).toULongLong(&baseOk, 16);
    if (!baseOk || base >= kAddressSpace)
        return layout; // an address that is none: as if the text named no address
    layout.base = quint32(base);

    // Only the text up to the next slash is read, so a second address in the same description adds
    // no regions.
    const QString sectors = match.captured(2).section(QLatin1Char('/'), 0, 0);
    quint64 end = base;
    for (const QString& piece : sectors.split(QLatin1Char(','))) {
        const QRegularExpressionMatch m = piecePart.match(piece);
        if (!m.hasMatch())
            continue;
        bool countOk = false;
        bool sizeOk = false;
        // Base 10 is given explicitly, so the leading zero in "016" means sixteen and not octal.
        const quint64 count = m.captured(1).toULongLong(&countOk, 10);
        const quint64 size = m.captured(2).toULongLong(&sizeOk, 10);
        const quint64 multiplier = unitMultiplier(m.captured(3).trimmed().toUpper());
        if (!countOk || !sizeOk || count == 0 || size == 0 || count >= kAddressSpace ||
            size >= kAddressSpace)
            continue;
        const quint64 pageSize = size * multiplier; // below 2^52: no overflow
        if (pageSize > quint64(std::numeric_limits<qint32>::max()) ||
            count > quint64(std::numeric_limits<qint32>::max()))
            continue;
        const quint64 bytes = count * pageSize; // below 2^62
        // end never passes kAddressSpace, so this subtraction cannot wrap. From 0x08000000, a
        // piece of 4 pages of 16K moves end to 0x08010000.
        if (bytes > kAddressSpace - end)
            continue;
        layout.regions.append({qint32(count), qint32(pageSize)});
        end += bytes;
    }
    // base stays set even when no region was kept, so the caller can still hand it to fallback.
    if (ok)
        *ok = !layout.regions.isEmpty();
    return layout;
}

FlashLayout FlashLayout::fallback(quint32 base) {
    FlashLayout layout;
    layout.base = base;
    layout.regions = {{kFallbackPages, kFallbackPageSize}};
    return layout;
}

// The region that covers address, and where it starts.
const FlashRegion* FlashLayout::regionAt(quint64 address, quint64& regionStart) const {
    quint64 start = base;
    for (const FlashRegion& r : regions) {
        if (r.count <= 0 || r.pageSize <= 0)
            continue; // covers nothing
        const quint64 end = start + quint64(r.count) * quint64(r.pageSize);
        if (address >= start && address < end) {
            regionStart = start;
            return &r;
        }
        start = end;
    }
    return nullptr;
}

quint32 FlashLayout::pageSizeAt(quint64 address) const {
    quint64 start = 0;
    const FlashRegion* r = regionAt(address, start);
    return r ? quint32(r->pageSize) : 0;
}

quint64 FlashLayout::pageStart(quint64 address) const {
    quint64 start = 0;
    const FlashRegion* r = regionAt(address, start);
    if (!r)
        return address;
    const quint64 page = quint64(r->pageSize);
    // Rounds down relative to the region's start, not to address 0. With 2048-byte pages from
    // 0x08000000, address 0x08000805 is 2053 bytes in, which is page 1, so the result is
    // 0x08000800.
    return start + (address - start) / page * page;
}

qint64 FlashLayout::totalSize() const {
    // Leaves out the same regions as regionAt, so the sum equals the span of addresses that
    // regionAt can find.
    qint64 total = 0;
    for (const FlashRegion& r : regions)
        if (r.count > 0 && r.pageSize > 0)
            total += qint64(r.count) * qint64(r.pageSize);
    return total;
}
