#pragma once

#include "firmware/dfu_protocol.h"
#include "firmware/flash_layout.h"

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QString>

#include <chrono>
#include <optional>

// One control request as the simulated device received it.
struct SimDfuRequest {
    quint8 requestType = 0;
    quint8 request = 0;
    quint16 value = 0;
    quint16 index = 0;
    quint16 length = 0;
    QByteArray data;   // the data out
    QByteArray answer; // the data in
};

// Busy times the device announces in bwPollTimeout, per kind of download.
struct SimDfuTiming {
    int eraseMs = 0;
    int programMs = 0;
    int commandMs = 0; // set address pointer
};

// Ways the device misbehaves; all off by default.
struct SimDfuFaults {
    int silentAfterRequests = -1; // requests answered before it stops answering
    int failingDownload = -1;     // this download (from 0) ends in dfuERROR with errorStatus
    int errorStatus = 3;
    bool staysBusy = false;                // every download stays in dfuDNBUSY
    std::optional<DfuState> reportedState; // the status after a download reports this state
    std::optional<quint32> badCell;        // programming puts the inverse of the byte here
    bool shortStatus = false;              // GETSTATUS answers 5 bytes
    bool shortUpload = false;              // UPLOAD answers one byte less
    bool stuckInError = false;             // CLRSTATUS does not clear dfuERROR
    bool refusesLeave = false;             // the leave download and its status fail
};

// A DfuSe bootloader: the DFU 1.1 state machine with set-address, erase and block transfers
// over a flash with erase and program rules. Thread-safe: requests come from the firmware
// worker while the device list is read in the GUI thread.
class SimDfuDevice {
public:
    enum class Reply { Done, Stalled, Gone };

    // The flash follows the layout the interface string names (64 pages of 2048 bytes when it
    // names none); the flash starts erased.
    explicit SimDfuDevice(const QString& interfaceText);

    Reply controlOut(quint8 request, quint16 value, quint16 index, const QByteArray& data);
    Reply controlIn(quint8 request, quint16 value, quint16 index, int length, QByteArray& out);
    // Device, configuration and string descriptors; empty for an unknown one.
    QByteArray descriptor(quint8 type, quint8 index, quint16 language) const;

    // In DFU mode until a leave starts the firmware; "reset dfu" brings it back.
    bool inDfuMode() const;
    void restartInDfuMode();

    // What the interface string says, without changing the flash ("" gives no string).
    void setInterfaceText(const QString& text);
    void setTiming(const SimDfuTiming& timing);
    void setFaults(const SimDfuFaults& faults);
    void setState(DfuState state, int status);

    QByteArray flash() const;
    void setFlash(quint32 address, const QByteArray& bytes);
    const FlashLayout& memory() const { return layout; } // fixed at construction
    // The most recent requests, oldest first; a long write drops the oldest beyond this many.
    static constexpr qsizetype kRequestLogEntries = 4096;
    QList<SimDfuRequest> requests() const;
    void clearRequests();
    qint64 announcedPollMs() const; // sum of every bwPollTimeout announced
    quint32 addressPointer() const;

private:
    enum class Pending { None, SetAddress, Erase, MassErase, Program };

    Reply answerIn(quint8 request, quint16 value, quint16 index, int length, QByteArray& out);
    Reply stall();
    void note(const SimDfuRequest& request);
    Reply download(quint16 value, const QByteArray& data);
    Reply upload(quint16 value, int length, QByteArray& out);
    DfuStatus status();
    void finishPending();
    bool inFlash(quint64 address, quint64 length) const;

    mutable QMutex mutex;
    const FlashLayout layout;
    QString interfaceText;
    QByteArray memoryBytes;
    SimDfuTiming timing;
    SimDfuFaults faults;
    DfuState state = DfuState::Idle;
    int statusCode = 0;
    bool dfuMode = true;
    quint32 pointer = 0;
    Pending pending = Pending::None;
    quint64 pendingAddress = 0;
    QByteArray pendingData;
    int downloads = 0;
    int answered = 0;
    bool reportedStateUsed = false;
    std::chrono::steady_clock::time_point busyUntil;
    qint64 pollSum = 0;
    QList<SimDfuRequest> log;
};
