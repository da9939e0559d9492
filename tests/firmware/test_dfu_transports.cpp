/*
 * Checks how DFU devices are found, opened and spoken to through the WinUSB, libusbK, libusb0 and
 * STTub30 drivers. A simulated USB host stands in for the system and records each call as text, so
 * the tests compare the exact order and bytes of the calls. A typical test adds an entry to the
 * host, opens it with DfuTransport::open(), runs exercise() and destroys the transport before it
 * reads the log, so that the closing calls are in it. The host is shared by all tests and is
 * cleared before each one. The remaining tests cover descriptor parsing, error texts and, where
 * built in, libusb.
 */
#include "firmware/dfu_transport.h"

#include "firmware_fixtures.h"

#if BRELIX_HAVE_LIBUSB
#include "firmware/libusb_transport.h"
#endif

#include <QTest>

namespace {

// Three made-up interface classes. They differ so that the path opened shows which class it came
// from.
const QUuid kClassA(QStringLiteral("{11111111-2222-3333-4444-555555555555}"));
const QUuid kClassB(QStringLiteral("{66666666-7777-8888-9999-aaaaaaaaaaaa}"));
const QUuid kClassC(QStringLiteral("{bbbbbbbb-cccc-dddd-eeee-ffffffffffff}"));
// The STTub30 transport tries this class first and the general USB device class below second.
const QUuid kStTubOwn(QStringLiteral("{3FE809AB-FB91-4CB5-A643-69670D52366E}"));
const QUuid kUsbDevice(QStringLiteral("{A5DCBF10-6530-11D2-901F-00C04FB951ED}"));
const QString kLayout = QStringLiteral("@Internal Flash  /0x08000000/16*002Kg");

// A DFU bootloader as the host lists it. The service may be absent or an empty text, which are
// different inputs. Copies of the entry share the simulated device, so a test can read the
// requests from its own copy after the host got one.
SimUsbEntry dfuEntry(const QString& id, const std::optional<QString>& service) {
    SimUsbEntry e;
    e.instanceId = id;
    e.hardwareIds = {QStringLiteral("USB\\VID_0483&PID_DF11&REV_2200"),
                     QStringLiteral("USB\\VID_0483&PID_DF11")};
    e.service = service;
    e.friendlyName = QStringLiteral("DFU in FS Mode");
    e.dfu = std::make_shared<SimDfuDevice>(kLayout);
    return e;
}

// A device on a libusb0 device file that is not a DFU bootloader.
SimUsbEntry otherLib0Device(int file) {
    // It has no simulated bootloader, only a device descriptor with the ids 0x1234 and 0x5678
    // stored low byte first, so a search through the libusb0 files can open it and must then pass
    // it over.
    SimUsbEntry e;
    e.instanceId = QStringLiteral("USB\\VID_1234&PID_5678\\%1").arg(file);
    e.hardwareIds = {QStringLiteral("USB\\VID_1234&PID_5678")};
    e.service = QStringLiteral("libusb0");
    e.libusb0File = file;
    e.deviceDescriptor = QByteArray::fromHex("120100020000004034127856000101020301");
    return e;
}

// The device as a user would pick it from the list, for handing to DfuTransport::open(). A missing
// service becomes the driver name "no", the same text that enumeration gives.
DfuDevice listed(const SimUsbEntry& e) {
    return {e.instanceId, e.service.value_or(QStringLiteral("no")), e.friendlyName.value_or("")};
}

QStringList describe(const QList<DfuDevice>& devices) {
    QStringList texts;
    for (const DfuDevice& d : devices)
        texts << d.id + QLatin1Char('|') + d.driver + QLatin1Char('|') + d.name;
    return texts;
}

// The calls without the 256 probes of the libusb0 device files that do not exist.
QStringList callsOnFiles() {
    QStringList calls = simUsbHost().calls();
    calls.erase(std::remove_if(calls.begin(), calls.end(),
                               [](const QString& c) {
                                   // Successful opens are removed as well, so in the result a file
                                   // that was found begins with its first DeviceIoControl.
                                   return c.startsWith(QLatin1String("CreateFile \\\\.\\libusb0-"));
                               }),
                calls.end());
    return calls;
}

// GETSTATUS and a set-address download through the transport, then the interface name.
void exercise(DfuTransport& t) {
    // Request 1 with block 0 carries the command 0x21 and the address 0x08000000, low byte first.
    QVERIFY(t.controlOut(1, 0, QByteArray::fromHex("2100000008")));
    QByteArray status;
    QVERIFY(t.controlIn(3, 0, 6, status));
    // The fifth byte is state 5, download idle. An untouched device would report idle, so this
    // also proves that the download arrived.
    QCOMPARE(status.toHex(), QByteArray("000000000500"));
    // The name is read through descriptors and not through DFU requests, so the device log holds
    // just the two requests above.
    QCOMPARE(t.interfaceName(), kLayout);
    QVERIFY(t.lastError.isEmpty());
}

} // namespace

class TestDfuTransports : public QObject {
    Q_OBJECT
private slots:
    void init();
    void enumerate_data();
    void enumerate();
    void unsupportedDriver_data();
    void unsupportedDriver();
    void winUsbRequests();
    void libusbKRequests();
    void libusb0Requests();
    void stTubRequests();
    void openFailures_data();
    void openFailures();
    void interfaceClasses();
    void descriptorTexts_data();
    void descriptorTexts();
    void interfaceStrings_data();
    void interfaceStrings();
    void errorTexts_data();
    void errorTexts();
#if BRELIX_HAVE_LIBUSB
    void libusbLocations_data();
    void libusbLocations();
    void libusbOpensOnlyTheNamedDevice();
#endif
};

// Qt Test calls this before every test and every table row. Devices left over would change the
// next result: two on libusb0 are refused, for example. It also ends the listing failure that
// enumerate() switches on, without which its next row would find nothing.
void TestDfuTransports::init() {
    simUsbHost().clear();
}

void TestDfuTransports::enumerate_data() {
    QTest::addColumn<QList<SimUsbEntry>>("entries");
    QTest::addColumn<QStringList>("devices");
    SimUsbEntry lower = dfuEntry("A", QStringLiteral("WinUSB"));
    // Hardware ids are compared without regard to case.
    lower.hardwareIds = {QStringLiteral("usb\\vid_0483&pid_df11&rev_2200")};
    QTest::newRow("lower-case ids")
        << QList<SimUsbEntry>{lower} << QStringList{"A|WinUSB|DFU in FS Mode"};
    SimUsbEntry second = dfuEntry("B", QStringLiteral("libusb0"));
    // The matching id stands second, so all ids of a device have to be looked at and not just the
    // first.
    second.hardwareIds = {QStringLiteral("USB\\COMPOSITE"),
                          QStringLiteral("USB\\VID_0483&PID_DF11")};
    QTest::newRow("a later id matches")
        << QList<SimUsbEntry>{second} << QStringList{"B|libusb0|DFU in FS Mode"};
    // An absent and an empty service both mean that no driver is installed.
    SimUsbEntry noService = dfuEntry("C", std::nullopt);
    SimUsbEntry emptyService = dfuEntry("D", QString());
    QTest::newRow("no service: no driver")
        << QList<SimUsbEntry>{noService, emptyService}
        << QStringList{"C|no|DFU in FS Mode", "D|no|DFU in FS Mode"};
    // The description takes the place of the friendly name when that is empty and also when it is
    // missing altogether.
    SimUsbEntry described = dfuEntry("E", QStringLiteral("WinUSB"));
    described.friendlyName = QString();
    described.description = QStringLiteral("STM Device in DFU Mode");
    SimUsbEntry noName = described;
    noName.instanceId = QStringLiteral("F");
    noName.friendlyName.reset();
    QTest::newRow("description without a friendly name")
        << QList<SimUsbEntry>{described, noName}
        << QStringList{"E|WinUSB|STM Device in DFU Mode", "F|WinUSB|STM Device in DFU Mode"};
    SimUsbEntry noIds = dfuEntry("G", QStringLiteral("WinUSB"));
    noIds.hardwareIds.clear();
    SimUsbEntry emptyFirst = dfuEntry("H", QStringLiteral("WinUSB"));
    // An empty id ends the list, so the matching one behind it is not seen and the device is
    // skipped.
    emptyFirst.hardwareIds = {QString(), QStringLiteral("USB\\VID_0483&PID_DF11")};
    SimUsbEntry running = dfuEntry("I", QStringLiteral("WinUSB"));
    running.dfu->restartInDfuMode();
    QTest::newRow("others are skipped, order kept")
        << QList<SimUsbEntry>{otherLib0Device(1), noIds, emptyFirst, dfuEntry("J", "sttub30"),
                              running}
        << QStringList{"J|sttub30|DFU in FS Mode", "I|WinUSB|DFU in FS Mode"};
}

void TestDfuTransports::enumerate() {
    QFETCH(QList<SimUsbEntry>, entries);
    QFETCH(QStringList, devices);
    for (const SimUsbEntry& e : entries)
        simUsbHost().addDevice(e);
    QCOMPARE(describe(enumerateUsbHost(simUsbHost())), devices);
    // The devices are still there, but a failed listing gives an empty result instead of a partial
    // one.
    simUsbHost().setListFails(true);
    QVERIFY(enumerateUsbHost(simUsbHost()).isEmpty());
}

void TestDfuTransports::unsupportedDriver_data() {
    QTest::addColumn<QString>("driver");
    // This is the driver name that enumeration gives a device without a service.
    QTest::newRow("none") << "no";
    QTest::newRow("serial") << "usbser";
    QTest::newRow("empty") << "";
}

void TestDfuTransports::unsupportedDriver() {
    QFETCH(QString, driver);
    QString error;
    // The host holds no device at all here, so the driver name alone decides on this error.
    QVERIFY(!DfuTransport::open({QStringLiteral("X"), driver, QStringLiteral("n")}, error));
    QCOMPARE(error, QStringLiteral("The DFU device uses the '%1' driver, which the app cannot "
                                   "talk to. Install the WinUSB driver for it, e.g. with "
                                   "STM32CubeProgrammer or Zadig.")
                        .arg(driver));
}

// GUIDs of "DeviceInterfaceGUIDs" first; a path that does not open is passed over.
void TestDfuTransports::winUsbRequests() {
    SimUsbEntry e = dfuEntry("W", QStringLiteral("WinUSB"));
    // Class A has a path that is denied, B has no path, and C, from the single value, has the one
    // that opens. C is written without braces, which must be accepted too.
    e.interfaceGuids = QStringList{kClassA.toString(), kClassB.toString()};
    e.interfaceGuid = kClassC.toString(QUuid::WithoutBraces);
    e.interfaces = {{kClassA, "\\\\?\\usb#a"}, {kClassC, "\\\\?\\usb#c"}};
    e.openErrors.insert("\\\\?\\usb#a", UsbError::AccessDenied);
    simUsbHost().addDevice(e);
    QString error;
    std::unique_ptr<DfuTransport> t = DfuTransport::open(listed(e), error);
    QVERIFY(t);
    exercise(*t);
    // Destroyed before the comparison, because the last two expected calls are made when the
    // transport closes.
    t.reset();
    // The setup bytes read type, request, value, index and length, the last three low byte first:
    // 21 01 0000 0000 0500 sends request 1 with 5 bytes. WinUSB is released before the file is
    // closed, since its handle was made from that file. The refused path leaves no further trace.
    QCOMPARE(simUsbHost().calls(),
             QStringList({
                 "CreateFile \\\\?\\usb#a share=3 flags=0x40000080",
                 "CreateFile \\\\?\\usb#c share=3 flags=0x40000080",
                 "WinUsb_Initialize \\\\?\\usb#c",
                 "WinUsb_SetPipePolicy pipe=0 policy=3 value=88130000",
                 "WinUsb_ControlTransfer setup=2101000000000500 data=2100000008",
                 "WinUsb_ControlTransfer setup=a103000000000600 data=(6)",
                 "WinUsb_QueryInterfaceSettings alt=0",
                 "WinUsb_GetDescriptor type=3 index=4 language=0x0409 size=256",
                 "WinUsb_Free",
                 "CloseHandle \\\\?\\usb#c",
             }));
    // The download and the status; the descriptor calls are not among them.
    QCOMPARE(e.dfu->requests().size(), 2);
    QCOMPARE(simUsbHost().openFiles(), 0);
}

void TestDfuTransports::libusbKRequests() {
    SimUsbEntry e = dfuEntry("K", QStringLiteral("libusbK"));
    e.interfaceGuid = kClassB.toString();
    e.interfaces = {{kClassB, "\\\\?\\usb#k"}};
    e.initError = UsbError::NotFunctioning; // set-up failures are forgotten
    simUsbHost().addDevice(e);
    QString error;
    std::unique_ptr<DfuTransport> t = DfuTransport::open(listed(e), error);
    QVERIFY(t);
    // The driver reported a failure during set-up, yet opening succeeds. An error text left behind
    // would be mistaken for the failure of a later request.
    QVERIFY(t->lastError.isEmpty());
    exercise(*t);
    t.reset();
    // Every input starts with a header of 24 bytes whose first four are 5000, low byte first. A
    // download has its data behind the header, while a request that reads sends the header alone
    // and gives the room for the answer as out. The configuration is read before the string,
    // because it holds the string's index, 4 here.
    QCOMPARE(simUsbHost().calls(),
             QStringList({
                 "CreateFile \\\\?\\usb#k share=3 flags=0x0",
                 "DeviceIoControl 0x222004 in=88130000010000000000000000000000000000000000"
                 "0000 out=0",
                 "DeviceIoControl 0x222054 in=88130000000000000000000000000000000000000000"
                 "0000 out=0",
                 "DeviceIoControl 0x222030 in=88130000010000000100000001000000000000000000"
                 "00002100000008 out=0",
                 "DeviceIoControl 0x222034 in=88130000010000000100000003000000000000000000"
                 "0000 out=6",
                 "DeviceIoControl 0x222024 in=88130000020000000000000000000000000000000000"
                 "0000 out=512",
                 "DeviceIoControl 0x222024 in=88130000030000000400000009040000000000000000"
                 "0000 out=255",
                 "CloseHandle \\\\?\\usb#k",
             }));
}

// libusb0 names files, not devices: the DFU one is found among them, and two are refused.
void TestDfuTransports::libusb0Requests() {
    // The DFU device has file 3 and another device file 1, so the search meets the wrong one
    // first.
    SimUsbEntry dfu = dfuEntry("L", QStringLiteral("libusb0"));
    dfu.libusb0File = 3;
    simUsbHost().addDevice(otherLib0Device(1));
    simUsbHost().addDevice(dfu);
    QString error;
    std::unique_ptr<DfuTransport> t = DfuTransport::open(listed(dfu), error);
    QVERIFY2(t, qPrintable(error));
    exercise(*t);
    QCOMPARE(dfu.dfu->requests().size(), 2);
    t.reset();
    // Asks a file for its 18-byte device descriptor, by which the search recognises the DFU
    // device.
    const QString probe = QStringLiteral(
        "DeviceIoControl 0x222024 in=881300000100000000000000000000000000000000000000 out=18");
    const QStringList calls = callsOnFiles();
    // File 1 is asked and closed. File 3 is asked and kept open, and the set-up call follows on
    // it.
    QCOMPARE(calls.mid(0, 4), QStringList({probe, "CloseHandle \\\\.\\libusb0-0001", probe,
                                           "DeviceIoControl 0x222004 in=8813000001000000000000"
                                           "00000000000000000000000000 out=0"}));
    // The search goes on to the last file even after file 3 matched. Stopping early would miss a
    // second DFU device.
    QCOMPARE(simUsbHost().calls().count(
                 QLatin1String("CreateFile \\\\.\\libusb0-0256 share=3 flags=0x0")),
             1);

    // With two matching files nothing tells which belongs to the device chosen from the list, so
    // opening fails rather than risk updating the wrong one.
    SimUsbEntry second = dfuEntry("M", QStringLiteral("libusb0"));
    second.libusb0File = 7;
    simUsbHost().addDevice(second);
    error.clear();
    QVERIFY(!DfuTransport::open(listed(dfu), error));
    QCOMPARE(error, QStringLiteral("more than one DFU device uses the libusb-win32 driver; "
                                   "connect only the Brelix to update"));
}

void TestDfuTransports::stTubRequests() {
    // The service name is in mixed case here and in lower case in other tests; both select the
    // same transport.
    SimUsbEntry e = dfuEntry("S", QStringLiteral("STTub30"));
    e.interfaces = {{kUsbDevice, "\\\\?\\usb#s"}}; // only the second class has a path
    simUsbHost().addDevice(e);
    QString error;
    std::unique_ptr<DfuTransport> t = DfuTransport::open(listed(e), error);
    QVERIFY2(t, qPrintable(error));
    exercise(*t);
    t.reset();
    // The file is opened with share=0, so no one else can open it meanwhile. Both directions use
    // the same control code with a 20-byte header: its second number is 0 for sending and 1 for
    // reading, the third is the request and the last the length. In 040409 the first byte is the
    // string index 4 and the rest the language 0x0409, here with the high byte first.
    QCOMPARE(simUsbHost().calls(),
             QStringList({
                 "CreateFile \\\\?\\usb#s share=0 flags=0x0",
                 "DeviceIoControl 0x222010 in=000000 out=0",
                 "DeviceIoControl 0x222014 in=1b0000000000000001000000000000000500000021000000"
                 "08 out=0",
                 "DeviceIoControl 0x222014 in=1b00000001000000030000000000000006000000 out=6",
                 "DeviceIoControl 0x222004 in=00000000 out=512",
                 "DeviceIoControl 0x22200c in=040409 out=255",
                 "CloseHandle \\\\?\\usb#s",
             }));
}

void TestDfuTransports::openFailures_data() {
    QTest::addColumn<SimUsbEntry>("entry");
    QTest::addColumn<QString>("error");
    SimUsbEntry noGuids = dfuEntry("A", QStringLiteral("WinUSB"));
    QTest::newRow("winusb without interface classes")
        << noGuids << "no device interface registered by the WinUSB driver";
    // The class and its path are present, but the classes are read from the hardware key, so
    // without the key none is found.
    SimUsbEntry noKey = dfuEntry("A", QStringLiteral("libusbK"));
    noKey.interfaceGuid = kClassA.toString();
    noKey.interfaces = {{kClassA, "p"}};
    noKey.keyOpens = false;
    QTest::newRow("no hardware key")
        << noKey << "no device interface registered by the libusbK driver";
    SimUsbEntry noPath = dfuEntry("A", QStringLiteral("WinUSB"));
    noPath.interfaceGuid = kClassA.toString();
    QTest::newRow("a class without a path")
        << noPath << "no device interface registered by the WinUSB driver";
    // The driver name is in lower case, and the transport is still the WinUSB one.
    SimUsbEntry held = dfuEntry("A", QStringLiteral("winusb"));
    held.interfaceGuid = kClassA.toString();
    held.interfaces = {{kClassA, "p"}};
    held.openErrors.insert("p", UsbError::AccessDenied);
    QTest::newRow("held by another program")
        << held << "Access is denied. Is another program using the DFU device?";
    // The file now opens but the WinUSB start fails, so the transport has to close the file again.
    // The code has no known text and is shown as a number.
    SimUsbEntry noInit = held;
    noInit.openErrors.clear();
    noInit.initError = 1234;
    QTest::newRow("WinUSB does not start") << noInit << "error 1234";
    QTest::newRow("libusb0 without a device file")
        << dfuEntry("A", QStringLiteral("libusb0")) << "the libusb-win32 device was not found";
    QTest::newRow("STTub30 without a path")
        << dfuEntry("A", QStringLiteral("sttub30")) << "the STTub30 device was not found";
    // The path of the first class is denied. The second one opens but its set-up fails, and that
    // is the error reported. Unlike with libusbK, a set-up failure is fatal here.
    SimUsbEntry stTub = dfuEntry("A", QStringLiteral("sttub30"));
    stTub.interfaces = {{kStTubOwn, "own"}, {kUsbDevice, "usb"}};
    stTub.openErrors.insert("own", UsbError::AccessDenied);
    stTub.initError = UsbError::NotFunctioning;
    QTest::newRow("STTub30: the later failure wins")
        << stTub << "The device does not work properly.";
}

void TestDfuTransports::openFailures() {
    QFETCH(SimUsbEntry, entry);
    QFETCH(QString, error);
    simUsbHost().addDevice(entry);
    QString message;
    QVERIFY(!DfuTransport::open(listed(entry), message));
    QCOMPARE(message, error);
    // Matters most for the rows where the file opened and a later step failed.
    QCOMPARE(simUsbHost().openFiles(), 0); // nothing stays open
}

void TestDfuTransports::interfaceClasses() {
    SimUsbEntry e = dfuEntry("G", QStringLiteral("WinUSB"));
    // Text that is no GUID is dropped, a GUID without braces is accepted, and a repeated one stays
    // in the list. The single value comes last, after all those of the list.
    e.interfaceGuids = QStringList{kClassA.toString(), QStringLiteral("not a guid"),
                                   kClassB.toString(QUuid::WithoutBraces), kClassA.toString()};
    e.interfaceGuid = kClassC.toString();
    simUsbHost().addDevice(e);
    QCOMPARE(deviceInterfaceGuids(simUsbHost(), "G"),
             QList<QUuid>({kClassA, kClassB, kClassA, kClassC}));
    // A device the host does not know gives an empty list and no failure.
    QVERIFY(deviceInterfaceGuids(simUsbHost(), "unknown").isEmpty());
}

void TestDfuTransports::descriptorTexts_data() {
    QTest::addColumn<QByteArray>("descriptor");
    QTest::addColumn<QString>("text");
    // The first byte is the length, the second the type 3, and the text follows in two bytes per
    // character, low byte first. Length 8 leaves 6 bytes, so three characters.
    QTest::newRow("whole") << QByteArray::fromHex("0803410042004300") << "ABC";
    // The length claims 255 bytes but only 6 are there, so the text ends with the bytes and
    // nothing is read beyond them.
    QTest::newRow("bLength beyond the bytes") << QByteArray::fromHex("ff0341004200") << "AB";
    // Five bytes leave three for the text: one whole character and half of another, which is
    // dropped.
    QTest::newRow("odd last byte dropped") << QByteArray::fromHex("0703410042") << "A";
    QTest::newRow("bLength shorter than the bytes")
        << QByteArray::fromHex("0403410042004300") << "A";
    // A length below 2 does not even cover the length and type bytes, so there is no text;
    // subtracting 2 from it must not turn into a huge count.
    QTest::newRow("bLength 0") << QByteArray::fromHex("0003410042") << "";
    QTest::newRow("bLength 1") << QByteArray::fromHex("0103410042") << "";
    QTest::newRow("not a string") << QByteArray::fromHex("0802410042004300") << "";
    QTest::newRow("too short") << QByteArray::fromHex("03") << "";
}

void TestDfuTransports::descriptorTexts() {
    QFETCH(QByteArray, descriptor);
    QFETCH(QString, text);
    QCOMPARE(stringDescriptorText(descriptor), text);
}

void TestDfuTransports::interfaceStrings_data() {
    QTest::addColumn<QByteArray>("configuration");
    QTest::addColumn<int>("index");
    // A configuration descriptor of 9 bytes, followed in the rows by interface descriptors. In
    // these the third byte is the interface number, the fourth the alternate setting and the last
    // the string index.
    const QByteArray config = QByteArray::fromHex("09022d00010100c032");
    const QByteArray alt1 = QByteArray::fromHex("0904000100fe010205");
    const QByteArray alt0 = QByteArray::fromHex("0904000000fe010204");
    // Setting 1 of interface 0 comes first with string 5. The search must go on to setting 0,
    // whose string is 4.
    QTest::newRow("after another setting") << config + alt1 + alt0 << 4;
    QTest::newRow("interface 0 without a string")
        << config + QByteArray::fromHex("0904000000fe010200") << 0;
    // Each descriptor's length leads to the next one. A length below 2 cannot be a descriptor, so
    // the walk ends there and the good one behind it is not reached.
    QTest::newRow("broken by a length below 2") << config + QByteArray::fromHex("0104") + alt0 << 0;
    // The byte cut off is the string index itself, so 0, meaning no string, is returned instead of
    // reading past the end.
    QTest::newRow("cut short") << config + alt0.left(8) << 0;
    QTest::newRow("interface 1 only") << config + QByteArray::fromHex("0904010000fe010204") << 0;
}

void TestDfuTransports::interfaceStrings() {
    QFETCH(QByteArray, configuration);
    QFETCH(int, index);
    QCOMPARE(findInterfaceString(configuration), index);
}

void TestDfuTransports::errorTexts_data() {
    QTest::addColumn<quint32>("code");
    QTest::addColumn<QString>("text");
    // Only this code gets the added question, because a device held by another program is reported
    // this way.
    QTest::newRow("access denied")
        << 5u << "Access is denied. Is another program using the DFU device?";
    QTest::newRow("a known message") << 1167u << "The device is not connected.";
    QTest::newRow("no message") << 4242u << "error 4242";
}

void TestDfuTransports::errorTexts() {
    QFETCH(quint32, code);
    QFETCH(QString, text);
    QCOMPARE(win32ErrorText(code), text);
}

#if BRELIX_HAVE_LIBUSB
void TestDfuTransports::libusbLocations_data() {
    QTest::addColumn<int>("bus");
    QTest::addColumn<QList<int>>("ports");
    QTest::addColumn<QString>("id");
    // The id is the bus, a dash and the ports from the root to the device joined by dots: bus 1
    // and ports 2, 3 give 1-2.3.
    QTest::newRow("behind a hub") << 1 << QList<int>{2, 3} << "libusb:1-2.3";
    QTest::newRow("root port") << 3 << QList<int>{7} << "libusb:3-7";
}

void TestDfuTransports::libusbLocations() {
    QFETCH(int, bus);
    QFETCH(QList<int>, ports);
    QFETCH(QString, id);
    QCOMPARE(LibUsbTransport::locationId(bus, ports), id);
}

// Whatever this machine has plugged in: every real device is named by its place, and a place
// where no DFU device is gives an error instead of some other device.
void TestDfuTransports::libusbOpensOnlyTheNamedDevice() {
    // With no device connected this loop checks nothing. A connected one is only listed and never
    // opened here.
    for (const DfuDevice& d : DfuTransport::enumerate()) {
        QCOMPARE(d.driver, QStringLiteral("libusb"));
        QVERIFY(d.id.startsWith(QLatin1String("libusb:")));
    }
    QString error;
    QVERIFY(!DfuTransport::open(
        {QStringLiteral("libusb:250-9.9.9"), QStringLiteral("libusb"), QStringLiteral("nowhere")},
        error));
    QVERIFY(!error.isEmpty());
}
#endif

// No window system is needed. The include below brings in the generated code for the Q_OBJECT
// class of this source file.
QTEST_GUILESS_MAIN(TestDfuTransports)
#include "test_dfu_transports.moc"
