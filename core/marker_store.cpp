#include "core/marker_store.h"

#include <QStringList>
#include <QStringTokenizer>

#include <cmath>
#include <iterator>
#include <optional>

void MarkerStore::add(double hz) {
    markers.append({hz, false});
    selected = int(markers.size()) - 1;
}

void MarkerStore::clear() {
    markers.clear();
    selected = -1;
}

void MarkerStore::remove(int i) {
    if (i < 0 || i >= markers.size())
        return;
    markers.removeAt(i);
    if (selected == i)
        selected = -1;
    else if (selected > i)
        --selected;
}

void MarkerStore::select(int i) {
    selected = (i >= 0 && i < markers.size()) ? i : -1;
}

void MarkerStore::setFrequency(int i, double hz) {
    if (i >= 0 && i < markers.size())
        markers[i].hz = hz;
}

void MarkerStore::setDelta(int i, bool delta) {
    if (i >= 0 && i < markers.size())
        markers[i].delta = delta;
}

QString MarkerStore::toString() const {
    QStringList parts;
    for (const Marker& m : markers) {
        const QString number = QString::number(m.hz, 'f', 0);
        parts.append(m.delta ? QStringLiteral("D:") + number : number);
    }
    return parts.join(QLatin1Char(';'));
}

bool MarkerStore::fromString(const QString& text) {
    clear();
    // Read lazily: a huge list is not split up beyond the markers taken.
    for (const QStringView part : QStringTokenizer(text, u';', Qt::SkipEmptyParts)) {
        const bool delta = part.startsWith(u"D:");
        bool ok = false;
        const double hz = (delta ? part.mid(2) : part).toDouble(&ok);
        // Text from the settings file: "nan" and "inf" convert but are no frequency.
        if (!ok || !std::isfinite(hz))
            continue;
        if (markers.size() >= kMaxMarkers)
            return false;
        markers.append({hz, delta});
    }
    return true;
}

int MarkerStore::referenceIndex() const {
    for (int i = 0; i < markers.size(); ++i)
        if (!markers[i].delta)
            return i;
    return -1;
}

namespace {

// Name-less readout of one marker frequency on a trace.
void readOn(const Trace& trace, MarkerRow& row) {
    if (trace.levels.isEmpty() || !(row.hz >= trace.startHz && row.hz <= trace.stopHz))
        return;
    const int k = trace.nearestIndex(row.hz);
    row.hz = trace.frequencyAt(k);
    if (k >= 0 && k < trace.levels.size())
        row.level = trace.levels[k];
}

// The reference marker read on trace; none when every marker is a delta marker.
std::optional<MarkerRow> readReference(const MarkerStore& store, const Trace& trace) {
    const int ref = store.referenceIndex();
    if (ref < 0)
        return std::nullopt;
    MarkerRow reference;
    reference.hz = store.markers[ref].hz;
    readOn(trace, reference);
    return reference;
}

// "7" or "D7", written into text; the name's characters end where text ends.
using NameText = char16_t[12];
QStringView writeName(int number, bool delta, NameText& text) {
    char16_t* const end = text + std::size(text);
    char16_t* first = end;
    do {
        *--first = char16_t(u'0' + number % 10);
        number /= 10;
    } while (number > 0);
    if (delta)
        *--first = u'D';
    return QStringView(first, end - first);
}

// Row of marker m, the i-th, against the reference read on the same trace. The name is taken
// from earlier, the same place's row of an earlier frame, where that bears it.
MarkerRow rowOf(const Marker& m, int i, const Trace& trace,
                const std::optional<MarkerRow>& reference, const MarkerRow* earlier) {
    MarkerRow row;
    NameText text;
    const QStringView name = writeName(i + 1, m.delta, text);
    row.name = earlier && earlier->name == name ? earlier->name : name.toString();
    row.hz = m.hz;
    readOn(trace, row);
    if (m.delta && reference) {
        row.deltaHz = row.hz - reference->hz;
        row.deltaLevel = row.level - reference->level;
    }
    return row;
}

} // namespace

MarkerRow MarkerStore::readout(int i, const Trace& trace) const {
    if (i < 0 || i >= markers.size())
        return MarkerRow();
    const Marker& m = markers[i];
    return rowOf(m, i, trace, m.delta ? readReference(*this, trace) : std::nullopt, nullptr);
}

QList<MarkerRow> MarkerStore::readouts(const Trace& trace, const QList<MarkerRow>& earlier) const {
    const std::optional<MarkerRow> reference = readReference(*this, trace);
    QList<MarkerRow> rows;
    rows.reserve(markers.size());
    for (int i = 0; i < markers.size(); ++i)
        rows.append(
            rowOf(markers[i], i, trace, reference, i < earlier.size() ? &earlier[i] : nullptr));
    return rows;
}
