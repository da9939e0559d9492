/*
 * Gives the settings dialog named access to the controls of its form. The pointers are null until
 * setupUi has run, and retranslateUi uses them unchecked, so setupUi must come first.
 * SettingsDialog holds this struct through a unique_ptr to a forward-declared type, so its
 * destructor has to be defined where this header is included.
 */
#pragma once

// Pointers need no more than these declarations. Code that calls into a control must include that
// control's Qt header itself.
class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QFormLayout;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpacerItem;
class QSpinBox;
class QTabWidget;
class QVBoxLayout;
class QWidget;

// The settings dialog's form: non-owning pointers to every widget, layout and spacer, in
// creation order. The widgets belong to the dialog through Qt parentage.
struct SettingsDialogUi {
    QVBoxLayout* settingsLayout = nullptr;
    QTabWidget* settingsTabs = nullptr;

    QWidget* deviceTab = nullptr;
    QVBoxLayout* deviceTabLayout = nullptr;
    QPlainTextEdit* infoText = nullptr;
    QHBoxLayout* vbatLayout = nullptr;
    QLabel* vbatOffsetLabel = nullptr;
    QSpinBox* vbatOffsetSpin = nullptr;
    QPushButton* vbatOffsetButton = nullptr;
    QCheckBox* screenOffCheck = nullptr;
    QHBoxLayout* trackSettleLayout = nullptr;
    QLabel* trackSettleLabel = nullptr;
    // -1 means automatic, 0 to 5000 is a wait in milliseconds.
    QSpinBox* trackSettleSpin = nullptr;
    // Owned by its layout, as a spacer is no QObject and cannot have a parent.
    QSpacerItem* trackSettleSpacer = nullptr;
    QHBoxLayout* deviceButtons = nullptr;
    QPushButton* setTimeButton = nullptr;
    QPushButton* saveConfigButton = nullptr;
    QPushButton* clearConfigButton = nullptr;

    QWidget* appearanceTab = nullptr;
    QGridLayout* appearanceLayout = nullptr;
    QLabel* schemeLabel = nullptr;
    // Rows 0 to 2 are system colours, light and dark.
    QComboBox* schemeCombo = nullptr;
    QGroupBox* coloursGroup = nullptr;
    QGridLayout* coloursLayout = nullptr;
    // The nine colour buttons, in the order in which they fill the grid.
    QPushButton* backgroundColour = nullptr;
    QPushButton* gridColour = nullptr;
    QPushButton* textColour = nullptr;
    QPushButton* liveColour = nullptr;
    QPushButton* m1Colour = nullptr;
    QPushButton* m2Colour = nullptr;
    QPushButton* m3Colour = nullptr;
    QPushButton* markerColour = nullptr;
    QPushButton* selectedColour = nullptr;
    QLabel* lineWidthLabel = nullptr;
    QSpinBox* lineWidthSpin = nullptr;
    QLabel* fontSizeLabel = nullptr;
    QSpinBox* fontSizeSpin = nullptr;
    QHBoxLayout* presetLayout = nullptr;
    QPushButton* darkPresetButton = nullptr;
    QPushButton* lightPresetButton = nullptr;
    QSpacerItem* appearanceSpacer = nullptr;

    QWidget* filesTab = nullptr;
    QFormLayout* filesLayout = nullptr;
    QLabel* recordFolderLabel = nullptr;
    QHBoxLayout* recordFolderLayout = nullptr;
    QLineEdit* recordFolderEdit = nullptr;
    QPushButton* browseFolderButton = nullptr;
    QLabel* csvSeparatorLabel = nullptr;
    // Rows 0 to 2 are semicolon, comma and tab.
    QComboBox* csvSeparatorCombo = nullptr;
    QCheckBox* decimalCommaCheck = nullptr;
    QCheckBox* mhzCsvCheck = nullptr;

    QDialogButtonBox* buttonBox = nullptr;

    // Takes any QWidget, but connects OK and Cancel only when it is a QDialog.
    void setupUi(QWidget* dialog);
    // May be repeated whenever the language changes.
    void retranslateUi(QWidget* dialog);
};
