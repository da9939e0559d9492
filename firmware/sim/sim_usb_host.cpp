/*
 * Answers the Windows USB calls from a list of simulated devices in memory. Opening a path picks a
 * protocol from the service name of its device and records a file; later requests go from the
 * handle to that record, then by instance id to the current entry. The libusb0, STTub30 and WinUSB
 * decoders meet in classRequest, which hands the request to the bootloader. Public methods that
 * touch shared state take the mutex, and the private helpers expect it held. A WinUSB client needs
 * two handles, the file and the one initialised on it, and has to release both.
 */
#include "firmware/sim/sim_usb_host.h"

#include "firmware/byte_order.h"
#include "firmware/lib0_transport.h"
#include "firmware/st_tub_transport.h"
#include "firmware/usb_descriptors.h"

#include <QMutexLocker>

#include <algorithm>

namespace {

QString hex(const QByteArray& bytes) {
    return QString::fromLatin1(bytes.toHex());
}

} // namespace

// The host is built on the first call and lives until the process ends; C++ makes that first
// construction thread-safe.
SimUsbHost& simUsbHost() {
    static SimUsbHost host;
    return host;
}

void SimUsbHost::addDevice(const SimUsbEntry& e) {
    QMutexLocker lock(&mutex);
    // Ids are not checked for duplicates. With two equal ids, entry() finds the first one added.
    // The copied entry shares its dfu device with the caller.
    entries.append(e);
}

void SimUsbHost::removeDevice(const QString& instanceId) {
    QMutexLocker lock(&mutex);
    // Open files stay recorded, but they refer to the device by id, so their next request finds no
    // entry and fails with DeviceNotConnected, as after unplugging.
    entries.erase(std::remove_if(entries.begin(), entries.end(),
                                 [&](const SimUsbEntry& e) { return e.instanceId == instanceId; }),
                  entries.end());
}

void SimUsbHost::clear() {
    QMutexLocker lock(&mutex);
    // nextHandle keeps counting, so a handle from before the clear cannot name a file opened after
    // it.
    entries.clear();
    files.clear();
    interfaces.clear();
    listFails = false;
    log.clear();
}

void SimUsbHost::setListFails(bool fails) {
    QMutexLocker lock(&mutex);
    listFails = fails;
}

std::shared_ptr<SimDfuDevice> SimUsbHost::dfuDevice(const QString& instanceId) const {
    QMutexLocker lock(&mutex);
    const SimUsbEntry* e = entry(instanceId);
    // Null means either an unknown id or a device without a bootloader. DFU mode is not checked,
    // so a device that has left it can still be fetched and restarted.
    return e ? e->dfu : nullptr;
}

QStringList SimUsbHost::calls() const {
    QMutexLocker lock(&mutex);
    return log;
}

int SimUsbHost::openFiles() const {
    QMutexLocker lock(&mutex);
    // An initialised WinUSB file counts twice, once as a file and once as an interface, until
    // winUsbFree and closeHandle have both run.
    return int(files.size() + interfaces.size());
}

void SimUsbHost::clearCalls() {
    QMutexLocker lock(&mutex);
    log.clear();
}

// Takes no lock of its own: the callers hold the mutex, which is not recursive. They log before
// checking their arguments, so rejected calls appear too. The log grows until clearCalls or clear.
void SimUsbHost::note(const QString& line) {
    log << line;
}

// The pointer leads into the entries list, so it is valid only while the mutex is held and the
// list is unchanged.
const SimUsbEntry* SimUsbHost::entry(const QString& instanceId) const {
    for (const SimUsbEntry& e : entries) {
        if (e.instanceId == instanceId)
            return &e;
    }
    return nullptr;
}

bool SimUsbHost::present(const SimUsbEntry& e) const {
    return !e.dfu || e.dfu->inDfuMode();
}

std::optional<QList<UsbDeviceRecord>> SimUsbHost::presentUsbDevices() {
    QMutexLocker lock(&mutex);
    // A failed listing gives nullopt, which differs from the empty list of a machine without
    // devices.
    if (listFails)
        return std::nullopt;
    auto text = [](const std::optional<QString>& s) -> std::optional<QByteArray> {
        if (!s)
            return std::nullopt;
        // Dropping the last two bytes, one UTF-16 unit, removes the terminator of the list and
        // keeps that of the string.
        return utf16Bytes({*s}).chopped(2); // one terminated string
    };
    QList<UsbDeviceRecord> records;
    for (const SimUsbEntry& e : entries) {
        if (!present(e))
            continue;
        UsbDeviceRecord r;
        r.instanceId = e.instanceId;
        if (!e.hardwareIds.isEmpty())
            r.hardwareIds = utf16Bytes(e.hardwareIds);
        r.service = text(e.service);
        r.friendlyName = text(e.friendlyName);
        r.description = text(e.description);
        records << r;
    }
    return records;
}

bool SimUsbHost::hardwareKeyValue(const QString& instanceId, const QString& name,
                                  std::optional<QByteArray>& value) {
    QMutexLocker lock(&mutex);
    const SimUsbEntry* e = entry(instanceId);
    // False means that the key did not open. A key that opens but lacks the value returns true
    // with value empty, so callers have to test both. Presence is not checked here.
    if (!e || !e->keyOpens)
        return false;
    value.reset();
    if (name == QLatin1String("DeviceInterfaceGUIDs") && e->interfaceGuids)
        value = utf16Bytes(*e->interfaceGuids);
    else if (name == QLatin1String("DeviceInterfaceGUID") && e->interfaceGuid)
        value = utf16Bytes({*e->interfaceGuid}).chopped(2);
    return true;
}

QString SimUsbHost::interfacePath(const QString& instanceId, const QUuid& interfaceClass) {
    QMutexLocker lock(&mutex);
    const SimUsbEntry* e = entry(instanceId);
    if (!e || !present(*e))
        return QString();
    for (const SimUsbInterface& i : e->interfaces) {
        if (i.interfaceClass == interfaceClass)
            return i.path;
    }
    return QString();
}

UsbHandle SimUsbHost::createFile(const QString& path, UsbShare share, UsbFileFlags flags,
                                 quint32& error) {
    QMutexLocker lock(&mutex);
    note(QStringLiteral("CreateFile %1 share=%2 flags=0x%3")
             .arg(path)
             .arg(quint32(share))
             .arg(quint32(flags), 0, 16));
    // The first present device that owns the path decides the result. A device that has left DFU
    // mode is passed over, so its path ends in FileNotFound like an unknown one. The share mode is
    // only logged.
    for (const SimUsbEntry& e : entries) {
        bool named = e.libusb0File > 0 && lib0DeviceFile(e.libusb0File) == path;
        for (const SimUsbInterface& i : e.interfaces)
            named = named || i.path == path;
        if (!named || !present(e))
            continue;
        if (e.openErrors.contains(path)) {
            error = e.openErrors.value(path);
            return kNoUsbHandle;
        }
        // Service names are compared in lower case, so "WinUSB" and "winusb" select the same
        // protocol. Another service still gets a handle, but with Protocol::None, which
        // deviceIoControl and winUsbInitialize both refuse.
        const QString service = e.service.value_or(QString()).toLower();
        Protocol protocol = Protocol::None;
        if (service == QLatin1String("winusb"))
            protocol = Protocol::WinUsb;
        else if (service == QLatin1String("libusb0") || service == QLatin1String("libusbk"))
            protocol = Protocol::Lib0;
        else if (service == QLatin1String("sttub30"))
            protocol = Protocol::StTub;
        const UsbHandle handle = nextHandle++;
        files.insert(handle, {e.instanceId, path, flags, protocol, false});
        return handle;
    }
    error = UsbError::FileNotFound;
    return kNoUsbHandle;
}

void SimUsbHost::closeHandle(UsbHandle file) {
    QMutexLocker lock(&mutex);
    // An unknown handle is logged with an empty path and removes nothing. WinUSB handles on the
    // file are not released here; winUsbFree does that.
    note(QStringLiteral("CloseHandle %1").arg(files.value(file).path));
    files.remove(file);
}

QByteArray SimUsbHost::descriptorOf(const SimUsbEntry& e, quint8 type, quint8 index,
                                    quint16 language) const {
    if (e.dfu)
        return e.dfu->descriptor(type, index, language);
    // A device without a bootloader has just its device descriptor; index and language play no
    // part. An empty result stands for a missing descriptor.
    return type == quint8(UsbDescriptorType::Device) ? e.deviceDescriptor : QByteArray();
}

// A class request to the device behind a file; data holds the data out and receives the
// data in.
bool SimUsbHost::classRequest(const SimUsbEntry& e, quint8 requestType, quint8 request,
                              quint16 value, quint16 index, QByteArray& data, int length,
                              quint32& error) {
    // Without a bootloader nothing can answer a class request, so it fails like a stall.
    if (!e.dfu) {
        error = UsbError::NotFunctioning;
        return false;
    }
    SimDfuDevice::Reply reply = SimDfuDevice::Reply::Stalled;
    if (requestType == kClassOut) {
        reply = e.dfu->controlOut(request, value, index, data);
    } else if (requestType == kClassIn) {
        // The buffer may still hold what the caller passed in, so it is emptied before it receives
        // the answer.
        data.clear();
        reply = e.dfu->controlIn(request, value, index, length, data);
    } else {
        error = UsbError::InvalidParameter;
        return false;
    }
    if (reply == SimDfuDevice::Reply::Done)
        return true;
    error = reply == SimDfuDevice::Reply::Gone ? UsbError::DeviceNotConnected
                                               : UsbError::NotFunctioning;
    return false;
}

bool SimUsbHost::deviceIoControl(UsbHandle file, quint32 code, const QByteArray& in, int outSize,
                                 QByteArray& out, quint32& error) {
    QMutexLocker lock(&mutex);
    note(QStringLiteral("DeviceIoControl 0x%1 in=%2 out=%3")
             .arg(code, 0, 16)
             .arg(hex(in))
             .arg(outSize));
    // This check has to precede files[file], because QMap's operator[] would insert a record for
    // an unknown handle.
    if (!files.contains(file)) {
        error = UsbError::InvalidParameter;
        return false;
    }
    // A reference, not a copy, since the STTub30 select request sets a flag that later requests on
    // this file need.
    OpenFile& f = files[file];
    const SimUsbEntry* e = entry(f.instanceId);
    if (!e || !present(*e)) {
        error = UsbError::DeviceNotConnected;
        return false;
    }
    bool ok = false;
    if (f.protocol == Protocol::Lib0)
        ok = lib0Request(f, code, in, outSize, out, error);
    else if (f.protocol == Protocol::StTub)
        ok = stTubRequest(f, code, in, outSize, out, error);
    else
        error = UsbError::InvalidParameter;
    // After a class-out request, out still holds the payload that was sent; with outSize 0 the cut
    // leaves it empty.
    if (ok)
        out = out.left(outSize);
    return ok;
}

bool SimUsbHost::lib0Request(OpenFile& f, quint32 code, const QByteArray& in, int outSize,
                             QByteArray& out, quint32& error) {
    // Preset for the early returns below, so a malformed block is reported as a wrong parameter.
    error = UsbError::InvalidParameter;
    if (in.size() < kLib0BlockSize)
        return false;
    // The block starts with six little-endian 32-bit words, at offsets 0 to 20. w[0] is not
    // checked; the meaning of the others depends on the code.
    quint32 w[6];
    for (int i = 0; i < 6; ++i)
        w[i] = readLe32(in, 4 * i);
    // deviceIoControl found this entry under the same lock, so the pointer is not null.
    const SimUsbEntry& e = *entry(f.instanceId);
    switch (code) {
    case Lib0Ioctl::SetConfiguration:
    case Lib0Ioctl::ClaimInterface:
        // Accepted are configuration 1 for SetConfiguration, and zero in both w[1] and w[2] for
        // ClaimInterface.
        if (in.size() != kLib0BlockSize ||
            (code == Lib0Ioctl::SetConfiguration ? w[1] != 1 : w[1] != 0 || w[2] != 0))
            return false;
        error = e.initError;
        return e.initError == 0;
    case Lib0Ioctl::GetDescriptor: {
        if (in.size() != kLib0BlockSize || w[4] != 0)
            return false;
        out = descriptorOf(e, quint8(w[1]), quint8(w[2]), quint16(w[3]));
        if (out.isEmpty())
            error = UsbError::NotFunctioning;
        return !out.isEmpty();
    }
    case Lib0Ioctl::ClassOut:
    case Lib0Ioctl::ClassIn: {
        const bool toDevice = code == Lib0Ioctl::ClassOut;
        // Request type 1 (class) to recipient 1 (interface).
        if (w[1] != 1 || w[2] != 1 || (!toDevice && in.size() != kLib0BlockSize))
            return false;
        // Data out follows the block directly. For ClassIn the size check above leaves nothing
        // behind the block, and outSize becomes the requested length.
        out = in.mid(kLib0BlockSize);
        return classRequest(e, toDevice ? kClassOut : kClassIn, quint8(w[3]), quint16(w[4]),
                            quint16(w[5]), out, outSize, error);
    }
    default:
        return false;
    }
}

bool SimUsbHost::stTubRequest(OpenFile& f, quint32 code, const QByteArray& in, int outSize,
                              QByteArray& out, quint32& error) {
    error = UsbError::InvalidParameter;
    const SimUsbEntry& e = *entry(f.instanceId);
    if (code == StTubIoctl::Select) {
        // Select has to carry exactly three zero bytes. It must succeed once per open file before
        // other requests are accepted; with an initError set, the file stays unselected.
        if (in != QByteArray(3, '\0'))
            return false;
        if (e.initError) {
            error = e.initError;
            return false;
        }
        f.selected = true;
        return true;
    }
    if (!f.selected)
        return false;
    switch (code) {
    case StTubIoctl::ConfigurationDescriptor:
        if (in != QByteArray(4, '\0'))
            return false;
        out = descriptorOf(e, quint8(UsbDescriptorType::Configuration), 0, 0);
        return !out.isEmpty();
    case StTubIoctl::StringDescriptor:
        if (in.size() != 3)
            return false;
        // The language comes high byte first, unlike the little-endian control block: the bytes 4,
        // 0x04, 0x09 ask for string 4 in language 0x0409. The quint8 casts keep bytes from 0x80 up
        // from turning negative.
        out = descriptorOf(e, quint8(UsbDescriptorType::String), quint8(in[0]),
                           quint16(quint8(in[1]) << 8 | quint8(in[2])));
        return !out.isEmpty();
    case StTubIoctl::ControlRequest: {
        if (in.size() < kStTubBlockSize || readLe16(in, 0) != kClassInterfaceFunction)
            return false;
        // Fields read from the block: function at offset 0, direction at 4 (0 is to the device),
        // request at 8, value at 10, index at 12 and length at 16.
        const bool toDevice = readLe32(in, 4) == 0;
        const quint32 length = readLe32(in, 16);
        // The length field has to agree with the real sizes. Sending 2048 bytes needs length 2048
        // and exactly 2048 bytes behind the block; reading needs a bare block and a length equal
        // to outSize.
        if (toDevice ? length != quint32(in.size() - kStTubBlockSize)
                     : (in.size() != kStTubBlockSize || length != quint32(outSize)))
            return false;
        out = in.mid(kStTubBlockSize);
        return classRequest(e, toDevice ? kClassOut : kClassIn, quint8(in[8]), readLe16(in, 10),
                            readLe16(in, 12), out, int(length), error);
    }
    default:
        return false;
    }
}

UsbHandle SimUsbHost::winUsbInitialize(UsbHandle file, quint32& error) {
    QMutexLocker lock(&mutex);
    note(QStringLiteral("WinUsb_Initialize %1").arg(files.value(file).path));
    // An unknown handle yields a default record with Protocol::None, which the test below refuses.
    const OpenFile f = files.value(file);
    const SimUsbEntry* e = entry(f.instanceId);
    // WinUSB works only on files opened for overlapped transfers.
    if (!e || f.protocol != Protocol::WinUsb || f.flags != UsbFileFlags::OverlappedNormal) {
        error = UsbError::InvalidParameter;
        return kNoUsbHandle;
    }
    if (e->initError) {
        error = e->initError;
        return kNoUsbHandle;
    }
    // File and WinUSB handles come from one counter, so a number never stands for both.
    const UsbHandle usb = nextHandle++;
    interfaces.insert(usb, file);
    return usb;
}

bool SimUsbHost::winUsbSetPipePolicy(UsbHandle usb, quint8 pipe, quint32 policy,
                                     const QByteArray& value, quint32& error) {
    QMutexLocker lock(&mutex);
    note(QStringLiteral("WinUsb_SetPipePolicy pipe=%1 policy=%2 value=%3")
             .arg(pipe)
             .arg(policy)
             .arg(hex(value)));
    // Only the handle is checked. The policy has no effect on later transfers; it can be seen in
    // the log alone.
    if (!interfaces.contains(usb)) {
        error = UsbError::InvalidParameter;
        return false;
    }
    return true;
}

bool SimUsbHost::winUsbControlTransfer(UsbHandle usb, const QByteArray& setup, QByteArray& buffer,
                                       quint32& transferred, quint32& error) {
    QMutexLocker lock(&mutex);
    // Any first byte other than kClassOut is handled as a read here; classRequest then refuses it
    // unless it is kClassIn.
    const bool toDevice = !setup.isEmpty() && quint8(setup[0]) == kClassOut;
    note(QStringLiteral("WinUsb_ControlTransfer setup=%1 data=%2")
             .arg(hex(setup))
             .arg(toDevice ? hex(buffer) : QStringLiteral("(%1)").arg(buffer.size())));
    error = UsbError::InvalidParameter;
    if (!interfaces.contains(usb) || setup.size() != 8)
        return false;
    const SimUsbEntry* e = entry(files.value(interfaces.value(usb)).instanceId);
    if (!e || !present(*e)) {
        error = UsbError::DeviceNotConnected;
        return false;
    }
    const quint16 length = readLe16(setup, 6);
    // A write has to fill its buffer exactly, while a read may ask for less than the buffer holds.
    if (toDevice ? length != buffer.size() : length > buffer.size())
        return false;
    QByteArray data = toDevice ? buffer : QByteArray();
    if (!classRequest(*e, quint8(setup[0]), quint8(setup[1]), readLe16(setup, 2),
                      readLe16(setup, 4), data, length, error))
        return false;
    if (toDevice) {
        transferred = quint32(buffer.size());
    } else {
        data.truncate(length);
        // Replacing equal lengths keeps the buffer size: a 6-byte answer in a 64-byte buffer sets
        // transferred to 6 and leaves the other 58 bytes as they were. A short answer therefore
        // shows only in transferred.
        buffer.replace(0, data.size(), data);
        transferred = quint32(data.size());
    }
    return true;
}

bool SimUsbHost::winUsbQueryInterfaceSettings(UsbHandle usb, quint8 alternate,
                                              QByteArray& descriptor, quint32& error) {
    QMutexLocker lock(&mutex);
    note(QStringLiteral("WinUsb_QueryInterfaceSettings alt=%1").arg(alternate));
    error = UsbError::InvalidParameter;
    // An unknown handle maps to file 0. Handles start at 1, so that gives an empty record, and the
    // contains test below refuses the call.
    const SimUsbEntry* e = entry(files.value(interfaces.value(usb)).instanceId);
    if (!interfaces.contains(usb) || !e)
        return false;
    // The alternate setting is looked up in the configuration descriptor; one that is not found
    // gives an empty result and false.
    descriptor = findInterfaceDescriptor(
        descriptorOf(*e, quint8(UsbDescriptorType::Configuration), 0, 0), alternate);
    return !descriptor.isEmpty();
}

bool SimUsbHost::winUsbGetDescriptor(UsbHandle usb, quint8 type, quint8 index, quint16 language,
                                     QByteArray& buffer, quint32& transferred, quint32& error) {
    QMutexLocker lock(&mutex);
    note(QStringLiteral("WinUsb_GetDescriptor type=%1 index=%2 language=0x%3 size=%4")
             .arg(type)
             .arg(index)
             .arg(language, 4, 16, QLatin1Char('0'))
             .arg(buffer.size()));
    const SimUsbEntry* e = entry(files.value(interfaces.value(usb)).instanceId);
    const QByteArray d = e ? descriptorOf(*e, type, index, language) : QByteArray();
    if (!interfaces.contains(usb) || d.isEmpty()) {
        error = UsbError::NotFunctioning;
        return false;
    }
    // A small buffer gets the start of the descriptor and still succeeds: 9 bytes of room for a
    // 36-byte descriptor gives transferred 9.
    const QByteArray cut = d.left(buffer.size());
    buffer.replace(0, cut.size(), cut);
    transferred = quint32(cut.size());
    return true;
}

void SimUsbHost::winUsbFree(UsbHandle usb) {
    QMutexLocker lock(&mutex);
    note(QStringLiteral("WinUsb_Free"));
    // The file underneath stays open and needs its own closeHandle.
    interfaces.remove(usb);
}

// Fixed texts take the place of the system's, so messages do not vary with its language. It reads
// no shared state and needs no lock; other codes give nullopt.
std::optional<QString> SimUsbHost::systemMessage(quint32 code) {
    switch (code) {
    case UsbError::FileNotFound:
        return QStringLiteral("The device file does not exist.");
    case UsbError::AccessDenied:
        return QStringLiteral("Access is denied.");
    case UsbError::NotFunctioning:
        return QStringLiteral("The device does not work properly.");
    case UsbError::InvalidParameter:
        return QStringLiteral("A parameter is wrong.");
    case UsbError::DeviceNotConnected:
        return QStringLiteral("The device is not connected.");
    default:
        return std::nullopt;
    }
}
