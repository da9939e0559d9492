/*
 * Runs DfuSession against a simulated bootloader and checks it from outside: the flash contents,
 * the log of requests, the progress reports and the error text. A test that needs a certain flash,
 * state, fault or timing sets it on the device before it calls the session, and afterwards reads
 * what the device recorded. A function ending in _data fills a table, and the test of the same
 * name runs once for each row. Each test builds its own device, so no state passes from one to the
 * next.
 */
#include "firmware/dfu_session.h"

#include "firmware_fixtures.h"

#include <QTest>

namespace {

using Report = QPair<int, QString>;

// The member order matters: session uses the transport that boot owns and appends to reports
// through the captured this, so both are built before it and destroyed after it. The callback
// holds the address of this object, so a Run has to stay where it was created.
struct Run {
    SimBootloader boot;
    QList<Report> reports;
    DfuSession session{boot.transport.get(), [this](int percent, const QString& step) {
                           reports.append({percent, step});
                       }};
};

// The failure that a row of failures_data() asks for. The table carries it as an int, and
// failures() casts it back to choose the device fault to set.
enum class Fault {
    StatusSixteen,
    CannotErase,
    UnexpectedState,
    StaysBusy,
    SilentBeforeData,
    SilentBeforeStatus,
    ShortStatus,
    BadCell,
    ShortUpload,
    StuckInError,
};

// How many status requests each download got until one found it no longer busy.
QList<int> pollsPerDownload(const QList<SimDfuRequest>& requests) {
    // One entry per download in the order sent, so the size of the list is also the number of
    // downloads. A device that answers busy once and then done gives 2; one that is done at the
    // first status gives 1.
    QList<int> polls;
    bool polling = false;
    for (const SimDfuRequest& r : requests) {
        if (r.request == quint8(DfuRequest::Download)) {
            polls << 0;
            polling = true;
        } else if (polling && r.request == quint8(DfuRequest::GetStatus)) {
            // Counted before the state is looked at, so the status that finds the download
            // finished is included.
            ++polls.last();
            // The state is the fifth byte of a status answer. A shorter answer has none and is
            // taken as an error, which ends the count.
            const auto state =
                r.answer.size() > 4 ? DfuState(quint8(r.answer[4])) : DfuState::Error;
            polling = state == DfuState::DownloadSync || state == DfuState::DownloadBusy;
        } else {
            // Another request, such as an upload or an abort, ends the count, so the status
            // requests that follow it are not added to the last download.
            polling = false;
        }
    }
    return polls;
}

} // namespace

// Qt Test finds the tests through the private slots, so a new test must be declared there, and its
// table only belongs to it when named after it with _data.
class TestDfuSession : public QObject {
    Q_OBJECT
private slots:
    void layoutFromInterfaceString_data();
    void layoutFromInterfaceString();
    void writeReportsAndPages_data();
    void writeReportsAndPages();
    void erasesOnlyTouchedPages_data();
    void erasesOnlyTouchedPages();
    void imageOutsideFlash_data();
    void imageOutsideFlash();
    void failures_data();
    void failures();
    void stateRecovery_data();
    void stateRecovery();
    void readWholeFlash();
    void leave_data();
    void leave();
    void pollDelay_data();
    void pollDelay();
    void fewestRequests_data();
    void fewestRequests();
    void requestLogKeepsTheNewest();
};

void TestDfuSession::layoutFromInterfaceString_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<quint32>("base");
    QTest::addColumn<qint64>("total");
    // The sector sizes add up over the regions: 4 * 16 + 1 * 64 + 7 * 128 KiB = 1024 KiB, which is
    // 1 << 20 bytes in three regions.
    QTest::addColumn<int>("regions");
    QTest::newRow("sectors") << "@Internal Flash  /0x08000000/04*016Kg,01*064Kg,07*128Kg"
                             << 0x08000000u << qint64(1 << 20) << 3;
    QTest::newRow("no string: 64 pages of 2 KiB") << "" << 0x08000000u << qint64(131072) << 1;
    // The address can be read but the sector list cannot, so the base comes from the text and the
    // size from the default of 64 * 2048 = 131072 bytes.
    QTest::newRow("address only keeps the address")
        << "/0x08004000/xyz" << 0x08004000u << qint64(131072) << 1;
}

void TestDfuSession::layoutFromInterfaceString() {
    QFETCH(QString, text);
    QFETCH(quint32, base);
    QFETCH(qint64, total);
    QFETCH(int, regions);
    SimBootloader boot;
    boot.device->setInterfaceText(text);
    int calls = 0;
    // A named variable instead of a temporary, so the test can look at it after the session has
    // moved from it.
    DfuProgress progress = [&calls](int, const QString&) { ++calls; };
    DfuSession session(boot.transport.get(), std::move(progress));
    QVERIFY(!progress); // taken over
    QCOMPARE(session.flashLayout().base, base);
    QCOMPARE(session.flashLayout().totalSize(), total);
    QCOMPARE(session.flashLayout().regions.size(), regions);
    // Falling back to the default layout does not count as an error.
    QVERIFY(session.lastError().isEmpty());
}

void TestDfuSession::writeReportsAndPages_data() {
    QTest::addColumn<bool>("verify");
    QTest::addColumn<QList<Report>>("reports");
    const QString e = QStringLiteral("Erasing");
    const QString w = QStringLiteral("Writing");
    // The 5000 bytes touch three pages of 2048. Erasing, writing and verifying take three steps
    // each, so a step is one ninth, rounded down: 1/9 gives 11 and 6/9 gives 66. Verifying reports
    // once, when all nine are done. Without it a step is one sixth: 16, 33, 50 and so on.
    QTest::newRow("verified") << true << QList<Report>{{11, e},
                                                       {22, e},
                                                       {33, e},
                                                       {44, w},
                                                       {55, w},
                                                       {66, w},
                                                       {100, QStringLiteral("Verifying")}};
    QTest::newRow("not verified") << false << QList<Report>{{16, e}, {33, e}, {50, e},
                                                            {66, w}, {83, w}, {100, w}};
}

void TestDfuSession::writeReportsAndPages() {
    QFETCH(bool, verify);
    QFETCH(QList<Report>, reports);
    Run run;
    const QByteArray stored = patternBytes(2048, 7); // the page after the image: configuration
    // The image occupies the pages at offsets 0, 2048 and 4096, so offset 0x1800 = 6144 is the
    // first page that the write must leave alone.
    run.boot.device->setFlash(0x08001800, stored);
    const QByteArray image = patternBytes(5000);
    QVERIFY2(run.session.write({{0x08000000, image}}, verify), qPrintable(run.session.lastError()));
    QCOMPARE(run.reports, reports);
    const QByteArray flash = run.boot.device->flash();
    QCOMPARE(flash.left(5000), image);
    // The rest of the third page was erased with it and never written, so it reads as 0xff.
    QCOMPARE(flash.mid(5000, 6144 - 5000), QByteArray(6144 - 5000, '\xff'));
    QCOMPARE(flash.mid(6144, 2048), stored);
    QStringList erases;
    QList<int> blocks;
    for (const SimDfuRequest& r : run.boot.device->requests()) {
        // Block 0 carries a command, whose first byte 0x41 means erase; image data travels as
        // block 2. This tells the two kinds of download apart in the log.
        if (r.request == quint8(DfuRequest::Download) && r.value == 0 && quint8(r.data[0]) == 0x41)
            erases << QString::fromLatin1(r.data.toHex());
        if (r.request == quint8(DfuRequest::Download) && r.value == 2)
            blocks << r.length;
    }
    // After the command byte comes the page address, low byte first: 00 08 00 08 is 0x08000800.
    QCOMPARE(erases, QStringList({"4100000008", "4100080008", "4100100008"}));
    // The last block has only the remaining 5000 - 4096 = 904 bytes and is not padded to a full
    // one.
    QCOMPARE(blocks, QList<int>({2048, 2048, 904}));
    QVERIFY(!run.boot.requestTexts().isEmpty());
    // With or without verification, the last request asks for the six status bytes.
    QCOMPARE(run.boot.requestTexts().last(), QStringLiteral("in 3 0 6"));
}

void TestDfuSession::erasesOnlyTouchedPages_data() {
    QTest::addColumn<QList<ImageSegment>>("image");
    QTest::addColumn<QStringList>("erased");
    // The pages are erased in the order of the segments, not of the addresses. The third segment
    // lies in the page of the first, and erasing that page again would wipe the 100 bytes already
    // written there.
    QTest::newRow("two segments in one page erase it once, at first use")
        << QList<ImageSegment>{{0x08000800, patternBytes(100)},
                               {0x08000000, patternBytes(10)},
                               {0x08000900, patternBytes(10)}}
        << QStringList{"4100080008", "4100000008"};
    // One byte is the last of the first page and the other the first of the second, so two bytes
    // need two erases.
    QTest::newRow("a segment across a page boundary")
        << QList<ImageSegment>{{0x080007FF, patternBytes(2)}}
        << QStringList{"4100000008", "4100080008"};
    // Empty segments are dropped before the range check; otherwise 0x09000000 would make the write
    // fail.
    QTest::newRow("empty segments erase nothing, even outside the flash")
        << QList<ImageSegment>{{0x08000801, QByteArray()},
                               {0x09000000, QByteArray()},
                               {0x08001000, patternBytes(4)}}
        << QStringList{"4100100008"};
}

void TestDfuSession::erasesOnlyTouchedPages() {
    QFETCH(QList<ImageSegment>, image);
    QFETCH(QStringList, erased);
    Run run;
    QVERIFY2(run.session.write(image, true), qPrintable(run.session.lastError()));
    QStringList erases;
    for (const SimDfuRequest& r : run.boot.device->requests()) {
        if (r.request == quint8(DfuRequest::Download) && r.value == 0 && quint8(r.data[0]) == 0x41)
            erases << QString::fromLatin1(r.data.toHex());
    }
    QCOMPARE(erases, erased);
    // The simulated flash starts at 0x08000000, so subtracting that gives the offset. Comparing
    // after the whole write also shows that no later erase removed an earlier segment.
    for (const ImageSegment& s : image) {
        if (!s.data.isEmpty())
            QCOMPARE(run.boot.device->flash().mid(s.address - 0x08000000, s.data.size()), s.data);
    }
}

void TestDfuSession::imageOutsideFlash_data() {
    QTest::addColumn<QList<ImageSegment>>("image");
    QTest::addColumn<QString>("error");
    // The second segment ends at 0x0801F000 + 0x2000 = 0x08021000, but the flash ends at
    // 0x08020000. The message names the first address that does not fit, not the start of the
    // segment.
    QTest::newRow("past the last region")
        << QList<ImageSegment>{{0x08000000, patternBytes(10)}, {0x0801F000, patternBytes(8192)}}
        << "the image does not fit the flash (0x08020000)";
    QTest::newRow("below the base") << QList<ImageSegment>{{0x07FFFF00, patternBytes(4)}}
                                    << "the image does not fit the flash (0x07ffff00)";
    // 0xFFFFFFF0 + 32 wraps round to 0x10 in 32 bits, so the check has to refuse the segment
    // without relying on a wrapped end address.
    QTest::newRow("across the top of the address space")
        << QList<ImageSegment>{{0xFFFFFFF0, patternBytes(32)}}
        << "the image does not fit the flash (0xfffffff0)";
}

void TestDfuSession::imageOutsideFlash() {
    QFETCH(QList<ImageSegment>, image);
    QFETCH(QString, error);
    Run run;
    QVERIFY(!run.session.write(image, true));
    QCOMPARE(run.session.lastError(), error);
    // The first row also has a segment that fits, so all segments must be checked before the first
    // request, or the flash would be left half changed.
    QVERIFY(run.boot.device->requests().isEmpty()); // nothing was sent
    QVERIFY(run.reports.isEmpty());
}

void TestDfuSession::failures_data() {
    QTest::addColumn<int>("fault");
    QTest::addColumn<QString>("error");
    // A status without a text of its own is shown as its number.
    QTest::newRow("status above 15") << int(Fault::StatusSixteen) << "bootloader: error 16";
    QTest::newRow("erase refused") << int(Fault::CannotErase) << "bootloader: cannot erase";
    QTest::newRow("unexpected state")
        << int(Fault::UnexpectedState) << "unexpected bootloader state 7";
    QTest::newRow("busy for ever") << int(Fault::StaysBusy) << "the bootloader stays busy";
    QTest::newRow("silent before a block")
        << int(Fault::SilentBeforeData) << "download request failed (The device is not connected.)";
    QTest::newRow("silent before a status")
        << int(Fault::SilentBeforeStatus)
        << "no status from the bootloader (The device is not connected.)";
    // The reason in brackets is added only when the transport has an error to tell. Here the
    // transfer works but brings too few bytes.
    QTest::newRow("short status without a transport error")
        << int(Fault::ShortStatus) << "no status from the bootloader";
    // The message names the very byte that differs, 0x08000901, and not the start of its block at
    // 0x08000800.
    QTest::newRow("bad flash cell") << int(Fault::BadCell) << "verify failed at 0x08000901";
    QTest::newRow("short read-back") << int(Fault::ShortUpload) << "read failed at 0x08000000";
    QTest::newRow("error that does not clear")
        << int(Fault::StuckInError) << "the bootloader does not return to idle";
}

void TestDfuSession::failures() {
    QFETCH(int, fault);
    QFETCH(QString, error);
    Run run;
    SimDfuFaults f;
    switch (Fault(fault)) {
    case Fault::StatusSixteen:
        // The 4096 bytes take two pages, so the first two downloads are erases.
        f.failingDownload = 1;
        f.errorStatus = 16;
        break;
    case Fault::CannotErase:
        f.failingDownload = 0;
        f.errorStatus = 4;
        break;
    case Fault::UnexpectedState:
        f.reportedState = DfuState::Manifest;
        break;
    case Fault::StaysBusy:
        f.staysBusy = true;
        break;
    case Fault::SilentBeforeData:
        f.silentAfterRequests = 5; // a status, two erases and their statuses
        break;
    case Fault::SilentBeforeStatus:
        // The sixth request is the set-address download. It still gets through, and the status
        // request after it is the first to fail.
        f.silentAfterRequests = 6;
        break;
    case Fault::ShortStatus:
        f.shortStatus = true;
        break;
    case Fault::BadCell:
        f.badCell = 0x08000901;
        break;
    case Fault::ShortUpload:
        f.shortUpload = true;
        break;
    case Fault::StuckInError:
        f.stuckInError = true;
        // The device must already be in the error state when the write starts, so that the session
        // tries to clear it and finds that it stays.
        run.boot.device->setState(DfuState::Error, 10);
        break;
    }
    run.boot.device->setFaults(f);
    QVERIFY(!run.session.write({{0x08000000, patternBytes(4096)}}, true));
    QCOMPARE(run.session.lastError(), error);
    // The session gives up after 200 polls. The single entry shows that it sent no further
    // download to the busy device.
    if (Fault(fault) == Fault::StaysBusy)
        QCOMPARE(pollsPerDownload(run.boot.device->requests()), QList<int>{200});
    // Five rounds of reading and clearing the status, then the session gives up. No download may
    // go to a device that is not idle.
    if (Fault(fault) == Fault::StuckInError) {
        QCOMPARE(run.boot.count(DfuRequest::GetStatus), 5);
        QCOMPARE(run.boot.count(DfuRequest::ClearStatus), 5);
        QCOMPARE(run.boot.count(DfuRequest::Download), 0);
    }
}

void TestDfuSession::stateRecovery_data() {
    QTest::addColumn<int>("state");
    QTest::addColumn<QStringList>("requests");
    // The texts read direction, request, value and length. Request 3 gets the status, 4 clears it
    // and 6 aborts.
    const QString status = QStringLiteral("in 3 0 6");
    QTest::newRow("idle") << int(DfuState::Idle) << QStringList{status};
    QTest::newRow("error: clear status")
        << int(DfuState::Error) << QStringList{status, "out 4 0 0", status};
    QTest::newRow("download idle: abort")
        << int(DfuState::DownloadIdle) << QStringList{status, "out 6 0 0", status};
    QTest::newRow("upload idle: abort")
        << int(DfuState::UploadIdle) << QStringList{status, "out 6 0 0", status};
}

void TestDfuSession::stateRecovery() {
    QFETCH(int, state);
    QFETCH(QStringList, requests);
    Run run;
    run.boot.device->setState(DfuState(state), state == int(DfuState::Error) ? 3 : 0);
    // Filled beforehand to show that a read of no bytes empties the buffer.
    QByteArray out("old");
    // A read of length 0 still brings the device to idle but uploads nothing, so the log holds the
    // recovery alone.
    QVERIFY(run.session.read(0x08000000, 0, out));
    QVERIFY(out.isEmpty());
    QCOMPARE(run.boot.requestTexts(), requests);
    QVERIFY(run.reports.isEmpty());
}

void TestDfuSession::readWholeFlash() {
    Run run;
    const QByteArray content = patternBytes(131072, 3);
    run.boot.device->setFlash(0x08000000, content);
    QByteArray out;
    QVERIFY2(run.session.readAll(out), qPrintable(run.session.lastError()));
    QCOMPARE(out, content);
    // One report per block of 2048 bytes, 131072 / 2048 = 64, rounded down: 100 / 64 gives 1 for
    // the first and 3200 / 64 gives 50 for the 32nd.
    QCOMPARE(run.reports.size(), 64);
    QCOMPARE(run.reports.first(), Report(1, QStringLiteral("Reading")));
    QCOMPARE(run.reports[31], Report(50, QStringLiteral("Reading")));
    QCOMPARE(run.reports.last(), Report(100, QStringLiteral("Reading")));
    // Each block is read as block 2 after its own set-address command. Block 2 is the one that
    // starts exactly at the address set.
    QCOMPARE(run.boot.count(DfuRequest::Upload, 2), 64);
    QCOMPARE(run.boot.commands(DfuseCommand::SetAddress), 64);
}

void TestDfuSession::leave_data() {
    QTest::addColumn<bool>("refuses");
    QTest::newRow("answers") << false;
    QTest::newRow("fails the leave requests") << true;
}

void TestDfuSession::leave() {
    QFETCH(bool, refuses);
    SimBootloader boot;
    SimDfuFaults f;
    f.refusesLeave = refuses;
    boot.device->setFaults(f);
    DfuSession session(boot.transport.get(), DfuProgress());
    // Leaving succeeds in both rows: a device that starts its program may no longer answer, so a
    // failed request at this point is not an error.
    QVERIFY(session.leave(0x08000000));
    // The session sets the start address, then sends an empty download, and the status request
    // after that makes the device leave. Without this last request it would stay in the
    // bootloader.
    QCOMPARE(boot.requestTexts(), QStringList({"in 3 0 6", "out 1 0 5 2100000008", "in 3 0 6",
                                               "out 1 2 0", "in 3 0 6"}));
    QVERIFY(!boot.device->inDfuMode());
}

// The wait the device asks for is kept within 1 to 1000 ms, so zero or a negative value cannot
// make a loop without pause and a huge one cannot stall the update.
void TestDfuSession::pollDelay_data() {
    QTest::addColumn<int>("timeout");
    QTest::addColumn<int>("delay");
    QTest::newRow("0") << 0 << 1;
    QTest::newRow("negative") << -5 << 1;
    QTest::newRow("1") << 1 << 1;
    QTest::newRow("as asked") << 250 << 250;
    QTest::newRow("1000") << 1000 << 1000;
    QTest::newRow("5000") << 5000 << 1000;
}

void TestDfuSession::pollDelay() {
    QFETCH(int, timeout);
    QFETCH(int, delay);
    QCOMPARE(DfuSession::pollDelayMs(timeout), delay);
}

void TestDfuSession::fewestRequests_data() {
    QTest::addColumn<int>("bytes");
    QTest::addColumn<int>("busyMs");
    QTest::newRow("8 KiB, busy downloads") << 8192 << 2;
    // 262144 bytes are 128 pages of 2048, the whole flash of this device.
    QTest::newRow("256 KiB, busy downloads") << 262144 << 1;
    QTest::newRow("256 KiB, never busy") << 262144 << 0;
}

// One erase per page, one download per block, and for every download exactly the polls the
// device asks for: one while it is busy, one that finds it done.
void TestDfuSession::fewestRequests() {
    QFETCH(int, bytes);
    QFETCH(int, busyMs);
    SimBootloader boot(QStringLiteral("@Internal Flash  /0x08000000/128*002Kg"));
    boot.device->setTiming({busyMs, busyMs, busyMs});
    DfuSession session(boot.transport.get(), DfuProgress());
    const QByteArray image = patternBytes(bytes);
    QVERIFY2(session.write({{0x08000000, image}}, true), qPrintable(session.lastError()));
    QCOMPARE(boot.device->flash().left(bytes), image);
    const int blocks = bytes / 2048;
    QCOMPARE(boot.commands(DfuseCommand::Erase), blocks); // pages of 2048 bytes
    QCOMPARE(boot.count(DfuRequest::Download, 2), blocks);
    QCOMPARE(boot.count(DfuRequest::Upload, 2), blocks);
    const QList<int> polls = pollsPerDownload(boot.device->requests());
    // For 8 KiB these are 4 blocks and so 16 downloads.
    QCOMPARE(polls.size(), blocks * 4); // erase, set address, block; set address to read back
    // Every entry must have the expected value, since the number of matches has to equal the size
    // of the list. One poll too many anywhere fails the test.
    QCOMPARE(polls.count(busyMs > 0 ? 2 : 1), polls.size());
}

// Two backups of a 1 MiB flash take more requests than the simulated device keeps: it keeps
// the newest, so a later request is still found at the end.
void TestDfuSession::requestLogKeepsTheNewest() {
    SimBootloader boot(QStringLiteral("@Internal Flash  /0x08000000/512*002Kg"));
    DfuSession session(boot.transport.get(), DfuProgress());
    QByteArray out;
    QVERIFY(session.readAll(out));
    QVERIFY(session.readAll(out));
    QVERIFY(session.leave(0x08000000));
    const QStringList texts = boot.requestTexts();
    // Exactly the limit, so the log was full and the oldest requests were dropped.
    QCOMPARE(texts.size(), SimDfuDevice::kRequestLogEntries);
    // The five requests of leave() in their order, which proves that the end of the log is the
    // newest part.
    QCOMPARE(texts.mid(texts.size() - 5), QStringList({"in 3 0 6", "out 1 0 5 2100000008",
                                                       "in 3 0 6", "out 1 2 0", "in 3 0 6"}));
}

// The tests need no window system. The generated file is included below because the class with
// Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(TestDfuSession)
#include "test_dfu_session.moc"
