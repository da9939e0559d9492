/*
 * Shows a double as a row of digits and edits it by stepping one digit or by typing. The value is
 * kept in its own units; dividing by scale gives display units, and displayInteger turns that into
 * a whole number of the last decimal place, on which drawing and stepping work. layoutCells is the
 * one source of geometry, shared by painting and hit testing. User changes from steps, the entry
 * and setText all end in store, which clamps and emits valueEdited, while setValue only shows what
 * it is given. Digit indexes count from the right, 0 being the last decimal.
 */
#include "panels/digit_edit.h"

#include "core/quantity_text.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

const QChar kMinusSign(0x2212);

// The display integer must stay below this so that every digit weight and every
// step fits a signed 64-bit integer (18 digit positions).
constexpr double kDisplayLimit = 1e18;
constexpr int kMaxPositions = 18;

// Exact for k up to 18; 10^19 would no longer fit, which is why stepDigit bounds k.
qint64 powerOfTen(int k) {
    qint64 p = 1;
    for (int i = 0; i < k; ++i)
        p *= 10;
    return p;
}

// What the entry starts with when it opens on the shown value: empty for an unknown one.
QString entryStartText(const QString& shown) {
    return shown == QLatin1String("?") ? QString() : shown;
}

} // namespace

DigitEdit::DigitEdit(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    entry = new QLineEdit(this);
    entry->setObjectName(QStringLiteral("entry"));
    entry->setAlignment(Qt::AlignCenter);
    entry->hide();
    entry->installEventFilter(this);
}

void DigitEdit::setFormat(int decimals_, const QString& unit_, bool groupDecimals_,
                          bool showLeadingZeros_, double scale_) {
    // At most 17 decimals, which leaves room for one integer digit.
    decimals = std::clamp(decimals_, 0, kMaxPositions - 1);
    unit = unit_;
    groupDecimals = groupDecimals_;
    showLeadingZeros = showLeadingZeros_;
    scale = scale_;
    // Selects the units digit: with two decimals, index 2 is the 3 in 123.45.
    selectedDigit = decimals;
    update();
}

void DigitEdit::setParser(Parser parser_) {
    parser = std::move(parser_);
}

void DigitEdit::setRange(double minimum_, double maximum_) {
    minimum = minimum_;
    maximum = maximum_;
    // A narrower range may have fewer positions, so the selection is moved onto the leftmost one
    // left.
    selectedDigit = std::min(selectedDigit, positionCount() - 1);
    update();
}

void DigitEdit::setUnknown(bool unknown_) {
    unknown = unknown_;
    update();
}

void DigitEdit::setValue(double value_) {
    // Neither clamps nor emits, and leaves the unknown state alone: a "?" stays until
    // setUnknown(false) or a user edit.
    value = value_;
    update();
}

bool DigitEdit::setText(const QString& typed) {
    // Goes the same way as typed input, so the result is clamped and valueEdited is emitted. Text
    // that cannot be parsed changes nothing.
    const std::optional<double> v = parse(typed);
    if (!v)
        return false;
    store(*v);
    return true;
}

QString DigitEdit::text() const {
    if (unknown || !displayInteger())
        return QStringLiteral("?");
    return QString::number(value / scale, 'f', decimals);
}

bool DigitEdit::isEditing() const {
    // isHidden reflects the entry's own hide and show, so the answer does not depend on whether
    // the parent window is visible.
    return !entry->isHidden();
}

QSize DigitEdit::sizeHint() const {
    return QSize(420, 90);
}

QSize DigitEdit::minimumSizeHint() const {
    return QSize(200, 44);
}

// The value in units of 10^-decimals display units; empty when it is not finite or too
// large to be shown and stepped exactly.
std::optional<qint64> DigitEdit::displayInteger() const {
    // For example, 2450000000 with scale 1e6 and three decimals gives 2450000, drawn as 2450.000.
    const double x = value / scale * std::pow(10.0, decimals);
    if (!std::isfinite(x) || std::fabs(x) >= kDisplayLimit)
        return std::nullopt;
    return std::llround(x);
}

// Sizes the row for the larger of both bounds and the current value, so the digits keep their
// places while the value moves within the range. Bounds of 0 and 6000 at scale 1 with one decimal
// give four integer digits and five positions.
int DigitEdit::positionCount() const {
    double largest = 0;
    for (double v : {minimum, maximum, value}) {
        if (std::isfinite(v))
            largest = std::max(largest, std::fabs(v));
    }
    double ratio = largest / scale;
    // Keeps one integer digit for values below one and keeps zero or a non-finite ratio out of
    // log10.
    if (!std::isfinite(ratio) || ratio < 1)
        ratio = 1;
    const int integerDigits = std::clamp(int(std::floor(std::log10(ratio))) + 1, 1,
                                         std::max(1, kMaxPositions - decimals));
    return integerDigits + decimals;
}

// Builds the row in three steps: the cells with their texts, their widths at a reference size,
// then one factor that fits the row into the widget. The first cell is always the sign cell, even
// when it is empty.
QList<DigitCell> DigitEdit::layoutCells(QFont* paintFont) const {
    // A value that cannot be shown is laid out as zero, which still gives the "?" an area to be
    // drawn in.
    const qint64 n = displayInteger().value_or(0);
    QString digits = QString::number(n < 0 ? -n : n);
    const int positions = positionCount();
    if (digits.size() < positions)
        digits.prepend(QString(positions - digits.size(), QLatin1Char('0')));
    const int length = digits.size();
    const int integerShown = length - decimals;
    int zeros = 0; // the units digit never counts as a leading zero
    // With one decimal and five positions, 7.5 becomes "00075": four integer digits, of which the
    // first three count as leading zeros.
    while (zeros < integerShown - 1 && digits[zeros] == QLatin1Char('0'))
        ++zeros;

    QList<DigitCell> cells;
    DigitCell sign;
    if (n < 0 && showLeadingZeros)
        sign.text = kMinusSign;
    cells.append(sign);
    for (int j = 0; j < length; ++j) {
        // The point goes before the first decimal, and a gap before every third decimal after it,
        // as in 0.123 456. Integer digits are not grouped.
        if (j == integerShown && decimals > 0) {
            DigitCell point;
            point.text = QStringLiteral(".");
            cells.append(point);
        } else if (groupDecimals && j > integerShown && (j - integerShown) % 3 == 0) {
            DigitCell group;
            group.text = QStringLiteral(" ");
            cells.append(group);
        }
        DigitCell cell;
        cell.text = digits[j];
        cell.digit = length - 1 - j;
        cell.dim = j < zeros && showLeadingZeros;
        cell.hidden = j < zeros && !showLeadingZeros;
        cells.append(cell);
    }
    if (n < 0 && !showLeadingZeros) {
        // The minus sign takes the last blank leading zero (or the sign cell).
        DigitCell& minusCell = cells[zeros];
        minusCell.text = kMinusSign;
        minusCell.dim = false;
        minusCell.hidden = false;
    }

    // Everything is measured at 100 pixels and scaled afterwards, so no search for a fitting font
    // size is needed.
    QFont reference = font();
    reference.setPixelSize(100);
    const QFontMetricsF metrics(reference);
    double digitWidth = 0;
    // All digits get the width of the widest one, so the row does not shift as they change.
    for (char c = '0'; c <= '9'; ++c)
        digitWidth = std::max(digitWidth, metrics.horizontalAdvance(QLatin1Char(c)));
    QList<double> widths;
    double total = 0;
    for (const DigitCell& cell : cells) {
        double w;
        if (cell.digit >= 0)
            w = digitWidth;
        else if (cell.text == QLatin1String("."))
            w = 1.3 * metrics.horizontalAdvance(QLatin1Char('.'));
        else if (cell.text == QLatin1String(" "))
            w = 0.35 * digitWidth;
        else
            w = 0.75 * digitWidth;
        widths.append(w);
        total += w;
    }
    if (!unit.isEmpty()) {
        QFont unitFont = font();
        // 45 of 100 pixels reserves the room for the unit; paintEvent draws it at the same 0.45
        // ratio, so change both together.
        unitFont.setPixelSize(45);
        total += QFontMetricsF(unitFont).horizontalAdvance(QLatin1Char(' ') + unit);
    }
    if (total <= 0)
        total = 1;
    const double lineHeight = std::max(metrics.height(), 1.0);
    // The tighter of the two limits wins. At 420 by 90 with a total of 700 and a line height of
    // 120, the width allows 0.576 and the height 0.6, so the font becomes 57 pixels.
    const double factor =
        std::max(0.0, std::min(0.96 * width() / total, 0.8 * height() / lineHeight));
    double x = (width() - factor * total) / 2;
    for (int i = 0; i < cells.size(); ++i) {
        const double w = widths[i] * factor;
        // Cells span the full height, so a pointer above or below a digit still hits it.
        cells[i].rect = QRectF(x, 0, w, height());
        x += w;
    }
    if (paintFont) {
        *paintFont = reference;
        paintFont->setPixelSize(std::max(int(100 * factor), 1));
    }
    return cells;
}

int DigitEdit::digitAt(QPointF point) const {
    for (const DigitCell& cell : layoutCells()) {
        // Hidden leading zeros count too, so a blank position can be picked and stepped up.
        if (cell.digit >= 0 && cell.rect.contains(point))
            return cell.digit;
    }
    return -1;
}

void DigitEdit::stepDigit(int k, int delta) {
    if (!isEnabled() || k < 0 || k >= kMaxPositions + 1)
        return;
    // Stepping works on the rounded whole number, so carries need no code of their own: 1.95 with
    // digit 1 stepped up goes from 195 to 205, which is 2.05. Any part finer than the last shown
    // decimal is lost.
    const std::optional<qint64> n = displayInteger();
    if (!n)
        return;
    qint64 step = 0;
    qint64 next = 0;
    const bool overflow = __builtin_mul_overflow(powerOfTen(k), qint64(delta), &step) ||
                          __builtin_add_overflow(*n, step, &next);
    double candidate;
    if (overflow)
        candidate = delta > 0 ? HUGE_VAL : -HUGE_VAL; // ends at the bound below
    else
        candidate = double(next) * (scale / std::pow(10.0, decimals));
    if (candidate > maximum)
        candidate = maximum;
    else if (candidate < minimum)
        candidate = minimum;
    // A step against a bound reports nothing, unless the value was unknown: then even an unchanged
    // number is stored and becomes known.
    if (candidate != value || unknown)
        store(candidate);
}

// Stores a user edit, clamped to the bounds, and reports it.
void DigitEdit::store(double v) {
    if (v > maximum)
        v = maximum;
    else if (v < minimum)
        v = minimum;
    value = v;
    unknown = false;
    update();
    emit valueEdited(value);
}

std::optional<double> DigitEdit::parse(const QString& typed) const {
    std::optional<double> v;
    if (parser) {
        // A custom parser returns the value in its own units; the built-in way reads display
        // units, so 2.5 at scale 1000 becomes 2500.
        v = parser(typed);
    } else {
        v = parseLevel(typed);
        if (v)
            *v *= scale;
    }
    // NaN fails both comparisons in store and would slip past the clamping, so it is rejected
    // here.
    if (v && !std::isfinite(*v))
        return std::nullopt;
    return v;
}

void DigitEdit::openEntry(const QString& initial) {
    if (!isEnabled())
        return;
    // Named after the editor, so the entries of several editors can be told apart.
    entry->setObjectName(objectName() + QStringLiteral("Entry"));
    QFont entryFont = font();
    entryFont.setPixelSize(std::max(int(0.35 * height()), 12));
    entry->setFont(entryFont);
    entry->setGeometry(rect());
    entry->setText(initial);
    entry->show();
    entry->raise();
    entry->setFocus(Qt::OtherFocusReason);
    // Opened on the shown value, the text is selected and typing replaces it; opened by a typed
    // character, the cursor goes behind it so that the next key continues the number.
    if (initial == text())
        entry->selectAll();
    else
        entry->end(false);
    update();
}

void DigitEdit::closeEntry(bool commit) {
    if (entry->isHidden())
        return;
    const QString typed = entry->text();
    entry->hide(); // hiding moves the focus away; the nested cancel sees a hidden entry
    setFocus(Qt::OtherFocusReason);
    if (commit) {
        // Text that does not parse is dropped and the old value stays.
        if (const std::optional<double> v = parse(typed))
            store(*v);
    }
    update();
}

bool DigitEdit::eventFilter(QObject* watched, QEvent* event) {
    if (watched != entry)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            // Claiming Escape here makes it arrive as a key press for the entry instead of
            // triggering a shortcut elsewhere in the window.
            event->accept();
            return true;
        }
        break;
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Escape) {
            closeEntry(false);
            return true;
        }
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            closeEntry(true);
            return true;
        }
        break;
    }
    case QEvent::FocusOut:
        // Losing the focus discards the typed text; only Return or Enter commits it. The event
        // still goes on to the line edit.
        closeEntry(false);
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void DigitEdit::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        openEntry(entryStartText(text()));
        return;
    case Qt::Key_Left:
        // Left raises the index, because digits count from the right.
        selectedDigit = std::min(selectedDigit + 1, positionCount() - 1);
        update();
        return;
    case Qt::Key_Right:
        selectedDigit = std::max(selectedDigit - 1, 0);
        update();
        return;
    case Qt::Key_Up:
        stepDigit(selectedDigit, 1);
        return;
    case Qt::Key_Down:
        stepDigit(selectedDigit, -1);
        return;
    default:
        break;
    }
    const QString typed = event->text();
    if (!typed.isEmpty()) {
        const QChar first = typed.front();
        if ((first >= QLatin1Char('0') && first <= QLatin1Char('9')) ||
            QStringLiteral("-+.,").contains(first)) {
            // The key that opens the entry is passed along as its first character.
            openEntry(typed);
            return;
        }
    }
    QWidget::keyPressEvent(event); // ignored here, so it reaches the parent
}

void DigitEdit::mousePressEvent(QMouseEvent* event) {
    setFocus(Qt::MouseFocusReason);
    const int digit = digitAt(event->position());
    // A click beside the digits only takes the focus and keeps the selection.
    if (digit >= 0)
        selectedDigit = digit;
    update();
}

void DigitEdit::mouseMoveEvent(QMouseEvent* event) {
    const int digit = digitAt(event->position());
    if (digit != hoverDigit) {
        hoverDigit = digit;
        update();
    }
}

void DigitEdit::mouseDoubleClickEvent(QMouseEvent*) {
    openEntry(entryStartText(text()));
}

void DigitEdit::wheelEvent(QWheelEvent* event) {
    event->accept();
    // One notch is 120 units. Smaller movements are carried over: two events of 60 give 0.5 and
    // then 1.0, which makes one step. Truncation treats both directions alike.
    const double notches = event->angleDelta().y() / 120.0 + wheelCarry;
    const double whole = std::trunc(notches);
    wheelCarry = notches - whole;
    if (whole != 0) {
        const int digit = digitAt(event->position());
        stepDigit(digit >= 0 ? digit : selectedDigit, int(whole));
    }
}

void DigitEdit::leaveEvent(QEvent*) {
    hoverDigit = -1;
    update();
}

void DigitEdit::focusInEvent(QFocusEvent*) {
    // The mark under the selected digit depends on the focus, so gaining or losing it needs a
    // repaint.
    update();
}

void DigitEdit::focusOutEvent(QFocusEvent*) {
    update();
}

void DigitEdit::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor textColor =
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText);
    QColor dimColor = textColor;
    dimColor.setAlphaF(0.22f);
    const QColor highlight = palette().color(QPalette::Highlight);

    QFont paintFont;
    const QList<DigitCell> cells = layoutCells(&paintFont);
    const QFontMetricsF metrics(paintFont);
    painter.setFont(paintFont);

    if (unknown || !displayInteger()) {
        painter.setPen(dimColor);
        painter.drawText(cells.front().rect.united(cells.back().rect), Qt::AlignCenter,
                         QStringLiteral("?"));
    } else {
        QColor hoverColor = highlight;
        hoverColor.setAlphaF(0.18f);
        const double margin = 0.08 * height();
        const double lineHeight = metrics.height();
        for (const DigitCell& cell : cells) {
            if (cell.digit >= 0 && cell.digit == hoverDigit && isEnabled())
                painter.fillRect(cell.rect.adjusted(1, margin, -1, -margin), hoverColor);
            // The mark is left out while the entry is open over the row.
            if (cell.digit >= 0 && cell.digit == selectedDigit && hasFocus() && !isEditing()) {
                const double w = cell.rect.width();
                // The digits are centred vertically, so their line ends at half the sum of both
                // heights: a 60 pixel line in a 90 pixel widget ends at 75.
                painter.fillRect(QRectF(cell.rect.left() + 0.1 * w, (lineHeight + height()) / 2,
                                        0.8 * w, std::max(0.05 * lineHeight, 2.0)),
                                 highlight);
            }
            if (!cell.hidden) {
                painter.setPen(cell.dim ? dimColor : textColor);
                painter.drawText(cell.rect, Qt::AlignCenter, cell.text);
            }
        }
    }

    if (!unit.isEmpty()) {
        QFont unitFont = paintFont;
        unitFont.setPixelSize(std::max(int(0.45 * paintFont.pixelSize()), 1));
        const QFontMetricsF unitMetrics(unitFont);
        const double x =
            cells.back().rect.right() + unitMetrics.horizontalAdvance(QLatin1Char(' '));
        // Puts the smaller unit on the digits' baseline: with height 90, ascent 45 and descent 15,
        // the centred line starts at 15 and its baseline is at 60.
        const double baseline = (height() + metrics.ascent() - metrics.descent()) / 2;
        painter.setFont(unitFont);
        painter.setPen(textColor);
        painter.drawText(QPointF(x, baseline), unit);
    }
}
