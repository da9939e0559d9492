#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

// The machine's USB interfaces as the Windows transports use them: the present-device list
// with its registry properties, device interface classes and paths, device files with
// synchronous DeviceIoControl, WinUSB control transfers and descriptors, and system error
// texts. Every failing call reports a system error code through `error`.

// A device file or a WinUSB interface; kNoUsbHandle is none.
using UsbHandle = quintptr;
constexpr UsbHandle kNoUsbHandle = 0;

enum class UsbShare : quint32 {
    Exclusive = 0,
    ReadWrite = 0x1 | 0x2,
};

enum class UsbFileFlags : quint32 {
    None = 0,
    OverlappedNormal = 0x40000000 | 0x80,
};

// System error codes the firmware code names.
namespace UsbError {
constexpr quint32 FileNotFound = 2;
constexpr quint32 AccessDenied = 5;
constexpr quint32 NotFunctioning = 31;
constexpr quint32 InvalidParameter = 87;
constexpr quint32 DeviceNotConnected = 1167;
} // namespace UsbError

// One entry of the present-device list. The properties are the registry's raw UTF-16LE bytes
// (hardware ids a multi-string); an empty optional is a missing property.
struct UsbDeviceRecord {
    QString instanceId;
    std::optional<QByteArray> hardwareIds;
    std::optional<QByteArray> service;
    std::optional<QByteArray> friendlyName;
    std::optional<QByteArray> description;
};

// WinUSB pipe policy: the transfer time-out of a pipe.
constexpr quint32 kPipeTransferTimeout = 3;

class UsbHost {
public:
    virtual ~UsbHost() = default;

    // Present USB devices of every class, in list order; empty optional when there is no list.
    virtual std::optional<QList<UsbDeviceRecord>> presentUsbDevices() = 0;
    // A value of the device's hardware registry key ("DeviceInterfaceGUIDs", ...). False when
    // the device or its key cannot be opened; a missing value leaves value empty.
    virtual bool hardwareKeyValue(const QString& instanceId, const QString& name,
                                  std::optional<QByteArray>& value) = 0;
    // The device path of the device's first present interface of the class; empty for none.
    virtual QString interfacePath(const QString& instanceId, const QUuid& interfaceClass) = 0;

    virtual UsbHandle createFile(const QString& path, UsbShare share, UsbFileFlags flags,
                                 quint32& error) = 0;
    virtual void closeHandle(UsbHandle file) = 0;
    // One synchronous request; out receives at most outSize returned bytes.
    virtual bool deviceIoControl(UsbHandle file, quint32 code, const QByteArray& in, int outSize,
                                 QByteArray& out, quint32& error) = 0;

    virtual UsbHandle winUsbInitialize(UsbHandle file, quint32& error) = 0;
    virtual bool winUsbSetPipePolicy(UsbHandle usb, quint8 pipe, quint32 policy,
                                     const QByteArray& value, quint32& error) = 0;
    // setup is the 8-byte setup packet; buffer holds the data out, or is sized for the data in.
    virtual bool winUsbControlTransfer(UsbHandle usb, const QByteArray& setup, QByteArray& buffer,
                                       quint32& transferred, quint32& error) = 0;
    virtual bool winUsbQueryInterfaceSettings(UsbHandle usb, quint8 alternate,
                                              QByteArray& descriptor, quint32& error) = 0;
    virtual bool winUsbGetDescriptor(UsbHandle usb, quint8 type, quint8 index, quint16 language,
                                     QByteArray& buffer, quint32& transferred, quint32& error) = 0;
    virtual void winUsbFree(UsbHandle usb) = 0;

    // The system's message for an error code; empty optional when it has none.
    virtual std::optional<QString> systemMessage(quint32 code) = 0;
};

// The machine's USB interfaces. On this platform that is the simulated machine (SimUsbHost):
// empty unless a test or the simulator puts devices into it.
UsbHost& usbHost();

// The text of a system error code, with a hint for access denied.
QString win32ErrorText(quint32 code);

// UTF-16LE registry text: the strings of a multi-string (a single string reads as one).
QStringList utf16Strings(const QByteArray& bytes);
QByteArray utf16Bytes(const QStringList& strings);
