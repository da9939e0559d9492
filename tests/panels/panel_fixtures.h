#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QList>
#include <QSignalSpy>
#include <QStringList>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QWidget>

// A parent that records the keys its children pass on.
class KeySink : public QWidget {
public:
    QList<int> keys;

protected:
    void keyPressEvent(QKeyEvent* event) override { keys.append(event->key()); }
};

// One wheel turn of `delta` eighths of a degree at `at`, in widget coordinates.
inline void sendWheel(QWidget* w, QPointF at, int delta) {
    QWheelEvent event(at, w->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &event);
}

// Lays `child` out in `window`, shows it and waits until it is the active window, so that
// focus moves as for a user. False when the window never became active.
inline bool showActive(QWidget& window, QWidget* child) {
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(child);
    window.show();
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window);
}

// The first argument of every signal the spy caught, as text; the spy is emptied.
inline QStringList takeTexts(QSignalSpy& spy) {
    QStringList texts;
    for (const QList<QVariant>& args : spy)
        texts << args.at(0).toString();
    spy.clear();
    return texts;
}
