/*
 * Shortens device text for messages: the list overload joins just enough lines and passes the
 * result to the other overload, which alone decides on the cut and adds the mark.
 */
#include "core/device_text.h"

namespace {

constexpr QChar kCutMark(0x2026); // …

} // namespace

QString deviceTextInMessage(QStringView text) {
    if (text.size() <= kMaxDeviceTextInMessage)
        return text.toString();
    qsizetype keep = kMaxDeviceTextInMessage;
    // text[keep] exists because the text is longer than the limit here. Without the step back, the
    // cut could leave half a surrogate pair.
    if (text[keep - 1].isHighSurrogate() && text[keep].isLowSurrogate())
        --keep;
    return text.left(keep).toString() + kCutMark;
}

QString deviceTextInMessage(const QStringList& lines) {
    // One character beyond the limit is enough to tell that the text is cut.
    constexpr qsizetype kEnough = kMaxDeviceTextInMessage + 1;
    QString joined;
    for (qsizetype i = 0; i < lines.size() && joined.size() < kEnough; ++i) {
        if (i > 0)
            joined += QLatin1Char(' ');
        joined += QStringView(lines[i]).left(kEnough - joined.size());
    }
    return deviceTextInMessage(joined);
}
