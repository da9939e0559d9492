/*
 * Holds the handles of one form as a plain struct of pointers, each null until something assigns
 * it. The Qt classes and DigitEdit are only forward declared here, so including this header pulls
 * in little, but code that calls a method on a member must include that class's own header first.
 * The struct owns nothing: dropping it destroys no widget, and its pointers must not be used once
 * the panel is gone.
 */
#pragma once

#include <QString>

class DigitEdit;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFormLayout;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QSpacerItem;
class QSpinBox;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;
class QWidget;

// The generator panel's form: non-owning pointers to every widget, layout and spacer, in
// creation order. The widgets belong to the panel through Qt parentage.
struct GeneratorPanelUi {
    QGridLayout* genLayout = nullptr;
    QGroupBox* freqGroup = nullptr;
    QVBoxLayout* freqLayout = nullptr;
    DigitEdit* freqDisplay = nullptr;
    QLabel* freqHint = nullptr;
    // The style sheet selects on the dynamic property "state", and Qt does not re-evaluate such a
    // selector when the property changes. After setting it, the button's style has to be
    // unpolished and polished again, or the sheet set again, before the colour follows.
    QPushButton* rfButton = nullptr;
    QGroupBox* levelGroup = nullptr;
    QGridLayout* levelLayout = nullptr;
    DigitEdit* levelDisplay = nullptr;
    QToolButton* levelDown10Button = nullptr;
    QToolButton* levelDown1Button = nullptr;
    // A QSlider holds whole numbers only, so a level with a fraction has to be scaled or rounded
    // on its way in and out.
    QSlider* levelSlider = nullptr;
    QToolButton* levelUp1Button = nullptr;
    QToolButton* levelUp10Button = nullptr;
    QLabel* levelMinLabel = nullptr;
    QLabel* levelMaxLabel = nullptr;
    QGroupBox* outputGroup = nullptr;
    QFormLayout* outputLayout = nullptr;
    QLabel* pathLabel = nullptr;
    QComboBox* pathCombo = nullptr;
    QLabel* nowLabel = nullptr;
    QLabel* pathInfoLabel = nullptr;
    QLabel* extGainLabel = nullptr;
    QDoubleSpinBox* extGainSpin = nullptr;
    QGroupBox* signalGroup = nullptr;
    QVBoxLayout* signalLayout = nullptr;
    QHBoxLayout* typeLayout = nullptr;
    QToolButton* cwButton = nullptr;
    QToolButton* sweepButton = nullptr;
    QToolButton* amButton = nullptr;
    QToolButton* fmButton = nullptr;
    QToolButton* nfmButton = nullptr;
    QToolButton* wfmButton = nullptr;
    QToolButton* extButton = nullptr;
    QToolButton* burstButton = nullptr;
    // A spacer is neither a QObject nor a QWidget: it has no parent and no object name,
    // findChild() cannot reach it, and the layout it is added to deletes it.
    QSpacerItem* typeSpacer = nullptr;
    QStackedWidget* signalStack = nullptr;
    QWidget* unknownPage = nullptr;
    QHBoxLayout* unknownLayout = nullptr;
    QLabel* unknownLabel = nullptr;
    QWidget* cwPage = nullptr;
    QHBoxLayout* cwLayout = nullptr;
    QLabel* cwLabel = nullptr;
    QWidget* sweepPage = nullptr;
    QGridLayout* sweepPageLayout = nullptr;
    QLabel* sweepStartLabel = nullptr;
    // The sweep limits are line edits, so they hold free text that must be parsed and may be empty
    // or malformed, unlike the spin boxes, which keep their number within a range.
    QLineEdit* sweepStartEdit = nullptr;
    QLabel* sweepStopLabel = nullptr;
    QLineEdit* sweepStopEdit = nullptr;
    QLabel* sweepSpanLabel = nullptr;
    QLineEdit* sweepSpanEdit = nullptr;
    QLabel* sweepUnitLabel = nullptr;
    QLabel* sweepTimeLabel = nullptr;
    QDoubleSpinBox* sweepTimeSpin = nullptr;
    QLabel* levelChangeLabel = nullptr;
    QDoubleSpinBox* levelChangeSpin = nullptr;
    QLabel* sweepInfoLabel = nullptr;
    QWidget* modPage = nullptr;
    QHBoxLayout* modPageLayout = nullptr;
    QLabel* modRateLabel = nullptr;
    QSpinBox* modRateSpin = nullptr;
    QLabel* amDepthLabel = nullptr;
    QSpinBox* amDepthSpin = nullptr;
    QLabel* fmDevLabel = nullptr;
    QDoubleSpinBox* fmDevSpin = nullptr;
    QCheckBox* ctcssCheck = nullptr;
    QLabel* modInfoLabel = nullptr;
    QSpacerItem* modSpacer = nullptr;
    QWidget* burstPage = nullptr;
    QGridLayout* burstPageLayout = nullptr;
    QLabel* burstPeriodLabel = nullptr;
    QLineEdit* burstPeriodEdit = nullptr;
    QLabel* burstOnLabel = nullptr;
    QLineEdit* burstOnEdit = nullptr;
    QLabel* burstCountLabel = nullptr;
    QSpinBox* burstCountSpin = nullptr;
    QPushButton* burstTriggerButton = nullptr;
    QLabel* burstInfoLabel = nullptr;
    QSpacerItem* bottomSpacer = nullptr;

    // The members are null before the form is built, so nothing may go through them earlier.
    void setupUi(QWidget* panel);
    void retranslateUi(QWidget* panel);

    // Large and bold; red while checked (RF on), amber while the property "state" is
    // "unknown", grey while disabled. The panel applies it to rfButton.
    static QString rfButtonStyleSheet();
};
