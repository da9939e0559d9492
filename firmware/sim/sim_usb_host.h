#pragma once

#include "firmware/sim/sim_dfu_device.h"
#include "firmware/usb_host.h"

#include <QMap>
#include <QMutex>
#include <QStringList>

#include <memory>

struct SimUsbInterface {
    QUuid interfaceClass;
    QString path;
};

// One device of the simulated machine, with what the device manager and its registry hold.
struct SimUsbEntry {
    QString instanceId;
    QStringList hardwareIds;
    std::optional<QString> service;
    std::optional<QString> friendlyName;
    std::optional<QString> description;
    std::optional<QStringList> interfaceGuids; // "DeviceInterfaceGUIDs"
    std::optional<QString> interfaceGuid;      // "DeviceInterfaceGUID"
    bool keyOpens = true;
    QList<SimUsbInterface> interfaces;
    int libusb0File = 0;               // number of its libusb0 device file, 0 for none
    QMap<QString, quint32> openErrors; // paths whose opening fails with a code
    quint32 initError = 0; // WinUSB initialisation, the STTub30 select or libusb0 set-up fails
    std::shared_ptr<SimDfuDevice> dfu; // null: a device that is not in DFU mode
    QByteArray deviceDescriptor;       // of a device without dfu
};

// The simulated machine behind usbHost(): decodes every request block of the Windows driver
// families (WinUSB setup packets, libusb0 and libusbK blocks, STTub30 blocks) and passes the
// requests to the device, logging each call. A device whose DFU bootloader started its
// firmware drops out of the list and its files until it restarts in DFU mode.
class SimUsbHost : public UsbHost {
public:
    void addDevice(const SimUsbEntry& entry);
    void removeDevice(const QString& instanceId); // unplugged
    void clear();                                 // no devices, no calls logged
    void setListFails(bool fails);
    std::shared_ptr<SimDfuDevice> dfuDevice(const QString& instanceId) const;
    QStringList calls() const;
    int openFiles() const; // device files and WinUSB handles not closed yet
    void clearCalls();

    std::optional<QList<UsbDeviceRecord>> presentUsbDevices() override;
    bool hardwareKeyValue(const QString& instanceId, const QString& name,
                          std::optional<QByteArray>& value) override;
    QString interfacePath(const QString& instanceId, const QUuid& interfaceClass) override;
    UsbHandle createFile(const QString& path, UsbShare share, UsbFileFlags flags,
                         quint32& error) override;
    void closeHandle(UsbHandle file) override;
    bool deviceIoControl(UsbHandle file, quint32 code, const QByteArray& in, int outSize,
                         QByteArray& out, quint32& error) override;
    UsbHandle winUsbInitialize(UsbHandle file, quint32& error) override;
    bool winUsbSetPipePolicy(UsbHandle usb, quint8 pipe, quint32 policy, const QByteArray& value,
                             quint32& error) override;
    bool winUsbControlTransfer(UsbHandle usb, const QByteArray& setup, QByteArray& buffer,
                               quint32& transferred, quint32& error) override;
    bool winUsbQueryInterfaceSettings(UsbHandle usb, quint8 alternate, QByteArray& descriptor,
                                      quint32& error) override;
    bool winUsbGetDescriptor(UsbHandle usb, quint8 type, quint8 index, quint16 language,
                             QByteArray& buffer, quint32& transferred, quint32& error) override;
    void winUsbFree(UsbHandle usb) override;
    std::optional<QString> systemMessage(quint32 code) override;

private:
    enum class Protocol { None, WinUsb, Lib0, StTub };
    struct OpenFile {
        QString instanceId;
        QString path;
        UsbFileFlags flags = UsbFileFlags::None;
        Protocol protocol = Protocol::None;
        bool selected = false; // STTub30: the select request succeeded
    };

    const SimUsbEntry* entry(const QString& instanceId) const;
    bool present(const SimUsbEntry& e) const;
    QByteArray descriptorOf(const SimUsbEntry& e, quint8 type, quint8 index,
                            quint16 language) const;
    bool classRequest(const SimUsbEntry& e, quint8 requestType, quint8 request, quint16 value,
                      quint16 index, QByteArray& data, int length, quint32& error);
    bool lib0Request(OpenFile& f, quint32 code, const QByteArray& in, int outSize, QByteArray& out,
                     quint32& error);
    bool stTubRequest(OpenFile& f, quint32 code, const QByteArray& in, int outSize, QByteArray& out,
                      quint32& error);
    void note(const QString& line);

    mutable QMutex mutex;
    QList<SimUsbEntry> entries;
    QMap<UsbHandle, OpenFile> files;
    QMap<UsbHandle, UsbHandle> interfaces; // WinUSB handle -> its file
    UsbHandle nextHandle = 1;
    bool listFails = false;
    QStringList log;
};

// The process-wide simulated machine.
SimUsbHost& simUsbHost();

// The simulator's Brelix in DFU mode (driver "sim"), put into the machine once.
void attachSimulatedBrelix();
// "reset dfu" reached the simulated analyser: its bootloader runs again.
void restartSimulatedBrelixInDfu();
QString simulatedBrelixId();
