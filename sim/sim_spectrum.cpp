/*
 * Works out what this instance's input sees and streams it as a scan. startScan stores the range
 * and starts scanTimer; each scanTick sends the points that are due, with values from rawSample,
 * which adds noise to levelAt. Input is held while scanning is set, so endScan clears it before
 * calling processInput. levelAt reads the generator settings of other live instances at the moment
 * of the call, so a change there can show up in the middle of a scan.
 */
#include "sim/sim_transport.h"
#include "sim/sim_words.h"

#include <algorithm>
#include <cmath>

using simwords::word;

namespace {

struct Carrier {
    double hz;
    double dbm;
};

// Test signals seen by an instance that no other instance feeds.
const Carrier kFixedCarriers[] = {
    {100e6, -30}, {250e6, -50}, {433.92e6, -40}, {868e6, -45}, {2.4e9, -35}, {5.8e9, -55},
};

const int kChunkPoints = 20;
const double kLowPassCornerHz = 150e6;
const double kMixerLossDb = 7;
// At x = 1, half a bandwidth from the carrier, the level is 3.01 dB down, so rbwHz is the 3 dB
// width.
const double kShapeDbPerX2 = 3.01;
const double kShapeCutoff = 40;
const double kSmallestRbwHz = 100;
const double kBasicTopHz = 960e6;

} // namespace

double SimTransport::zeroLevel() const {
    return model == 1 ? 174 : 128;
}

double SimTransport::floorReferenceDb() const {
    return std::max(attenDb, 0) - (model == 1 ? 105.0 : 100.0);
}

double SimTransport::levelAt(double frequencyHz, double rbwHz) const {
    QList<Carrier> carriers;
    if (wiring == NotWired) {
        for (const Carrier& c : kFixedCarriers)
            carriers.append(c);
    } else {
        for (const SimTransport* other : instances) {
            if (other == this || !other->outputMode || !other->rfOn)
                continue;
            const double g = (1 + other->ppb * 1e-9) * double(other->startHz);
            const double level = other->levelDbm;
            if (wiring == Through) {
                carriers.append({g, level});
            } else if (wiring == LowPass) {
                // The loss is 3.01 dB at 150 MHz and about 30.1 dB at 300 MHz, where the ratio 2
                // gives 1024 + 1.
                carriers.append(
                    {g, level - 10 * std::log10(std::pow(g / kLowPassCornerHz, 10) + 1)});
            } else if (wiring == Mixer) {
                // The mixer gives difference and sum: 100 MHz with a 1 GHz oscillator shows at 900
                // and 1100 MHz.
                carriers.append({std::fabs(g - mixerLoHz), level - kMixerLossDb});
                carriers.append({g + mixerLoHz, level - kMixerLossDb});
            }
        }
    }

    // Levels add as powers, and starting from the floor keeps the sum above zero for the
    // logarithm.
    double sumMw = std::pow(10.0, floorReferenceDb() / 10);
    const double halfBandwidth = std::max(rbwHz, kSmallestRbwHz) / 2;
    for (const Carrier& c : carriers) {
        if (model == 0 && c.hz > kBasicTopHz)
            continue;
        const double x = (frequencyHz - c.hz) / halfBandwidth;
        if (std::fabs(x) < kShapeCutoff)
            sumMw += std::pow(10.0, (c.dbm - kShapeDbPerX2 * x * x) / 10);
    }
    return 10 * std::log10(sumMw);
}

qint16 SimTransport::rawSample(int index, double frequencyHz, double rbwHz) const {
    const double level = levelAt(frequencyHz, rbwHz);
    // Noise is full at the floor and shrinks to 3 % from 38.8 dB above it.
    const double u = std::clamp(1 - (level - floorReferenceDb()) / 40, 0.03, 1.0);
    // Hashing sweep and index makes the noise repeatable for the same sweep and point.
    const quint32 h = ((quint32(sweepCount) * 40503u) ^ (quint32(index) * 0x9E3779B1u)) >> 8;
    const double noise = (double(h % 3000) / 1000 - 1.5) * u;
    // Without noise or external gain, -30 dBm on model 1 becomes (-30 + 174) * 32 = 4608.
    double scaled = (level + noise - extGainDb + zeroLevel()) * 32;
    // Out-of-range settings must not reach the integer conversion.
    if (!std::isfinite(scaled))
        scaled = scaled > 0 ? 1e15 : -1e15;
    scaled = std::clamp(scaled, -1e15, 1e15);
    return qint16(quint16(quint64(std::llround(scaled)) & 0xFFFF));
}

bool SimTransport::startScan(const Words& words) {
    if (words.size() < 3)
        return false;
    const qint64 start = simwords::integer64(word(words, 1));
    const qint64 stop = simwords::integer64(word(words, 2));
    const int count = word(words, 3).isEmpty() ? points : simwords::integer(word(words, 3));
    if (stop < start || count <= 0)
        return false;
    scanStartHz = start;
    scanStopHz = stop;
    scanPoints = count;
    scanSent = 0;
    scanning = true;
    scanClock.restart();
    scanTimer.start();
    return true;
}

void SimTransport::endScan(const QByteArray& tail) {
    scanning = false;
    scanTimer.stop();
    reply(tail);
    processInput();
}

// Sends every point that is due by elapsed time, in chunks of at most 20 points.
void SimTransport::scanTick() {
    if (!scanning)
        return;
    const qint64 elapsedMs = scanClock.elapsed();
    if (elapsedMs >= abortAfterMs && input.startsWith("abort\r")) {
        input.remove(0, 6);
        // With slow pacing no chunk may have gone out yet; open the block so it stays framed.
        endScan(scanSent == 0 ? "{abort\r\nch> }" : "abort\r\nch> }");
        return;
    }

    // The first point is due at once. At 20000 points per second, 2 ms make 41 due, so two chunks
    // go out and one point waits.
    const double dueByTime = 1 + std::floor(double(elapsedMs) * pointsPerSecond / 1000);
    const int due = dueByTime >= scanPoints ? scanPoints : int(dueByTime);
    const double span = double(scanStopHz) - double(scanStartHz);
    const double step = span / scanPoints;
    double rbwHz = rbwKhz * 1000;
    if (rbwKhz <= 0) {
        // A single point with no span has no step to go by and gets 450 kHz; several points with
        // no span get the 1000 Hz minimum.
        const double effectiveStep = (scanPoints == 1 && span == 0) ? 300000.0 : step;
        rbwHz = std::max(1.5 * effectiveStep, 1000.0);
    }

    // Only the last chunk may be short: 450 points make 22 chunks of 20 and one of 10.
    while (scanSent + kChunkPoints <= due || (scanSent < due && due == scanPoints)) {
        QByteArray chunk;
        if (scanSent == 0)
            chunk.append('{');
        for (int i = 0; i < kChunkPoints && scanSent < due; ++i, ++scanSent) {
            const qint16 raw = rawSample(scanSent, double(scanStartHz) + scanSent * step, rbwHz);
            chunk.append('x');
            chunk.append(char(quint16(raw) & 0xFF));
            chunk.append(char(quint16(raw) >> 8));
        }
        reply(chunk);
    }

    if (scanSent >= scanPoints) {
        ++sweepCount;
        // endScan can run held commands, so the scan's fields are not touched after it.
        endScan("}ch> ");
    }
}
