#pragma once

#include <QList>
#include <QString>

// count pages of pageSize bytes each.
struct FlashRegion {
    qint32 count = 0;
    qint32 pageSize = 0;
};

// A device's flash: regions of equal pages, the first at base, each where the previous ends.
struct FlashLayout {
    static constexpr quint32 kDefaultBase = 0x08000000;

    quint32 base = kDefaultBase;
    QList<FlashRegion> regions;

    // Reads the DfuSe memory description ("@Internal Flash /0x08000000/04*016Kg,01*064Kg").
    // Counts and sizes are read in 64 bits; a piece with count or size 0, or one that would run
    // past the 32-bit address space, is skipped. ok is false when no region was found.
    static FlashLayout parse(const QString& text, bool* ok);
    // 64 pages of 2048 bytes at base: the layout of a device that names none.
    static FlashLayout fallback(quint32 base);

    quint32 pageSizeAt(quint64 address) const; // 0 outside every region
    quint64 pageStart(quint64 address) const;  // the address itself outside every region
    qint64 totalSize() const;

private:
    const FlashRegion* regionAt(quint64 address, quint64& regionStart) const;
};
