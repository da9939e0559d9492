// Feeds arbitrary text to the flash layout reader: the string comes from the device.
// A layout must stay inside the 32-bit address space with pages that exist.
#include "firmware/flash_layout.h"

#include <cstdint>
#include <cstdlib>

// A string descriptor holds at most 126 characters; longer inputs only cost time.
constexpr size_t kMaxText = 512;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > kMaxText)
        return 0;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    bool ok = false;
    const FlashLayout layout = FlashLayout::parse(text, &ok);
    if (ok == layout.regions.isEmpty())
        std::abort();
    quint64 end = layout.base;
    for (const FlashRegion& r : layout.regions) {
        if (r.count <= 0 || r.pageSize <= 0)
            std::abort();
        end += quint64(r.count) * quint64(r.pageSize);
    }
    if (end > (quint64(1) << 32) || qint64(end - layout.base) != layout.totalSize())
        std::abort();
    if (ok) {
        // The last byte lies in a page that starts inside the layout.
        const quint64 last = end - 1;
        if (layout.pageSizeAt(last) == 0 || layout.pageStart(last) < layout.base ||
            layout.pageStart(last) > last)
            std::abort();
        if (layout.pageSizeAt(end) != 0 || layout.pageStart(end) != end)
            std::abort();
    }
    return 0;
}
