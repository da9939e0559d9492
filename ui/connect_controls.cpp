/*
 * Selects a port and starts its connection through the button's own click handler, and builds the
 * label text shown meanwhile.
 */
#include "ui/connect_controls.h"

#include "i18n/languages.h"
#include "i18n/retranslate.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

void selectAndConnect(QComboBox* combo, QPushButton* connectButton, const QString& port) {
    // Looked up by item data, not by the visible text, so an added item carries the port as both.
    int index = combo->findData(port);
    if (index < 0) {
        combo->addItem(port, port);
        index = combo->count() - 1;
    }
    combo->setCurrentIndex(index);
    if (!connectButton->isChecked())
        connectButton->click();
}

void showConnectingTo(QLabel* label, const QString& portText) {
    const QString prefix = QStringLiteral("Connecting to ");
    setRuntimeText(label, prefix + portText, translate(prefix) + portText,
                   [label](const QString& text) { label->setText(text); });
}
