/*
 * Simulates a DfuSe bootloader in memory: it takes the control requests a host would send and
 * keeps a flash image, an address pointer and a DFU state. A download is only recorded when it
 * arrives; the GetStatus requests that follow start its busy time and finally carry it out in
 * finishPending. Requests that do not fit the state stall and put the device in the error state
 * until ClearStatus. Public methods lock the mutex, and the private helpers rely on their caller
 * holding it. Timing and faults can be set from outside to make the device slow or make it
 * misbehave.
 */
#include "firmware/sim/sim_dfu_device.h"

#include "firmware/byte_order.h"
#include "firmware/usb_descriptors.h"

#include <QMutexLocker>

namespace {

enum class DfuStatusCode : int {
    Ok = 0,
    CannotProgram = 6,
    AddressOutOfRange = 8,
    UnexpectedRequest = 15,
};

enum class SimString : quint8 {
    Languages = 0,
    Manufacturer = 1,
    Product = 2,
    Serial = 3,
    Flash = 4,
    OptionBytes = 5,
};

constexpr quint8 kErased = 0xFF;

// Interface 0 with no endpoints: application-specific class, DFU subclass, DFU mode protocol.
QByteArray interfaceDescriptor(quint8 alternate, quint8 string) {
    // Eight bytes: byte 3 takes the alternate setting, and the appended string index is the ninth,
    // matching the length of 9 in the first byte.
    QByteArray d = QByteArray::fromHex("0904000000fe0102");
    d[3] = char(alternate);
    d.append(char(string));
    return d;
}

} // namespace

// An unusable text falls back to 64 pages of 2048 bytes, 131072 in all, at the base parse
// returned. memoryBytes and pointer are computed from layout, so the class must declare layout
// before them.
SimDfuDevice::SimDfuDevice(const QString& interfaceText)
    : layout([&interfaceText] {
          bool ok = false;
          const FlashLayout parsed = FlashLayout::parse(interfaceText, &ok);
          return ok ? parsed : FlashLayout::fallback(parsed.base);
      }()),
      interfaceText(interfaceText), memoryBytes(layout.totalSize(), char(kErased)),
      pointer(layout.base) {}

SimDfuDevice::Reply SimDfuDevice::controlOut(quint8 request, quint16 value, quint16 index,
                                             const QByteArray& data) {
    QMutexLocker lock(&mutex);
    // A limit of 3 answers three requests and then none; a negative limit turns this off.
    // Unanswered requests are neither counted nor logged.
    if (!dfuMode || (faults.silentAfterRequests >= 0 && answered >= faults.silentAfterRequests))
        return Reply::Gone;
    ++answered;
    // Logged before it is judged, so stalled requests appear in the log too.
    note({kClassOut, request, value, index, quint16(data.size()), data, QByteArray()});
    if (index != 0)
        return stall();
    switch (DfuRequest(request)) {
    case DfuRequest::Download:
        return download(value, data);
    case DfuRequest::ClearStatus:
        // Clearing is accepted only in the error state; anywhere else the request itself causes an
        // error.
        if (state != DfuState::Error)
            return stall();
        // With this fault the request succeeds but the error stays, so a host that does not check
        // the state again would go on wrongly.
        if (!faults.stuckInError) {
            state = DfuState::Idle;
            statusCode = 0;
        }
        return Reply::Done;
    case DfuRequest::Abort:
        if (state == DfuState::Error)
            return stall();
        // Drops an operation that has not been carried out yet; flash and address pointer keep
        // their values.
        state = DfuState::Idle;
        pending = Pending::None;
        return Reply::Done;
    case DfuRequest::Detach:
        return Reply::Done;
    default:
        return stall();
    }
}

SimDfuDevice::Reply SimDfuDevice::controlIn(quint8 request, quint16 value, quint16 index,
                                            int length, QByteArray& out) {
    QMutexLocker lock(&mutex);
    if (!dfuMode || (faults.silentAfterRequests >= 0 && answered >= faults.silentAfterRequests))
        return Reply::Gone;
    ++answered;
    note({kClassIn, request, value, index, quint16(length), QByteArray(), QByteArray()});
    const Reply reply = answerIn(request, value, index, length, out);
    // The lock is still held and answerIn logs nothing, so the last entry is this request.
    if (reply == Reply::Done)
        log.last().answer = out;
    return reply;
}

SimDfuDevice::Reply SimDfuDevice::answerIn(quint8 request, quint16 value, quint16 index, int length,
                                           QByteArray& out) {
    if (index != 0)
        return stall();
    switch (DfuRequest(request)) {
    case DfuRequest::GetStatus: {
        if (state == DfuState::ManifestSync) {
            // The status request after the empty download starts the firmware.
            dfuMode = false;
            state = DfuState::Manifest;
            if (faults.refusesLeave)
                return Reply::Gone;
        }
        // status() also advances the state machine, so asking for the status is what moves a
        // download forward.
        out = dfuStatusBytes(status()).left(faults.shortStatus ? kDfuStatusSize - 1 : length);
        return Reply::Done;
    }
    case DfuRequest::GetState:
        // Unlike GetStatus this only reads the state, so polling it never completes a pending
        // operation.
        out = QByteArray(1, char(int(state)));
        return Reply::Done;
    case DfuRequest::Upload:
        return upload(value, length, out);
    default:
        return stall();
    }
}

// Every refusal goes through here and leaves status 15 behind; a caller that wants another code
// must set it after this call.
SimDfuDevice::Reply SimDfuDevice::stall() {
    state = DfuState::Error;
    statusCode = int(DfuStatusCode::UnexpectedRequest);
    return Reply::Stalled;
}

// Checks and records one download without touching the flash. The state must be Idle or
// DownloadIdle, so the host has to poll the previous block to its end before it sends the next.
SimDfuDevice::Reply SimDfuDevice::download(quint16 value, const QByteArray& data) {
    if (state != DfuState::Idle && state != DfuState::DownloadIdle)
        return stall();
    // An empty download asks the device to leave DFU mode; the block number plays no part.
    if (data.isEmpty()) {
        state = DfuState::ManifestSync;
        return faults.refusesLeave ? Reply::Gone : Reply::Done;
    }
    if (value == quint16(DfuBlock::Command)) {
        const auto command = DfuseCommand(quint8(data[0]));
        // The size tells the commands apart: five bytes are the command and a little-endian
        // address, while an erase of one byte has no address and means the whole flash.
        if (data.size() == 5 && command == DfuseCommand::SetAddress)
            pending = Pending::SetAddress;
        else if (data.size() == 5 && command == DfuseCommand::Erase)
            pending = Pending::Erase;
        else if (data.size() == 1 && command == DfuseCommand::Erase)
            pending = Pending::MassErase;
        else
            return stall();
        pendingAddress = data.size() == 5 ? readLe32(data, 1) : 0;
    } else if (value >= quint16(DfuBlock::Data) && data.size() <= kDfuBlockSize) {
        pending = Pending::Program;
        // Block 2 lands on the pointer itself, and block 5 lands 3 * 2048 = 6144 bytes after it.
        // The sum is 64-bit, so an address past 2^32 fails the range check instead of wrapping.
        pendingAddress = quint64(pointer) + quint64(value - 2) * kDfuBlockSize;
        pendingData = data;
    } else {
        return stall();
    }
    state = DfuState::DownloadSync;
    // Counts accepted downloads only, address and erase commands included; failingDownload refers
    // to this count.
    ++downloads;
    return Reply::Done;
}

SimDfuDevice::Reply SimDfuDevice::upload(quint16 value, int length, QByteArray& out) {
    if (state != DfuState::Idle && state != DfuState::UploadIdle)
        return stall();
    if (value == quint16(DfuBlock::Command)) {
        out = QByteArray::fromHex("00214192").left(length);
    } else if (value >= quint16(DfuBlock::Data)) {
        const quint64 address = quint64(pointer) + quint64(value - 2) * kDfuBlockSize;
        // The range is checked before the read, because mid would just return fewer bytes at the
        // end of the flash.
        if (length <= 0 || length > kDfuBlockSize || !inFlash(address, quint64(length))) {
            stall();
            // Must follow stall(), which has just set the code for an unexpected request.
            statusCode = int(DfuStatusCode::AddressOutOfRange);
            return Reply::Stalled;
        }
        out = memoryBytes.mid(qsizetype(address - layout.base),
                              faults.shortUpload ? length - 1 : length);
    } else {
        return stall();
    }
    state = DfuState::UploadIdle;
    return Reply::Done;
}

// Moves a download from DownloadSync through DownloadBusy to finishPending and returns how long
// the host should wait before it asks again. In other states it only reports.
DfuStatus SimDfuDevice::status() {
    int announce = 0;
    const auto now = std::chrono::steady_clock::now();
    const bool busyKind = state == DfuState::DownloadSync || state == DfuState::DownloadBusy;
    // Tested first, so with this fault the operation never completes, however long the host polls.
    if (busyKind && faults.staysBusy) {
        state = DfuState::DownloadBusy;
        announce = timing.commandMs;
    } else if (state == DfuState::DownloadSync) {
        const int busyMs =
            pending == Pending::Erase || pending == Pending::MassErase
                ? timing.eraseMs
                : (pending == Pending::Program ? timing.programMs : timing.commandMs);
        // With no busy time the operation is done within this same request, and the host sees its
        // result at once.
        if (busyMs <= 0) {
            finishPending();
        } else {
            state = DfuState::DownloadBusy;
            busyUntil = now + std::chrono::milliseconds(busyMs);
            announce = busyMs;
        }
    } else if (state == DfuState::DownloadBusy) {
        // Time alone finishes nothing: the operation is carried out by the first status request at
        // or after the deadline.
        if (now >= busyUntil) {
            finishPending();
        } else {
            // Rounded up, so 0.3 ms left is announced as 1 and a host that waits as told does not
            // come back too early.
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(busyUntil - now);
            announce = int(left.count());
        }
    }
    // Repeated early polls each add their remaining time, so the sum can exceed the configured
    // busy time.
    pollSum += announce;
    return {statusCode, announce, state};
}

bool SimDfuDevice::inFlash(quint64 address, quint64 length) const {
    const quint64 start = layout.base;
    // The end is exclusive: with 131072 bytes at 0x08000000, 2048 bytes from 0x0801F800 end
    // exactly at 0x08020000 and fit, one more does not.
    return address >= start && address + length <= start + quint64(layout.totalSize());
}

// Carries out the recorded operation. The state is set to DownloadIdle first, and the failures
// below overwrite it with Error.
void SimDfuDevice::finishPending() {
    const Pending done = pending;
    pending = Pending::None;
    state = DfuState::DownloadIdle;
    // The count starts at 0 with the first download after setFaults. The chosen download fails
    // without changing pointer or flash.
    if (downloads - 1 == faults.failingDownload) {
        state = DfuState::Error;
        statusCode = faults.errorStatus;
        return;
    }
    auto refuse = [this](DfuStatusCode code) {
        state = DfuState::Error;
        statusCode = int(code);
    };
    switch (done) {
    case Pending::SetAddress:
        // The address is not checked here; one outside the flash is refused only when a later
        // program or upload uses it.
        pointer = quint32(pendingAddress);
        break;
    case Pending::Erase:
        if (!inFlash(pendingAddress, 1)) {
            refuse(DfuStatusCode::AddressOutOfRange);
            return;
        }
        // Any address in a page erases the whole page: with 2048-byte pages, 0x08000805 clears
        // 0x08000800 to 0x08000FFF. The replacement has the same length, so the flash keeps its
        // size.
        memoryBytes.replace(qsizetype(layout.pageStart(pendingAddress) - layout.base),
                            layout.pageSizeAt(pendingAddress),
                            QByteArray(layout.pageSizeAt(pendingAddress), char(kErased)));
        break;
    case Pending::MassErase:
        memoryBytes.fill(char(kErased));
        break;
    case Pending::Program: {
        if (!inFlash(pendingAddress, quint64(pendingData.size()))) {
            refuse(DfuStatusCode::AddressOutOfRange);
            return;
        }
        const qsizetype offset = qsizetype(pendingAddress - layout.base);
        // All target bytes are checked before the first is written, so a refused block leaves the
        // flash as it was. A page must therefore be erased before it is programmed again.
        for (qsizetype i = 0; i < pendingData.size(); ++i) {
            if (quint8(memoryBytes[offset + i]) != kErased) {
                refuse(DfuStatusCode::CannotProgram);
                return;
            }
        }
        memoryBytes.replace(offset, pendingData.size(), pendingData);
        // Inverts the one byte after a successful write, such as 0x5A to 0xA5. The download still
        // reports success, so only reading back reveals it.
        if (faults.badCell && *faults.badCell >= pendingAddress &&
            *faults.badCell < pendingAddress + quint64(pendingData.size()))
            memoryBytes[qsizetype(*faults.badCell - layout.base)] =
                char(~memoryBytes[qsizetype(*faults.badCell - layout.base)]);
        break;
    }
    case Pending::None:
        break;
    }
    // Replaces the state after one successful operation, then stays off until setFaults arms it
    // again.
    if (faults.reportedState && !reportedStateUsed) {
        reportedStateUsed = true;
        state = *faults.reportedState;
    }
}

// Descriptors are answered without regard to dfuMode or the faults, and are not logged. The
// language id is ignored.
QByteArray SimDfuDevice::descriptor(quint8 type, quint8 index, quint16) const {
    QMutexLocker lock(&mutex);
    switch (UsbDescriptorType(type)) {
    case UsbDescriptorType::Device: {
        QByteArray d = QByteArray::fromHex("1201000200000040");
        appendLe16(d, kDfuVendorId);
        appendLe16(d, kDfuProductId);
        appendLe16(d, 0x2200);
        // The string indexes 1, 2 and 3 must match Manufacturer, Product and Serial in SimString;
        // the last byte is the number of configurations.
        d.append(QByteArray::fromHex("01020301"));
        return d;
    }
    case UsbDescriptorType::Configuration: {
        // Index 0 means that the interface has no string.
        const quint8 flashString = interfaceText.isEmpty() ? 0 : quint8(SimString::Flash);
        QByteArray body = interfaceDescriptor(0, flashString) +
                          interfaceDescriptor(1, quint8(SimString::OptionBytes));
        // DFU functional: can download and upload, will detach; 2048-byte transfers; DfuSe.
        QByteArray functional = QByteArray::fromHex("09210bff00");
        appendLe16(functional, kDfuBlockSize);
        appendLe16(functional, 0x011A);
        body += functional;
        QByteArray d = QByteArray::fromHex("0902");
        // The total counts this 9-byte header too: two interfaces of 9 bytes and the functional
        // descriptor of 9 make 27, so 36 is sent.
        appendLe16(d, quint16(9 + body.size()));
        d.append(QByteArray::fromHex("010100c032"));
        return d + body;
    }
    case UsbDescriptorType::String:
        switch (SimString(index)) {
        case SimString::Languages:
            return QByteArray::fromHex("04030904");
        case SimString::Manufacturer:
            return stringDescriptor(QStringLiteral("Brelix"));
        case SimString::Product:
            return stringDescriptor(QStringLiteral("Brelix DFU bootloader (simulated)"));
        case SimString::Serial:
            return stringDescriptor(QStringLiteral("SIM00001"));
        case SimString::Flash:
            return interfaceText.isEmpty() ? QByteArray() : stringDescriptor(interfaceText);
        case SimString::OptionBytes:
            return stringDescriptor(QStringLiteral("@Option Bytes  /0x1FFFF800/01*016 e"));
        }
        return QByteArray();
    default:
        return QByteArray();
    }
}

bool SimDfuDevice::inDfuMode() const {
    QMutexLocker lock(&mutex);
    return dfuMode;
}

// Flash contents, timing and faults survive the restart. The request count begins again, so a
// silentAfterRequests limit applies afresh.
void SimDfuDevice::restartInDfuMode() {
    QMutexLocker lock(&mutex);
    dfuMode = true;
    state = DfuState::Idle;
    statusCode = 0;
    pending = Pending::None;
    pointer = layout.base;
    answered = 0;
}

void SimDfuDevice::setInterfaceText(const QString& text) {
    QMutexLocker lock(&mutex);
    // Changes only the text that the descriptor reports; layout and flash keep the size they got
    // in the constructor.
    interfaceText = text;
}

void SimDfuDevice::setTiming(const SimDfuTiming& t) {
    QMutexLocker lock(&mutex);
    timing = t;
}

void SimDfuDevice::setFaults(const SimDfuFaults& f) {
    QMutexLocker lock(&mutex);
    faults = f;
    // The counters restart with the new faults, so their limits count from this call.
    downloads = 0;
    answered = 0;
    reportedStateUsed = false;
}

// Forces a state directly and leaves any pending operation in place.
void SimDfuDevice::setState(DfuState s, int status) {
    QMutexLocker lock(&mutex);
    state = s;
    statusCode = status;
}

QByteArray SimDfuDevice::flash() const {
    QMutexLocker lock(&mutex);
    return memoryBytes;
}

void SimDfuDevice::setFlash(quint32 address, const QByteArray& bytes) {
    QMutexLocker lock(&mutex);
    // Writes without asking for erased cells, unlike a download. Bytes that do not fit entirely
    // are ignored, so the flash never changes size.
    if (inFlash(address, quint64(bytes.size())))
        memoryBytes.replace(qsizetype(address - layout.base), bytes.size(), bytes);
}

void SimDfuDevice::note(const SimDfuRequest& request) {
    log.append(request);
    // Drops the oldest entry, so the log keeps the latest requests and stays bounded.
    if (log.size() > kRequestLogEntries)
        log.removeFirst();
}

QList<SimDfuRequest> SimDfuDevice::requests() const {
    QMutexLocker lock(&mutex);
    return log;
}

void SimDfuDevice::clearRequests() {
    QMutexLocker lock(&mutex);
    log.clear();
    // Reset together with the log, so announcedPollMs covers the same stretch as requests.
    pollSum = 0;
}

qint64 SimDfuDevice::announcedPollMs() const {
    QMutexLocker lock(&mutex);
    return pollSum;
}

quint32 SimDfuDevice::addressPointer() const {
    QMutexLocker lock(&mutex);
    return pointer;
}
