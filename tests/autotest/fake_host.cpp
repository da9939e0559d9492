/*
 * Builds a window of named widgets whose signals bump counters, and answers text queries and
 * actions from an in-memory map, so a test can drive it and then read what happened. query and
 * perform are the side a runner calls; probe and the public counters and lists are the side a test
 * reads. Delayed actions and the self-deletion go through the event loop, so they take effect only
 * while one runs.
 */
#include "fake_host.h"

#include "panels/digit_edit.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

#include <chrono>

// A steady clock does not jump when the system time is set, so the difference of two readings is a
// real duration. A single reading means nothing by itself.
qint64 monotonicNowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Shift+F3 is stored as "1000032 Shift []", a plain "a" as "41  [a]" with two blanks because the
// modifier part is empty. The base handler is not called, so the event stays accepted and does not
// travel on to the parent.
void KeyRecorder::keyPressEvent(QKeyEvent* event) {
    const QKeySequence key(event->key());
    QStringList mods;
    if (event->modifiers() & Qt::ShiftModifier)
        mods << QStringLiteral("Shift");
    if (event->modifiers() & Qt::ControlModifier)
        mods << QStringLiteral("Ctrl");
    if (event->modifiers() & Qt::AltModifier)
        mods << QStringLiteral("Alt");
    // Modifier keys pressed on their own are not what a test asks about.
    if (event->key() == Qt::Key_Shift || event->key() == Qt::Key_Control ||
        event->key() == Qt::Key_Alt || event->key() == Qt::Key_Meta)
        return;
    // One arg call with all three strings fills the places in a single pass, so a percent sign in
    // the event's text cannot be taken for a placeholder.
    presses << QStringLiteral("%1 %2 [%3]")
                   .arg(QString::number(event->key(), 16), mods.join(QLatin1Char('+')),
                        event->text());
}

FakeHost::FakeHost() {
    setObjectName(QStringLiteral("MainWindow"));
    auto* layout = new QVBoxLayout(this);
    // Returns the widget with its concrete type, so creating, naming, placing and storing it fit
    // in one statement. The window is the parent and deletes the widgets with itself.
    auto add = [&](auto* w, const char* name) {
        w->setObjectName(QLatin1String(name));
        layout->addWidget(w);
        return w;
    };
    lineEdit = add(new QLineEdit(this), "lineEdit");
    combo = add(new QComboBox(this), "combo");
    combo->addItems({QStringLiteral("Alpha"), QStringLiteral("Beta"), QStringLiteral("Gamma Ray")});
    checkBox = add(new QCheckBox(QStringLiteral("Check"), this), "checkBox");
    spinBox = add(new QSpinBox(this), "spinBox");
    spinBox->setRange(0, 100);
    spinBox->setSuffix(QStringLiteral(" Hz"));
    doubleSpinBox = add(new QDoubleSpinBox(this), "doubleSpinBox");
    doubleSpinBox->setRange(-10, 10);
    doubleSpinBox->setDecimals(2);
    slider = add(new QSlider(Qt::Horizontal, this), "slider");
    slider->setRange(0, 100);
    button = add(new QPushButton(QStringLiteral("Press"), this), "button");
    label = add(new QLabel(QStringLiteral("ready"), this), "label");
    add(new QPlainTextEdit(QStringLiteral("line one\nline two"), this), "notes");
    levelDisplay = add(new DigitEdit(this), "levelDisplay");
    levelDisplay->setFormat(1, QStringLiteral("dBm"), false, false, 1);
    levelDisplay->setRange(-130, 20);
    levelDisplay->setValue(-40);
    keys = add(new KeyRecorder(this), "keys");
    add(new QWidget(this), "plain");
    action = new QAction(QStringLiteral("Act"), this);
    action->setObjectName(QStringLiteral("action"));
    addAction(action);

    // Connected after the widgets got their start values, so nothing done during set-up is
    // counted.
    connect(lineEdit, &QLineEdit::returnPressed, this, [this] { ++returns; });
    connect(combo, &QComboBox::activated, this, [this] { ++activations; });
    connect(checkBox, &QCheckBox::clicked, this, [this] { ++checkClicks; });
    connect(button, &QPushButton::clicked, this, [this] { ++buttonClicks; });
    connect(action, &QAction::triggered, this, [this] { ++triggers; });
    connect(levelDisplay, &DigitEdit::valueEdited, this, [this] { ++digitEdits; });

    // "empty" is a known key with an empty answer, unlike a key that is absent. "50%1" looks like
    // a placeholder on purpose, and "ready" starts at 0 so that a script can change it.
    values = {{QStringLiteral("name"), QStringLiteral("Brelix Torvi")},
              {QStringLiteral("level"), QStringLiteral("-42.5")},
              {QStringLiteral("hundred"), QStringLiteral("100")},
              {QStringLiteral("percent"), QStringLiteral("50%1")},
              {QStringLiteral("empty"), QString()},
              {QStringLiteral("ready"), QStringLiteral("0")}};
    resize(320, 480);
}

// Counts the call before the lookup, so unknown keys are counted too, and each retry of a waiting
// command shows up.
std::optional<QString> FakeHost::query(const QString& key) {
    ++queryCounts[key];
    if (!values.contains(key))
        return std::nullopt;
    return values.value(key);
}

bool FakeHost::perform(const QString& name, const QStringList& args) {
    // Cleared first, so the reason belongs to this call alone. An unknown action returns false
    // with no reason; "refuse" returns false with one.
    error.clear();
    if (name == QLatin1String("refuse")) {
        error = QStringLiteral("not today");
        return false;
    }
    if (name == QLatin1String("set") && !args.isEmpty()) {
        // "set ready 1" stores "1", and further words are joined by one blank. With the key alone,
        // an empty value is stored.
        values[args.at(0)] = args.mid(1).join(QLatin1Char(' '));
        return true;
    }
    if (name == QLatin1String("later") && args.size() == 3) {
        const QString key = args.at(1);
        const QString value = args.at(2);
        // Returns at once and changes the value later. With this as context, the timer is dropped
        // if the host is deleted first.
        QTimer::singleShot(args.at(0).toInt(), this, [this, key, value] { values[key] = value; });
        return true;
    }
    if (name == QLatin1String("spawn") && args.size() == 3) {
        const QString objectName = args.at(1);
        const QString text = args.at(2);
        // The label does not exist until the timer fires, so a search by its name fails before
        // that.
        QTimer::singleShot(args.at(0).toInt(), this, [this, objectName, text] {
            auto* late = new QLabel(text, this);
            late->setObjectName(objectName);
        });
        return true;
    }
    if (name == QLatin1String("mark")) {
        marks << monotonicNowMs();
        return true;
    }
    if (name == QLatin1String("close"))
        return close();
    if (name == QLatin1String("destroy")) {
        // Deletion waits for the event loop, so this method and its caller can return before the
        // object is gone. The host must be on the heap and have no other owner.
        deleteLater();
        return true;
    }
    return false;
}

// Reads the widgets and counters directly, not through query, so probing leaves queryCounts alone.
// An unknown key gives a text that names it, which shows up in a failed comparison.
QString FakeHost::probe(const QString& key) const {
    if (key == QLatin1String("line"))
        return lineEdit->text();
    if (key == QLatin1String("returns"))
        return QString::number(returns);
    if (key == QLatin1String("combo"))
        return combo->currentText();
    if (key == QLatin1String("activations"))
        return QString::number(activations);
    if (key == QLatin1String("checked"))
        return checkBox->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    if (key == QLatin1String("checkClicks"))
        return QString::number(checkClicks);
    if (key == QLatin1String("spin"))
        return QString::number(spinBox->value());
    if (key == QLatin1String("dspin"))
        return QString::number(doubleSpinBox->value());
    if (key == QLatin1String("slider"))
        return QString::number(slider->value());
    if (key == QLatin1String("digit"))
        return levelDisplay->text();
    if (key == QLatin1String("digitEdits"))
        return QString::number(digitEdits);
    if (key == QLatin1String("buttonClicks"))
        return QString::number(buttonClicks);
    if (key == QLatin1String("triggers"))
        return QString::number(triggers);
    if (key == QLatin1String("keys"))
        return keys->presses.join(QLatin1Char('|'));
    return QStringLiteral("<no probe %1>").arg(key);
}

void FakeHost::closeEvent(QCloseEvent* event) {
    ++closeCount;
    event->accept();
}
