#pragma once

class QCheckBox;
class QHBoxLayout;
class QPushButton;
class QSpacerItem;
class QVBoxLayout;
class QWidget;
class ScreenView;

// The screen window's form: non-owning pointers to every widget, layout and spacer, in
// creation order. The widgets belong to the window through Qt parentage.
struct ScreenWindowUi {
    QVBoxLayout* screenLayout = nullptr;
    ScreenView* screenView = nullptr;
    QHBoxLayout* screenButtons = nullptr;
    QPushButton* captureButton = nullptr;
    QCheckBox* remoteCheck = nullptr;
    QCheckBox* fitCheck = nullptr;
    QCheckBox* invertCheck = nullptr;
    QSpacerItem* buttonSpacer = nullptr;
    QPushButton* saveScreenButton = nullptr;
    QPushButton* copyScreenButton = nullptr;

    void setupUi(QWidget* window);
    void retranslateUi(QWidget* window);
};
