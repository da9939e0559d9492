#pragma once

#include <QApplication>
#include <QTimer>

#include <functional>

// Runs act on the next modal message box or dialog of type Box, as soon as it is open (a
// static QMessageBox or QFileDialog call blocks the test until something answers it).
template <typename Box> void whenModalOpen(std::function<void(Box*)> act) {
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        if (auto* box = qobject_cast<Box*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            act(box);
        }
    });
    timer->start(20);
}
