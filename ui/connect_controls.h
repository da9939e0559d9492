#pragma once

class QComboBox;
class QLabel;
class QPushButton;
class QString;

// What the analyzer's device bar and the tracker group share.

// Selects port in combo (appending it when it is not listed), then clicks connectButton unless
// it is down.
void selectAndConnect(QComboBox* combo, QPushButton* connectButton, const QString& port);
// "Connecting to " and the port's text, in the current language.
void showConnectingTo(QLabel* label, const QString& portText);
