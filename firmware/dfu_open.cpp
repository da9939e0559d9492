// Opening a listed device through the driver it is bound to.
#include "firmware/dfu_transport.h"

#include "firmware/byte_order.h"
#include "firmware/lib0_transport.h"
#include "firmware/sim/sim_dfu_transport.h"
#include "firmware/st_tub_transport.h"
#include "firmware/usb_descriptors.h"
#include "firmware/win_usb_transport.h"

#if BRELIX_HAVE_LIBUSB
#include "firmware/libusb_transport.h"
#endif

namespace {

// The highest number tried in a libusb0 device file name; counting starts at 1.
constexpr int kLib0DeviceFiles = 256;
constexpr int kDeviceDescriptorSize = 18;

// The STTub30 driver's own interface class, then Windows' USB device interface class.
const QList<QUuid>& stTubInterfaceClasses() {
    // The order matters: openStTub tries the classes from first to last and keeps the first that
    // opens.
    static const QList<QUuid> classes = {
        QUuid(QStringLiteral("{3FE809AB-FB91-4CB5-A643-69670D52366E}")),
        QUuid(QStringLiteral("{A5DCBF10-6530-11D2-901F-00C04FB951ED}")),
    };
    return classes;
}

// WinUSB and libusbK: the first interface of a registered class that opens.
std::unique_ptr<DfuTransport> openByInterface(UsbHost& host, const DfuDevice& device, bool winUsb,
                                              QString& error) {
    // A class without a path for this device is skipped, and one that fails to open only leaves
    // its error behind for the next try. The returned pointer alone tells success, since error may
    // still hold the text of an earlier failed class.
    for (const QUuid& guid : deviceInterfaceGuids(host, device.id)) {
        const QString path = host.interfacePath(device.id, guid);
        if (path.isEmpty())
            continue;
        if (winUsb) {
            auto transport = std::make_unique<WinUsbTransport>(host);
            if (transport->start(path))
                return transport;
            error = transport->lastError;
        } else {
            // libusbK devices go through the same transport as libusb0, opened by interface path
            // instead of by a numbered file.
            auto transport = std::make_unique<Lib0Transport>(host);
            if (transport->openPath(path)) {
                transport->init();
                return transport;
            }
            error = transport->lastError;
        }
    }
    // Reached with an empty error when no class had a path, so there is no transport error to pass
    // on.
    if (error.isEmpty())
        error = QStringLiteral("no device interface registered by the ") + device.driver +
                QStringLiteral(" driver");
    return nullptr;
}

// The vendor id lies at offset 8 and the product id at 10, so 12 bytes must exist before they are
// read. A DFU device has 83 04 11 DF there. A failed or short descriptor read counts as no match.
bool isDfuDeviceDescriptor(const QByteArray& descriptor) {
    return descriptor.size() >= 12 && readLe16(descriptor, 8) == kDfuVendorId &&
           readLe16(descriptor, 10) == kDfuProductId;
}

// libusb0 names its device files by number, not by device: every file is looked at, and a
// second DFU device among them is refused rather than guessing which one the user meant.
std::unique_ptr<DfuTransport> openLib0(UsbHost& host, QString& error) {
    std::unique_ptr<Lib0Transport> found;
    for (int n = 1; n <= kLib0DeviceFiles; ++n) {
        auto transport = std::make_unique<Lib0Transport>(host);
        // Numbers may have gaps, so a file that does not open does not end the search.
        if (!transport->openPath(lib0DeviceFile(n)))
            continue;
        if (!isDfuDeviceDescriptor(transport->getDescriptor(int(UsbDescriptorType::Device), 0, 0,
                                                            kDeviceDescriptorSize)))
            continue;
        // The search goes on after the first match just to detect a second one. Returning here
        // also drops the first transport, so neither device is used.
        if (found) {
            error = QStringLiteral("more than one DFU device uses the libusb-win32 driver; "
                                   "connect only the Brelix to update");
            return nullptr;
        }
        found = std::move(transport);
    }
    if (!found) {
        error = QStringLiteral("the libusb-win32 device was not found");
        return nullptr;
    }
    // init() waits until the search is over, so that devices that were only looked at are not
    // initialised.
    found->init();
    return found;
}

std::unique_ptr<DfuTransport> openStTub(UsbHost& host, const DfuDevice& device, QString& error) {
    for (const QUuid& guid : stTubInterfaceClasses()) {
        const QString path = host.interfacePath(device.id, guid);
        if (path.isEmpty())
            continue;
        auto transport = std::make_unique<StTubTransport>(host);
        if (transport->start(path))
            return transport;
        // A later class overwrites this, so the caller sees the error of the last class that had a
        // path.
        error = transport->lastError;
    }
    if (error.isEmpty())
        error = QStringLiteral("the STTub30 device was not found");
    return nullptr;
}

} // namespace

// Picks the transport by driver name and returns null with error set when no branch fits. Each
// branch hands over its own result: a failed open is not retried through another driver.
std::unique_ptr<DfuTransport> DfuTransport::open(const DfuDevice& device, QString& error) {
    UsbHost& host = usbHost();
    // Lowering the name once makes the comparisons below ignore case; the final message shows it
    // as the device list gave it.
    const QString driver = device.driver.toLower();
    if (driver == QLatin1String("winusb") || driver == QLatin1String("libusbk"))
        return openByInterface(host, device, driver == QLatin1String("winusb"), error);
    if (driver == QLatin1String("libusb0"))
        return openLib0(host, error);
    if (driver == QLatin1String("sttub30"))
        return openStTub(host, device, error);
    if (driver == QLatin1String("sim"))
        return SimDfuTransport::open(device.id, error);
#if BRELIX_HAVE_LIBUSB
    if (driver == QLatin1String("libusb"))
        return LibUsbTransport::open(device.id, error);
#endif
    // A "libusb" device also ends here when the build has no libusb support.
    error = QStringLiteral("The DFU device uses the '%1' driver, which the app cannot talk to. "
                           "Install the WinUSB driver for it, e.g. with STM32CubeProgrammer or "
                           "Zadig.")
                .arg(device.driver);
    return nullptr;
}
