#pragma once

#include <QList>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLineEdit;

// One drawn cell of the digit row; rebuilt for every paint and hit test.
struct DigitCell {
    QString text;   // one digit, ".", " ", the minus sign or nothing
    int digit = -1; // digit index, -1 for a cell that is no digit position
    bool dim = false;
    bool hidden = false; // not drawn, but still takes its room
    QRectF rect;
};

// A numeric editor that shows one value as a row of large digits. Each digit can be
// selected and stepped with carries; a line edit over the widget takes typed values.
// The editor reports user edits through valueEdited and never clamps values set by code.
class DigitEdit : public QWidget {
    Q_OBJECT
public:
    using Parser = std::function<std::optional<double>(const QString&)>;

    explicit DigitEdit(QWidget* parent = nullptr);

    void setFormat(int decimals, const QString& unit, bool groupDecimals, bool showLeadingZeros,
                   double scale);
    void setParser(Parser parser);
    void setRange(double minimum, double maximum);
    void setUnknown(bool unknown);
    void setValue(double value);
    bool setText(const QString& text);

    QString text() const;
    bool isEditing() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // The cell row as the editor draws it now; with paintFont also the font to draw it in.
    QList<DigitCell> layoutCells(QFont* paintFont = nullptr) const;

signals:
    void valueEdited(double v);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::optional<qint64> displayInteger() const;
    int positionCount() const;
    int digitAt(QPointF point) const;
    void stepDigit(int k, int delta);
    void openEntry(const QString& initial);
    void closeEntry(bool commit);
    std::optional<double> parse(const QString& typed) const;
    void store(double v);

    double value = 0;
    double minimum = 0;
    double maximum = 1;
    double scale = 1;
    int decimals = 0;
    QString unit;
    bool groupDecimals = false;
    bool showLeadingZeros = false;
    bool unknown = false;
    int hoverDigit = -1;
    int selectedDigit = 0;
    double wheelCarry = 0;
    Parser parser;
    QLineEdit* entry = nullptr;
};
