/*
 * Finds DFU devices through libusb, opens one by its place on the bus and runs control transfers
 * on it. enumerate and open share forEachDfuDevice, so both see the same devices under the same
 * location ids. open creates a context and a handle and claims interface 0 before it builds the
 * object, which then owns all three until its destructor. Failed transfers leave their text in
 * lastError, whereas open, which has no object yet, reports through its error argument.
 */
#include "firmware/libusb_transport.h"

#include "firmware/dfu_protocol.h"
#include "firmware/usb_descriptors.h"

#include <libusb.h>

namespace {

constexpr unsigned kTimeoutMs = 5000;
constexpr int kMaxPorts = 8;

QString errorText(int code) {
    QString text = QString::fromUtf8(libusb_strerror(code));
    if (code == LIBUSB_ERROR_BUSY || code == LIBUSB_ERROR_ACCESS)
        text += QStringLiteral(" Is another program using the DFU device, or are the udev rules "
                               "not installed?");
    return text;
}

// A device whose descriptor cannot be read counts as no match, so one bad device does not end the
// walk.
bool isDfuDevice(libusb_device* device) {
    libusb_device_descriptor d{};
    return libusb_get_device_descriptor(device, &d) == 0 && d.idVendor == kDfuVendorId &&
           d.idProduct == kDfuProductId;
}

QString deviceLocation(libusb_device* device) {
    uint8_t numbers[kMaxPorts];
    // An error gives a negative count, so the loop below does not run and the location has no port
    // part.
    const int count = libusb_get_port_numbers(device, numbers, kMaxPorts);
    QList<int> ports;
    for (int i = 0; i < count; ++i)
        ports << numbers[i];
    return LibUsbTransport::locationId(libusb_get_bus_number(device), ports);
}

// Calls visit for every device in DFU mode with its location; stops when it returns true.
template <typename Visit> void forEachDfuDevice(libusb_context* context, Visit&& visit) {
    libusb_device** list = nullptr;
    const ssize_t count = libusb_get_device_list(context, &list);
    for (ssize_t i = 0; i < count; ++i) {
        if (isDfuDevice(list[i]) && visit(list[i], deviceLocation(list[i])))
            break;
    }
    // A negative count means no list was made, so there is nothing to free. The 1 also drops the
    // list's reference to each device; one opened by visit stays valid, since its handle holds a
    // reference of its own.
    if (count >= 0)
        libusb_free_device_list(list, 1);
}

} // namespace

QString LibUsbTransport::locationId(int bus, const QList<int>& ports) {
    QStringList parts;
    for (int p : ports)
        parts << QString::number(p);
    // Bus 1 with ports 2 and 3 gives "libusb:1-2.3".
    return QStringLiteral("libusb:%1-%2").arg(bus).arg(parts.join(QLatin1Char('.')));
}

LibUsbTransport::LibUsbTransport(libusb_context* context, libusb_device_handle* device)
    : DfuTransport(usbHost()), context(context), device(device) {}

LibUsbTransport::~LibUsbTransport() {
    // The order matters: releasing needs an open handle, and the handle must be closed before its
    // context ends.
    libusb_release_interface(device, 0);
    libusb_close(device);
    libusb_exit(context);
}

QList<DfuDevice> LibUsbTransport::enumerate() {
    QList<DfuDevice> found;
    libusb_context* context = nullptr;
    if (libusb_init(&context) != 0)
        return found;
    forEachDfuDevice(context, [&found](libusb_device*, const QString& location) {
        found << DfuDevice{location, QStringLiteral("libusb"),
                           QStringLiteral("DFU bootloader at USB ") + location.section(':', 1)};
        // Returning false keeps the walk going, so every matching device is listed.
        return false;
    });
    libusb_exit(context);
    return found;
}

// Each early return gives back what was acquired so far, because no object exists yet whose
// destructor would do it.
std::unique_ptr<DfuTransport> LibUsbTransport::open(const QString& id, QString& error) {
    libusb_context* context = nullptr;
    int code = libusb_init(&context);
    if (code != 0) {
        error = errorText(code);
        return nullptr;
    }
    libusb_device_handle* handle = nullptr;
    bool seen = false;
    code = 0;
    forEachDfuDevice(context, [&](libusb_device* device, const QString& location) {
        // The id is compared with a fresh scan, so a device that was unplugged since enumerate is
        // noticed here.
        if (location != id)
            return false;
        seen = true;
        code = libusb_open(device, &handle);
        // Stops at the matching location even when opening failed; code then holds the reason.
        return true;
    });
    if (!handle) {
        // seen tells a device that is present but could not be opened from one that is gone. The
        // section after the colon turns "libusb:1-2.3" into "1-2.3" for the message.
        error = seen ? errorText(code)
                     : QStringLiteral("no DFU device at %1 any more").arg(id.section(':', 1));
        libusb_exit(context);
        return nullptr;
    }
    // Must come before the claim: with this set, libusb detaches a kernel driver from the
    // interface when it is claimed and attaches it again on release. The result is not checked, as
    // the claim below decides whether the device is usable.
    libusb_set_auto_detach_kernel_driver(handle, 1);
    code = libusb_claim_interface(handle, 0);
    if (code != 0) {
        error = errorText(code);
        libusb_close(handle);
        libusb_exit(context);
        return nullptr;
    }
    // The constructor is private, so std::make_unique could not call it.
    return std::unique_ptr<DfuTransport>(new LibUsbTransport(context, handle));
}

void LibUsbTransport::setLibUsbError(int code) {
    lastError = errorText(code);
}

bool LibUsbTransport::controlOut(quint8 request, quint16 value, const QByteArray& data) {
    // libusb wants a writable pointer even for outgoing data, so it gets a copy and the caller's
    // array stays untouched.
    QByteArray buffer = data;
    const int done = libusb_control_transfer(device, kClassOut, request, value, 0,
                                             reinterpret_cast<unsigned char*>(buffer.data()),
                                             quint16(buffer.size()), kTimeoutMs);
    // Only negative values are errors; 0 is the normal result for a request without data.
    if (done < 0) {
        setLibUsbError(done);
        return false;
    }
    return true;
}

bool LibUsbTransport::controlIn(quint8 request, quint16 value, int length, QByteArray& out) {
    out = QByteArray(length, '\0');
    const int done = libusb_control_transfer(device, kClassIn, request, value, 0,
                                             reinterpret_cast<unsigned char*>(out.data()),
                                             quint16(length), kTimeoutMs);
    if (done < 0) {
        setLibUsbError(done);
        out.clear();
        return false;
    }
    // Cuts the buffer to what the device delivered, so a caller that asked for 6 bytes and got 5
    // can see it from the size.
    out.truncate(done);
    return true;
}

QString LibUsbTransport::interfaceName() {
    return interfaceStringOf(
        [this] {
            QByteArray configuration(kConfigurationBufferSize, '\0');
            const int got = libusb_get_descriptor(
                device, LIBUSB_DT_CONFIG, 0, reinterpret_cast<unsigned char*>(configuration.data()),
                int(configuration.size()));
            // An error code is negative and becomes length 0, so a failed read is passed on as an
            // empty array. The string reader below does the same.
            return configuration.left(std::max(got, 0));
        },
        [this](quint8 index) {
            QByteArray text(kStringBufferSize, '\0');
            const int got = libusb_get_string_descriptor(
                device, index, kLanguageEnglishUs, reinterpret_cast<unsigned char*>(text.data()),
                int(text.size()));
            return text.left(std::max(got, 0));
        });
}
