/*
 * Runs the DfuSe protocol over a transport to read, write and start firmware. Commands and data
 * both go through download(), which polls until the bootloader has finished, while waitIdle()
 * brings it back to idle where an operation needs that. Methods return false after fail() has
 * stored the reason in error. Each data block is preceded by setting the address pointer, so the
 * block number is the same for every block.
 */
#include "firmware/dfu_session.h"

#include "firmware/byte_order.h"
#include "firmware/dfu_transport.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace {

constexpr int kMaxPolls = 200;
constexpr int kIdleAttempts = 5;

// A command is its code byte followed by the address, least significant byte first.
QByteArray dfuseCommand(DfuseCommand command, quint32 address) {
    return QByteArray(1, char(command)) + le32Bytes(address);
}

// Rounds up to whole blocks: 2048 bytes give 1, 2049 give 2 and 0 gives 0.
qint64 blockCount(qint64 bytes) {
    return (bytes + kDfuBlockSize - 1) / kDfuBlockSize;
}

} // namespace

DfuSession::DfuSession(DfuTransport* transport, DfuProgress&& callable)
    : transport(transport), progress(std::move(callable)) {
    // A moved-from std::function has no defined content, so the caller's is emptied explicitly.
    callable = nullptr;
    bool ok = false;
    layout = FlashLayout::parse(transport->interfaceName(), &ok);
    // The fallback layout still starts at the base that the failed parse returned.
    if (!ok)
        layout = FlashLayout::fallback(layout.base);
}

int DfuSession::pollDelayMs(int pollTimeout) {
    // A timeout of 0 still waits 1 ms between polls, and a device asking for more than a second is
    // polled after one. With 200 polls, a download sleeps about 200 seconds at most.
    return std::clamp(pollTimeout, 1, 1000);
}

bool DfuSession::fail(const QString& text) {
    error = transport->lastError.isEmpty()
                ? text
                : text + QStringLiteral(" (") + transport->lastError + QLatin1Char(')');
    return false;
}

bool DfuSession::getStatus(DfuStatus& out) {
    QByteArray answer;
    if (!transport->controlIn(quint8(DfuRequest::GetStatus), 0, kDfuStatusSize, answer) ||
        answer.size() < kDfuStatusSize)
        return fail(QStringLiteral("no status from the bootloader"));
    out.status = quint8(answer[0]);
    // The timeout is a 24-bit little-endian value: 2C 01 00 is 300 ms.
    out.pollTimeout =
        int(quint8(answer[1]) | quint8(answer[2]) << 8 | quint32(quint8(answer[3])) << 16);
    out.state = DfuState(quint8(answer[4]));
    return true;
}

bool DfuSession::download(quint16 value, const QByteArray& data) {
    if (!transport->controlOut(quint8(DfuRequest::Download), value, data))
        return fail(QStringLiteral("download request failed"));
    // A DfuSe bootloader starts the work when asked for its status, so at least one poll must
    // follow each download; the later ones wait for the end.
    for (int poll = 0; poll < kMaxPolls; ++poll) {
        DfuStatus status;
        if (!getStatus(status))
            return false;
        if (status.status != 0)
            return fail(QStringLiteral("bootloader: ") + dfuStatusText(status.status));
        switch (status.state) {
        case DfuState::Idle:
        case DfuState::DownloadIdle:
            return true;
        case DfuState::DownloadSync:
        case DfuState::DownloadBusy:
            std::this_thread::sleep_for(std::chrono::milliseconds(pollDelayMs(status.pollTimeout)));
            break;
        default:
            return fail(QStringLiteral("unexpected bootloader state %1").arg(int(status.state)));
        }
    }
    return fail(QStringLiteral("the bootloader stays busy"));
}

// Asks for the status, sends one request to leave a state other than idle, and asks again. After a
// finished download, for example, the first round aborts and the second finds Idle.
bool DfuSession::waitIdle() {
    for (int attempt = 0; attempt < kIdleAttempts; ++attempt) {
        DfuStatus status;
        if (!getStatus(status))
            return false;
        if (status.state == DfuState::Idle)
            return true;
        // Results are not looked at: the next status tells whether it helped.
        const DfuRequest recover =
            status.state == DfuState::Error ? DfuRequest::ClearStatus : DfuRequest::Abort;
        transport->controlOut(quint8(recover), 0, QByteArray());
    }
    return fail(QStringLiteral("the bootloader does not return to idle"));
}

bool DfuSession::setAddress(quint32 address) {
    return download(quint16(DfuBlock::Command), dfuseCommand(DfuseCommand::SetAddress, address));
}

// Reads block by block into out, which keeps the blocks read so far on failure. On success out
// holds exactly length bytes, which the comparison in write() relies on.
bool DfuSession::read(quint32 address, qint64 length, QByteArray& out) {
    out.clear();
    if (length <= 0)
        return waitIdle();
    while (out.size() < length) {
        // The last block may be shorter: 5000 bytes are read as 2048, 2048 and 904.
        const int n = int(std::min<qint64>(length - out.size(), kDfuBlockSize));
        const quint64 at = quint64(address) + quint64(out.size());
        // The first wait ends the previous upload. Setting the address leaves the bootloader in
        // its download state, so the second wait is needed before an upload is accepted.
        if (!waitIdle() || !setAddress(quint32(at)) || !waitIdle())
            return false;
        QByteArray block;
        if (!transport->controlIn(quint8(DfuRequest::Upload), quint16(DfuBlock::Data), n, block) ||
            block.size() != n)
            return fail(QStringLiteral("read failed at 0x%1").arg(hexAddress(at)));
        out.append(block);
        if (progress)
            progress(int(out.size() * 100 / length), QStringLiteral("Reading"));
    }
    return waitIdle();
}

bool DfuSession::readAll(QByteArray& out) {
    return read(layout.base, layout.totalSize(), out);
}

void DfuSession::report(qint64 done, qint64 steps, const QString& step) {
    // An image of empty segments has 0 steps yet still reports while verifying, so the divisor is
    // kept at 1 or more.
    if (progress)
        progress(int(std::min<qint64>(done * 100 / std::max<qint64>(steps, 1), 100)), step);
}

bool DfuSession::write(const FirmwareImage& image, bool verify) {
    // Every page the image touches, once, in the order of first use; nothing is sent before
    // the whole image is known to fit. An empty segment touches no page.
    QList<quint32> pages;
    qint64 blocks = 0;
    for (const ImageSegment& segment : image) {
        if (segment.data.isEmpty())
            continue;
        // 64-bit arithmetic keeps the end of a segment near the top of the 32-bit address range
        // from wrapping to a small value.
        const quint64 end = quint64(segment.address) + quint64(segment.data.size());
        for (quint64 p = layout.pageStart(segment.address); p < end; p += layout.pageSizeAt(p)) {
            // A page size of 0 marks an address outside the layout. Returning here also keeps the
            // loop from stepping by 0 forever.
            if (layout.pageSizeAt(p) == 0)
                return fail(
                    QStringLiteral("the image does not fit the flash (0x%1)").arg(hexAddress(p)));
            // Segments can share a page. Erasing clears whole pages, so bytes of a touched page
            // that the image does not cover are lost.
            if (!pages.contains(quint32(p)))
                pages.append(quint32(p));
        }
        blocks += blockCount(segment.data.size());
    }
    // One step per erased page, per written block and per verified block: 5000 bytes on 2 pages
    // with verify make 2 + 3 + 3 = 8.
    const qint64 steps = blocks * (verify ? 2 : 1) + pages.size();
    qint64 done = 0;

    if (!waitIdle())
        return false;
    // All erasing comes before the first write, since erasing a shared page later would wipe data
    // already written.
    for (quint32 page : pages) {
        if (!download(quint16(DfuBlock::Command), dfuseCommand(DfuseCommand::Erase, page)))
            return false;
        report(++done, steps, QStringLiteral("Erasing"));
    }
    for (const ImageSegment& segment : image) {
        for (qsizetype off = 0; off < segment.data.size(); off += kDfuBlockSize) {
            // No wait for idle is needed in between: the state left by a finished download accepts
            // the next one.
            if (!setAddress(quint32(segment.address + quint64(off))) ||
                !download(quint16(DfuBlock::Data), segment.data.mid(off, kDfuBlockSize)))
                return false;
            report(++done, steps, QStringLiteral("Writing"));
        }
    }
    if (verify) {
        for (const ImageSegment& segment : image) {
            // The read-back reports no "Reading" of its own.
            DfuProgress held = std::move(progress);
            // Moving does not guarantee an empty function, so progress is cleared for read() to
            // find none.
            progress = nullptr;
            QByteArray back;
            const bool readOk = read(segment.address, segment.data.size(), back);
            // Put back before the result is checked, so that a failed read does not lose the
            // callback.
            progress = std::move(held);
            if (!readOk)
                return false;
            const auto [mine, theirs] = std::mismatch(segment.data.cbegin(), segment.data.cend(),
                                                      back.cbegin(), back.cend());
            // The offset of the first difference gives the address: offset 16 in a segment at
            // 08000000 is reported as 08000010.
            if (mine != segment.data.cend())
                return fail(QStringLiteral("verify failed at 0x%1")
                                .arg(hexAddress(quint64(segment.address) +
                                                quint64(mine - segment.data.cbegin()))));
            done += blockCount(segment.data.size());
            report(done, steps, QStringLiteral("Verifying"));
        }
    }
    return waitIdle();
}

// The address set here is where the firmware starts. True means only that the address was
// accepted, not that the firmware runs.
bool DfuSession::leave(quint32 address) {
    if (!waitIdle() || !setAddress(address))
        return false;
    // The status request after the empty download starts the firmware; neither answer counts.
    transport->controlOut(quint8(DfuRequest::Download), quint16(DfuBlock::Data), QByteArray());
    QByteArray answer;
    transport->controlIn(quint8(DfuRequest::GetStatus), 0, kDfuStatusSize, answer);
    return true;
}
