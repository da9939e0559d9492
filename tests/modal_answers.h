#pragma once

#include <QApplication>
#include <QList>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <functional>

// Answers the application's next modal dialogs in order, as a user would: each answer gets its
// dialog once it shows. The watch ends with this object, so dialogs that never open leave
// nothing behind.
class ModalAnswers {
public:
    ModalAnswers() {
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, [this] { poll(); });
    }

    template <class T> void then(std::function<void(T*)> answer) {
        queue.append([answer](QWidget* w) {
            auto* dialog = qobject_cast<T*>(w);
            if (!dialog)
                return false;
            answer(dialog);
            return true;
        });
        timer.start();
    }

    bool allAnswered() const { return queue.isEmpty(); }
    QStringList titles; // window titles of the dialogs answered, in order

private:
    void poll() {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || !w->isVisible() || queue.isEmpty())
            return;
        // Taken first: an answer may open the next dialog in a nested event loop.
        const auto next = queue.takeFirst();
        const QString title = w->windowTitle();
        if (!next(w)) {
            queue.prepend(next);
            return;
        }
        titles << title;
        if (queue.isEmpty())
            timer.stop();
    }

    QList<std::function<bool(QWidget*)>> queue;
    QTimer timer;
};
