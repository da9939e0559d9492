// The commands that act on widgets found by object name, and the widget queries.
#include "autotest/auto_test.h"

#include "autotest/key_input.h"
#include "autotest/script_args.h"
#include "autotest/test_host.h"
#include "core/image_file.h"
#include "panels/digit_edit.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSpinBox>
#include <QWidget>

namespace {

// Takes the point as decimal sign whatever the system's locale; text that is no number gives 0.
double cDouble(const QString& text) {
    bool ok = false;
    const double v = QLocale::c().toDouble(text.trimmed(), &ok);
    return ok ? v : 0;
}

int baseTenInt(const QString& text) {
    return text.toInt(nullptr, 10);
}

} // namespace

// The host window's children go first, then the top-level widgets and their children, so separate
// dialogs are reached too. A miss counts as a failure here, then gives null. step() has made sure
// that window is alive.
QWidget* AutoTest::findWidget(const QString& name) {
    // An empty name would match any unnamed widget.
    if (!name.isEmpty()) {
        if (QWidget* w = window->findChild<QWidget*>(name))
            return w;
        const QWidgetList tops = QApplication::topLevelWidgets();
        for (QWidget* top : tops) {
            if (top->objectName() == name)
                return top;
            if (QWidget* w = top->findChild<QWidget*>(name))
                return w;
        }
    }
    fail(QStringLiteral("no widget named ") + name);
    return nullptr;
}

// The value is the rest of the line, so set name two words needs no quotes. A missing widget,
// already failed by findWidget(), ends the line without a second failure.
bool AutoTest::runSet(const QStringList& tokens) {
    const QString name = scriptArg(tokens, 1);
    const QString value = scriptArgsFrom(tokens, 2);
    QWidget* w = findWidget(name);
    if (!w)
        return true;

    if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        // Any typed key may set off code that deletes the edit, so Return is sent only if it still
        // exists.
        const QPointer<QLineEdit> target(edit);
        edit->setFocus(Qt::OtherFocusReason);
        // With everything selected, the first typed character replaces the old text.
        edit->selectAll();
        typeText(edit, value);
        if (target)
            clickKey(edit, Qt::Key_Return, Qt::NoModifier);
    } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
        int found = -1;
        for (int i = 0; i < combo->count() && found < 0; ++i) {
            if (combo->itemText(i) == value)
                found = i;
        }
        if (found < 0) {
            fail(QStringLiteral("set %1: no item '%2'").arg(name, value));
            return true;
        }
        combo->setCurrentIndex(found);
        emit combo->activated(found); // also when it was current already, as a user's pick
    } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
        // Only 1 and true mean checked; anything else means unchecked. The click runs the button's
        // signals, and is left out when the state fits already, since it would toggle a check box
        // back.
        const bool wanted = value == QLatin1String("1") || value == QLatin1String("true");
        if (button->isChecked() != wanted)
            button->click();
    } else if (auto* doubleSpin = qobject_cast<QDoubleSpinBox*>(w)) {
        // Here and in the two branches below, setValue() holds the value in the widget's range:
        // 150 with a maximum of 100 becomes 100.
        doubleSpin->setValue(cDouble(value));
    } else if (auto* spin = qobject_cast<QSpinBox*>(w)) {
        spin->setValue(baseTenInt(value));
    } else if (auto* slider = qobject_cast<QAbstractSlider*>(w)) {
        slider->setValue(baseTenInt(value));
    } else if (auto* digits = qobject_cast<DigitEdit*>(w)) {
        if (!digits->setText(value))
            fail(QStringLiteral("set %1: cannot parse '%2'").arg(name, value));
    } else {
        fail(QStringLiteral("set: unsupported widget ") + name);
    }
    return true;
}

// Actions are looked up before widgets, as a menu entry is no widget that findWidget() could
// return; only those under the host window are found.
bool AutoTest::runClick(const QStringList& tokens) {
    const QString name = scriptArg(tokens, 1);
    if (!name.isEmpty()) {
        if (QAction* action = window->findChild<QAction*>(name)) {
            action->activate(QAction::Trigger);
            return true;
        }
    }
    if (auto* button = qobject_cast<QAbstractButton*>(findWidget(name))) {
        button->click();
        return true;
    }
    fail(QStringLiteral("click: not a button or action: ") + name);
    return true;
}

bool AutoTest::runKey(const QStringList& tokens) {
    QWidget* w = findWidget(scriptArg(tokens, 1));
    if (!w)
        return true;
    // Key names are the portable ones, the same in each interface language: Ctrl+S gives Key_S
    // with the Control modifier.
    const QKeySequence sequence =
        QKeySequence::fromString(scriptArg(tokens, 2), QKeySequence::PortableText);
    // An empty key name still sends a click, with key 0 and no text.
    if (sequence.isEmpty()) {
        clickKey(w, Qt::Key(0), Qt::NoModifier);
        return true;
    }
    // Of a sequence such as Ctrl+K, Ctrl+C just the first combination is sent.
    const QKeyCombination first = sequence[0];
    clickKey(w, first.key(), first.keyboardModifiers());
    return true;
}

bool AutoTest::runShot(const QStringList& tokens) {
    grabInto(window, QStringLiteral("shot"), scriptArg(tokens, 1));
    return true;
}

bool AutoTest::runShotw(const QStringList& tokens) {
    const QString name = scriptArg(tokens, 1);
    if (QWidget* w = findWidget(name))
        grabInto(w, QStringLiteral("shotw ") + name, scriptArg(tokens, 2));
    return true;
}

// grab() renders the widget itself, so windows lying over it on the screen do not show.
void AutoTest::grabInto(QWidget* widget, const QString& what, const QString& fileName) {
    const QString path = outputPath(fileName);
    QString error;
    if (!saveImageFile(path, widget->grab().toImage(), error))
        failWrite(what, path, error);
}

std::optional<QString> AutoTest::widgetValue(const QString& name) {
    QWidget* w = findWidget(name);
    if (!w)
        return std::nullopt;
    if (auto* edit = qobject_cast<QLineEdit*>(w))
        return edit->text();
    if (auto* plain = qobject_cast<QPlainTextEdit*>(w))
        return plain->toPlainText();
    if (auto* combo = qobject_cast<QComboBox*>(w))
        return combo->currentText();
    // A box showing 5 V reads as "5 V", which is no number for compareValues(): compare it with ==
    // 5 V, as < or ~ give false.
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(w))
        return spin->text(); // prefix and suffix included
    if (auto* button = qobject_cast<QAbstractButton*>(w))
        return button->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    if (auto* label = qobject_cast<QLabel*>(w))
        return label->text();
    if (auto* digits = qobject_cast<DigitEdit*>(w))
        return digits->text();
    return std::nullopt;
}
