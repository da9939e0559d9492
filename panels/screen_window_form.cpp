/*
 * Builds the window's contents, an image view above one row of controls, and sets their texts.
 * setupUi() must run once before anything else, since retranslateUi() goes through the pointers it
 * fills. retranslateUi() creates nothing, so it can be called again to renew the texts.
 */
#include "panels/screen_window_form.h"

#include "panels/form_objects.h"
#include "panels/screen_view.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QMetaObject>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

void ScreenWindowUi::setupUi(QWidget* window) {
    // A name the owner has already given is kept.
    if (window->objectName().isEmpty())
        window->setObjectName(QStringLiteral("ScreenWindow"));
    window->resize(520, 400);

    screenLayout = new QVBoxLayout(window);
    screenLayout->setObjectName(QStringLiteral("screenLayout"));
    screenLayout->setSpacing(4);
    screenLayout->setContentsMargins(6, 6, 6, 6);

    screenView = named<ScreenView>(window, "screenView");
    QSizePolicy viewPolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    viewPolicy.setHorizontalStretch(0);
    // The view's vertical stretch of 1 against none for the button row gives it the spare height
    // when the window grows.
    viewPolicy.setVerticalStretch(1);
    screenView->setSizePolicy(viewPolicy);
    screenLayout->addWidget(screenView);

    // Created without a parent; addLayout() below hands it to screenLayout. The buttons are
    // children of the window from the start, so they do not depend on that.
    screenButtons = new QHBoxLayout();
    screenButtons->setObjectName(QStringLiteral("screenButtons"));
    captureButton = named<QPushButton>(window, "captureButton");
    screenButtons->addWidget(captureButton);
    remoteCheck = named<QCheckBox>(window, "remoteCheck");
    screenButtons->addWidget(remoteCheck);
    fitCheck = named<QCheckBox>(window, "fitCheck");
    // Matches the view's own initial state. ScreenWindow connects the toggled signal only after
    // setupUi(), so this change does not reach the view, and the two defaults must agree.
    fitCheck->setChecked(true);
    screenButtons->addWidget(fitCheck);
    invertCheck = named<QCheckBox>(window, "invertCheck");
    screenButtons->addWidget(invertCheck);
    // Takes up the spare width and so pushes the save and copy buttons to the right edge. The
    // layout owns it once added.
    buttonSpacer = new QSpacerItem(10, 0, QSizePolicy::Expanding, QSizePolicy::Minimum);
    screenButtons->addItem(buttonSpacer);
    saveScreenButton = named<QPushButton>(window, "saveScreenButton");
    screenButtons->addWidget(saveScreenButton);
    copyScreenButton = named<QPushButton>(window, "copyScreenButton");
    screenButtons->addWidget(copyScreenButton);
    screenLayout->addLayout(screenButtons);

    retranslateUi(window);
    // Looks up slots by the pattern on_object_signal, so it has to come after the object names are
    // set. ScreenWindow makes its connections explicitly.
    QMetaObject::connectSlotsByName(window);
}

void ScreenWindowUi::retranslateUi(QWidget* window) {
    // "ScreenWindow" is the context under which translations are looked up; a catalogue entry
    // under another context is not found, and the English text is then used.
    auto tr = [](const char* text) { return QCoreApplication::translate("ScreenWindow", text); };
    // Stands until showImage() puts a title with the image size in its place.
    window->setWindowTitle(tr("Brelix screen"));
    screenView->setToolTip(tr("Click or drag to touch the Brelix screen"));
    captureButton->setText(tr("Capture"));
    captureButton->setToolTip(tr("Read the screen once"));
    remoteCheck->setText(tr("Live remote control"));
    remoteCheck->setToolTip(tr("Live screen: the Brelix sends every change. The app's own "
                               "sweeping pauses meanwhile."));
    fitCheck->setText(tr("Fit to window"));
    invertCheck->setText(tr("Invert colours"));
    invertCheck->setToolTip(tr("Light background, printer friendly: the screen is shown, saved "
                               "and copied with inverted colours"));
    saveScreenButton->setText(tr("Save image..."));
    copyScreenButton->setText(tr("Copy"));
}
