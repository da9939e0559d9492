#include "device/device_link.h"

#include "sim/sim_transport.h"

void DeviceLink::capture() {
    // Screen captures are decoded by the screen image code, which is not part of the link yet.
}

void DeviceLink::setRemote(bool) {
    // The remote screen stream needs the screen image code as well.
}

void DeviceLink::touch(QPoint lcd, bool down) {
    if (!handshakeDone)
        return;
    const QByteArray text =
        down ? "touch " + QByteArray::number(lcd.x()) + ' ' + QByteArray::number(lcd.y())
             : QByteArray("release");
    if (down) {
        // At most one touch waits in the queue: a queued one moves to the new position.
        if (Cmd* queued = commandQueue.findPending(
                [](const Cmd& c) { return c.text.startsWith("touch "); })) {
            queued->text = text;
            return;
        }
    }
    queue(textCommand(text));
}

void DeviceLink::simTouch() {
    if (auto* sim = qobject_cast<SimTransport*>(transport))
        sim->simTouch();
}
