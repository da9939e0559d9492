#pragma once

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSpacerItem;
class QVBoxLayout;
class QWidget;

// The firmware dialog's form: non-owning pointers to every widget, layout and spacer, in
// creation order. The widgets belong to the dialog through Qt parentage.
struct FirmwareDialogUi {
    QVBoxLayout* firmwareLayout = nullptr;
    QLabel* firmwareHelp = nullptr;
    QPushButton* enterDfuButton = nullptr;
    QGridLayout* firmwareGrid = nullptr;
    QLabel* dfuDeviceLabel = nullptr;
    QComboBox* dfuDeviceCombo = nullptr;
    QLabel* firmwareFileLabel = nullptr;
    QLineEdit* firmwareEdit = nullptr;
    QPushButton* browseFirmwareButton = nullptr;
    QHBoxLayout* firmwareButtons = nullptr;
    QPushButton* uploadButton = nullptr;
    QCheckBox* verifyCheck = nullptr;
    QPushButton* saveFlashButton = nullptr;
    QPushButton* leaveDfuButton = nullptr;
    QSpacerItem* buttonSpacer = nullptr;
    QProgressBar* dfuProgress = nullptr;
    QPlainTextEdit* dfuLog = nullptr;
    QDialogButtonBox* firmwareButtonBox = nullptr;

    void setupUi(QWidget* dialog);
    void retranslateUi(QWidget* dialog);
};
