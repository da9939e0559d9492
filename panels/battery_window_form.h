#pragma once

class QCustomPlot;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QSpacerItem;
class QVBoxLayout;
class QWidget;

// The battery window's form: non-owning pointers to every widget, layout and spacer, in
// creation order. The widgets belong to the window through Qt parentage.
struct BatteryWindowUi {
    QVBoxLayout* batteryLayout = nullptr;
    QCustomPlot* batteryPlot = nullptr;
    QHBoxLayout* batteryButtons = nullptr;
    QLabel* batteryReadout = nullptr;
    QSpacerItem* buttonsSpacer = nullptr;
    QPushButton* clearBatteryButton = nullptr;
    QPushButton* saveBatteryButton = nullptr;

    void setupUi(QWidget* window);
    void retranslateUi(QWidget* window);
};
