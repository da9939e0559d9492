#include "firmware/image_fault.h"

#include "firmware/byte_order.h"

#include <QList>

#include <algorithm>
#include <optional>
#include <utility>

namespace {

// The lowest address that two non-empty segments cover, if any. Sorted by start, the first
// segment that begins before an earlier one ends gives it. Ends are 64-bit: nothing wraps.
std::optional<quint64> firstOverlap(const FirmwareImage& image) {
    QList<std::pair<quint64, quint64>> spans; // start, end
    spans.reserve(image.size());
    for (const ImageSegment& s : image) {
        if (!s.data.isEmpty())
            spans.append({s.address, quint64(s.address) + quint64(s.data.size())});
    }
    std::sort(spans.begin(), spans.end());
    quint64 reached = 0;
    for (const auto& [start, end] : spans) {
        if (start < reached)
            return start;
        reached = std::max(reached, end);
    }
    return std::nullopt;
}

} // namespace

bool checkImageSegments(const FirmwareImage& image, const QString& format, const QString& pieces,
                        QString& error) {
    const bool holdsData = std::any_of(image.cbegin(), image.cend(),
                                       [](const ImageSegment& s) { return !s.data.isEmpty(); });
    if (!holdsData) {
        error = QStringLiteral("the %1 file holds no data").arg(format);
        return false;
    }
    if (const std::optional<quint64> at = firstOverlap(image)) {
        error = QStringLiteral("%1 overlap at 0x%2").arg(pieces, hexAddress(*at));
        return false;
    }
    return true;
}
