#pragma once

#include "autotest/test_host.h"

#include <QMap>
#include <QStringList>
#include <QWidget>

class QAction;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QSpinBox;
class DigitEdit;

// Records every key press it receives as "key modifiers text".
class KeyRecorder : public QWidget {
public:
    explicit KeyRecorder(QWidget* parent) : QWidget(parent) { setFocusPolicy(Qt::StrongFocus); }
    QStringList presses;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// A small application window for the runner: named widgets of each kind the runner knows,
// a few text queries and actions, and counters of what the widgets were made to do.
class FakeHost : public QWidget, public TestHost {
public:
    FakeHost();

    QWidget* hostWindow() override { return this; }
    std::optional<QString> query(const QString& key) override;
    bool perform(const QString& action, const QStringList& args) override;
    QString actionError() const override { return error; }

    // The observed state of one widget or counter, by a short key.
    QString probe(const QString& key) const;

    QMap<QString, QString> values; // the host's queries and their answers
    QMap<QString, int> queryCounts;
    QList<qint64> marks; // monotonic milliseconds of each "mark" action
    int closeCount = 0;
    QString error; // why the last action failed

    QLineEdit* lineEdit;
    QComboBox* combo;
    QCheckBox* checkBox;
    QSpinBox* spinBox;
    QDoubleSpinBox* doubleSpinBox;
    QSlider* slider;
    QPushButton* button;
    QAction* action;
    QLabel* label;
    DigitEdit* levelDisplay;
    KeyRecorder* keys;

    int returns = 0;
    int activations = 0;
    int checkClicks = 0;
    int buttonClicks = 0;
    int triggers = 0;
    int digitEdits = 0;

protected:
    void closeEvent(QCloseEvent* event) override;
};

qint64 monotonicNowMs();
