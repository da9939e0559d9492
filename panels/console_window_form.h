#pragma once

class QCheckBox;
class QHBoxLayout;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpacerItem;
class QVBoxLayout;
class QWidget;

// The console's form: non-owning pointers to every widget, layout and spacer, in creation
// order. The widgets belong to the console through Qt parentage.
struct ConsoleWindowUi {
    QVBoxLayout* consoleLayout = nullptr;
    QPlainTextEdit* logView = nullptr;
    QHBoxLayout* commandLayout = nullptr;
    QLineEdit* commandEdit = nullptr;
    QPushButton* sendButton = nullptr;
    QHBoxLayout* macroLayout = nullptr;
    QPushButton* macroButtons[4] = {};
    QSpacerItem* macroSpacer = nullptr;
    QCheckBox* holdCheck = nullptr;
    QCheckBox* pollCheck = nullptr;
    QPushButton* clearLogButton = nullptr;
    QPushButton* saveLogButton = nullptr;

    void setupUi(QWidget* window);
    void retranslateUi(QWidget* window);
};
