// Feeds arbitrary bytes to the shell parser in arbitrary chunks, with every reply kind.
#include "device/shell_parser.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2)
        return 0;
    // The first byte picks the reply form, the second the chunk size.
    const int kind = data[0] % 3;
    const int captureBytes = kind == 2 ? (data[0] & 0x80 ? 307200 : 8 * (data[0] % 16)) : 0;
    const size_t chunk = 1 + data[1];
    data += 2;
    size -= 2;

    ShellParser parser;
    parser.expect(QByteArray("scanraw 1 2 3"), ReplyKind(kind), captureBytes);
    for (size_t at = 0; at < size; at += chunk) {
        const size_t n = size - at < chunk ? size - at : chunk;
        const QList<ShellMessage> out =
            parser.feed(QByteArray(reinterpret_cast<const char*>(data + at), qsizetype(n)));
        for (const ShellMessage& m : out) {
            if (m.kind < ShellMessage::Line || m.kind > ShellMessage::ScreenUpdate)
                std::abort();
            if (m.kind == ShellMessage::ScreenUpdate &&
                (m.rect.right() >= ShellParser::kMaxScreen ||
                 m.rect.bottom() >= ShellParser::kMaxScreen))
                std::abort();
        }
        // Nothing piles up beyond the largest item a state may wait for.
        if (parser.retainedBytes() > 5 * 1024 * 1024)
            std::abort();
    }
    return 0;
}
