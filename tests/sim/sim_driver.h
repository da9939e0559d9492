#pragma once

#include "sim/sim_transport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QStringList>
#include <QTest>

#include <memory>

// Drives a SimTransport the way the link does: writes command lines, lets the event loop
// deliver readyRead, and reads what came back.
namespace simdriver {

// Options as words: "old", "noctcss", "ctcss", "gen", "thru", "lpf".
inline std::unique_ptr<SimTransport> make(int model, const QStringList& options = {}) {
    auto sim = std::make_unique<SimTransport>(model, nullptr);
    for (const QString& option : options) {
        if (option == "old")
            sim->setOldFirmware(true);
        else if (option == "noctcss")
            sim->setCtcssCapable(false);
        else if (option == "ctcss")
            sim->setCtcssOn(true);
        else if (option == "thru")
            sim->setWiring(SimTransport::Through);
        else if (option == "lpf")
            sim->setWiring(SimTransport::LowPass);
        else if (option == "gen")
            sim->startGenerator();
    }
    sim->open(QIODevice::ReadWrite | QIODevice::Unbuffered);
    return sim;
}

// Everything readable now, after one turn of the event loop.
inline QByteArray drain(SimTransport& sim) {
    QCoreApplication::processEvents();
    return sim.readAll();
}

// Reads until the bytes end with `tail` or the time runs out.
inline QByteArray readUntil(SimTransport& sim, const QByteArray& tail, int timeoutMs = 5000) {
    QByteArray got;
    QDeadlineTimer deadline(timeoutMs);
    while (!got.endsWith(tail) && !deadline.hasExpired()) {
        QTest::qWait(1);
        got += sim.readAll();
    }
    return got;
}

// Sends one command and returns its whole reply: echo, line end, answer and prompt.
inline QByteArray send(SimTransport& sim, const QByteArray& commandLine) {
    sim.write(commandLine + "\r");
    return drain(sim);
}

// Sends one command and returns only the answer between the echoed line and the prompt.
inline QByteArray answer(SimTransport& sim, const QByteArray& commandLine) {
    const QByteArray all = send(sim, commandLine);
    const QByteArray head = commandLine + "\r\n";
    if (!all.startsWith(head) || !all.endsWith("ch> "))
        return "<malformed: " + all + ">";
    return all.mid(head.size(), all.size() - head.size() - 4);
}

// Runs commands whose answers do not matter for the case at hand.
inline void run(SimTransport& sim, const QStringList& commandLines) {
    for (const QString& commandLine : commandLines)
        send(sim, commandLine.toLatin1());
}

} // namespace simdriver
