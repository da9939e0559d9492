/*
 * Finds devices in DFU mode and gives concrete transports the shared handling of one device
 * handle. Enumeration filters the host's present-device records by hardware id and turns each
 * match into a DfuDevice; builds with libusb append that transport's own list. A derived transport
 * calls openPath before ioctl, since both work on the same handle, and the base destructor closes
 * it. A failure of either call becomes text in lastError.
 */
#include "firmware/dfu_transport.h"

#include <QUuid>

#if BRELIX_HAVE_LIBUSB
#include "firmware/libusb_transport.h"
#endif

namespace {

const QString kDfuHardwareId = QStringLiteral("VID_0483&PID_DF11");

// A registry text property: the first string, empty when it is missing.
QString propertyText(const std::optional<QByteArray>& bytes) {
    if (!bytes)
        return QString();
    const QStringList strings = utf16Strings(*bytes);
    return strings.isEmpty() ? QString() : strings.first();
}

} // namespace

// The host is held by reference, so it must outlive the transport, whose destructor may still call
// it.
DfuTransport::DfuTransport(UsbHost& host) : host(host) {}

DfuTransport::~DfuTransport() {
    if (handle != kNoUsbHandle)
        host.closeHandle(handle);
}

bool DfuTransport::openPath(const QString& path, UsbShare share, UsbFileFlags flags) {
    quint32 code = 0;
    handle = host.createFile(path, share, flags, code);
    if (handle == kNoUsbHandle) {
        setLastError(code);
        return false;
    }
    return true;
}

// A negative outSize counts as 0. The reply is cut to outSize bytes and may be shorter; on failure
// out stays untouched.
bool DfuTransport::ioctl(quint32 code, const QByteArray& in, int outSize, QByteArray* out) {
    QByteArray returned;
    quint32 failure = 0;
    if (!host.deviceIoControl(handle, code, in, std::max(outSize, 0), returned, failure)) {
        setLastError(failure);
        return false;
    }
    if (out)
        *out = returned.left(std::max(outSize, 0));
    return true;
}

QList<DfuDevice> enumerateUsbHost(UsbHost& host) {
    QList<DfuDevice> found;
    const std::optional<QList<UsbDeviceRecord>> records = host.presentUsbDevices();
    if (!records)
        return found;
    for (const UsbDeviceRecord& r : *records) {
        if (!r.hardwareIds)
            continue;
        const QStringList ids = utf16Strings(*r.hardwareIds);
        if (ids.isEmpty())
            continue;
        bool match = false;
        // One matching id is enough, in either letter case: USB\VID_0483&PID_DF11&REV_2200 matches
        // because the constant need only be a part of it.
        for (const QString& id : ids)
            match = match || id.contains(kDfuHardwareId, Qt::CaseInsensitive);
        if (!match)
            continue;
        DfuDevice device;
        device.id = r.instanceId;
        device.driver = propertyText(r.service);
        if (device.driver.isEmpty())
            device.driver = QStringLiteral("no");
        device.name = propertyText(r.friendlyName);
        if (device.name.isEmpty())
            device.name = propertyText(r.description);
        found << device;
    }
    return found;
}

QList<DfuDevice> DfuTransport::enumerate() {
    QList<DfuDevice> found = enumerateUsbHost(usbHost());
#if BRELIX_HAVE_LIBUSB
    found += LibUsbTransport::enumerate();
#endif
    return found;
}

QList<QUuid> deviceInterfaceGuids(UsbHost& host, const QString& id) {
    QList<QUuid> guids;
    // Both values are read; duplicates stay.
    for (const QString& name :
         {QStringLiteral("DeviceInterfaceGUIDs"), QStringLiteral("DeviceInterfaceGUID")}) {
        std::optional<QByteArray> value;
        // A failed lookup ends the search with the GUIDs gathered so far, while a value that is
        // merely absent lets the next name be tried.
        if (!host.hardwareKeyValue(id, name, value))
            return guids;
        if (!value)
            continue;
        for (const QString& text : utf16Strings(*value)) {
            const QUuid guid(text);
            // QUuid is null for text it cannot parse, so malformed entries drop out.
            if (!guid.isNull())
                guids << guid;
        }
    }
    return guids;
}
