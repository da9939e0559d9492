#pragma once

#include <QString>

// USB DFU 1.1 requests and states, and the DfuSe commands carried in a download.

enum class DfuRequest : quint8 {
    Detach = 0,
    Download = 1,
    Upload = 2,
    GetStatus = 3,
    ClearStatus = 4,
    GetState = 5,
    Abort = 6,
};

enum class DfuState : int {
    AppIdle = 0,
    AppDetach = 1,
    Idle = 2,
    DownloadSync = 3,
    DownloadBusy = 4,
    DownloadIdle = 5,
    ManifestSync = 6,
    Manifest = 7,
    ManifestWaitReset = 8,
    UploadIdle = 9,
    Error = 10,
};

enum class DfuseCommand : quint8 {
    GetCommands = 0x00,
    SetAddress = 0x21,
    Erase = 0x41,
    ReadUnprotect = 0x92,
};

// wValue of a DfuSe download or upload: 0 carries a command, 2 and up a block at the pointer.
enum class DfuBlock : quint16 {
    Command = 0,
    Data = 2,
};

// The USB ids of a device in DFU mode.
constexpr quint16 kDfuVendorId = 0x0483;
constexpr quint16 kDfuProductId = 0xDF11;

constexpr int kDfuBlockSize = 2048;
constexpr int kDfuStatusSize = 6;

// The decoded answer of a GETSTATUS request.
struct DfuStatus {
    int status = 0;      // bStatus
    int pollTimeout = 0; // bwPollTimeout, ms
    DfuState state = DfuState::AppIdle;
};

// The text of a bStatus: DFU 1.1's sixteen codes, "error %1" beyond.
QString dfuStatusText(int status);

// The GETSTATUS answer a device sends.
QByteArray dfuStatusBytes(const DfuStatus& status);
