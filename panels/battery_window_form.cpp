#include "panels/battery_window_form.h"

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

    batteryLayout = new QVBoxLayout(window);
    batteryLayout->setObjectName(QStringLiteral("batteryLayout"));
    batteryLayout->setSpacing(4);
    batteryLayout->setContentsMargins(6, 6, 6, 6);

    batteryPlot = new QCustomPlot(window);
    batteryPlot->setObjectName(QStringLiteral("batteryPlot"));
    QSizePolicy plotPolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    plotPolicy.setVerticalStretch(1);
    batteryPlot->setSizePolicy(plotPolicy);
    batteryLayout->addWidget(batteryPlot);

    batteryButtons = new QHBoxLayout();
    batteryButtons->setObjectName(QStringLiteral("batteryButtons"));
    batteryReadout = new QLabel(window);
    batteryReadout->setObjectName(QStringLiteral("batteryReadout"));
    batteryButtons->addWidget(batteryReadout);
    buttonsSpacer = new QSpacerItem(10, 0, QSizePolicy::Expanding, QSizePolicy::Minimum);
    batteryButtons->addItem(buttonsSpacer);
    clearBatteryButton = new QPushButton(window);
    clearBatteryButton->setObjectName(QStringLiteral("clearBatteryButton"));
    batteryButtons->addWidget(clearBatteryButton);
    saveBatteryButton = new QPushButton(window);
    saveBatteryButton->setObjectName(QStringLiteral("saveBatteryButton"));
    batteryButtons->addWidget(saveBatteryButton);
    batteryLayout->addLayout(batteryButtons);

    retranslateUi(window);
    QMetaObject::connectSlotsByName(window);
}

void BatteryWindowUi::retranslateUi(QWidget* window) {
    auto tr = [](const char* text) { return QCoreApplication::translate("BatteryWindow", text); };
    window->setWindowTitle(tr("Brelix battery"));
    batteryReadout->setText(tr("No readings yet (the Brelix reports every 6 s while connected)"));
    clearBatteryButton->setText(tr("Clear"));
    saveBatteryButton->setText(tr("Save image..."));
}
