/*
 * Builds the battery window's widget tree and fills in its texts: a plot on top, and under it a
 * row with the readout on the left and the buttons on the right. setupUi creates the objects and
 * stores their pointers, so it must run before retranslateUi, which uses those pointers unchecked.
 */
#include "panels/battery_window_form.h"

#include "panels/form_objects.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMetaObject>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>
#include <qcustomplot.h>

void BatteryWindowUi::setupUi(QWidget* window) {
    if (window->objectName().isEmpty())
        window->setObjectName(QStringLiteral("BatteryWindow"));
    window->resize(560, 340);

    batteryLayout = named<QVBoxLayout>(window, "batteryLayout");
    batteryLayout->setSpacing(4);
    batteryLayout->setContentsMargins(6, 6, 6, 6);

    batteryPlot = named<QCustomPlot>(window, "batteryPlot");
    QSizePolicy plotPolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // With the row below at stretch 0, the plot gets the extra height when the window grows.
    plotPolicy.setVerticalStretch(1);
    batteryPlot->setSizePolicy(plotPolicy);
    batteryLayout->addWidget(batteryPlot);

    batteryButtons = namedLayout<QHBoxLayout>("batteryButtons");
    batteryReadout = named<QLabel>(window, "batteryReadout");
    batteryButtons->addWidget(batteryReadout);
    buttonsSpacer = new QSpacerItem(10, 0, QSizePolicy::Expanding, QSizePolicy::Minimum);
    batteryButtons->addItem(buttonsSpacer);
    clearBatteryButton = named<QPushButton>(window, "clearBatteryButton");
    batteryButtons->addWidget(clearBatteryButton);
    saveBatteryButton = named<QPushButton>(window, "saveBatteryButton");
    batteryButtons->addWidget(saveBatteryButton);
    batteryLayout->addLayout(batteryButtons);

    retranslateUi(window);
    // Matches slots to child widgets by object name, so it has to come after the named children
    // exist.
    QMetaObject::connectSlotsByName(window);
}

// Each call puts the readout back to the no-readings text, so a value shown there must be written
// again afterwards.
void BatteryWindowUi::retranslateUi(QWidget* window) {
    auto tr = [](const char* text) { return QCoreApplication::translate("BatteryWindow", text); };
    window->setWindowTitle(tr("Brelix battery"));
    batteryReadout->setText(tr("No readings yet (the Brelix reports every 6 s while connected)"));
    clearBatteryButton->setText(tr("Clear"));
    saveBatteryButton->setText(tr("Save image..."));
}
