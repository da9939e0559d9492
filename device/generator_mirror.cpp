/*
 * Empties entries in the record of what a device holds: all but one when the record starts afresh,
 * or the one that a command text sets. The first two words of the text choose the entry, and its
 * value is not read.
 */
#include "device/generator_mirror.h"

#include <QList>

GeneratorMirror GeneratorMirror::fresh(const GeneratorMirror& previous) {
    GeneratorMirror m;
    m.ctcss = previous.ctcss;
    return m;
}

void updateGeneratorMirror(const QByteArray& text, GeneratorMirror& mirror) {
    // value() gives an empty word past the end of the list, so a bare "sweep" is handled too and
    // clears the frequency.
    const QList<QByteArray> words = text.split(' ');
    const QByteArray w0 = words.value(0);
    const QByteArray w1 = words.value(1);
    if (w0 == "mode") {
        mirror.outputPath.reset();
    } else if (w0 == "output") {
        if (w1 == "on" || w1 == "off")
            mirror.rfOn.reset();
        else
            mirror.mixer.reset();
    } else if (w0 == "ext_gain") {
        mirror.extGainDb.reset();
    } else if (w0 == "level") {
        mirror.levelDbm.reset();
    } else if (w0 == "levelchange") {
        mirror.levelChangeDb.reset();
    } else if (w0 == "sweeptime") {
        mirror.sweepS.reset();
    } else if (w0 == "sweep") {
        // Centre and span share one entry, so a lost "sweep span" forgets the centre as well and
        // both count as unknown.
        if (w1 == "go" || w1 == "abort")
            mirror.sweepRunning.reset();
        else
            mirror.frequency.reset();
    } else if (w0 == "modulation") {
        // A second word that is none of the keywords below is taken as a modulation name;
        // "trigger" is left out because it sets nothing.
        if (w1 == "freq")
            mirror.modHz.reset();
        else if (w1 == "depth")
            mirror.amDepth.reset();
        else if (w1 == "deviation")
            mirror.fmDevHz.reset();
        else if (w1 == "period")
            mirror.burstPeriodS.reset();
        else if (w1 == "ontime")
            mirror.burstOnS.reset();
        else if (w1 == "count")
            mirror.burstCount.reset();
        else if (w1 == "ctcss")
            mirror.ctcss.reset();
        else if (w1 != "trigger")
            mirror.modulation.reset();
    }
}
