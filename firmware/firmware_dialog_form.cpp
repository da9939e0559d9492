/*
 * Builds the firmware dialog's widgets in code and fills in their texts. setupUi creates them from
 * top to bottom, nests a grid and a button row in one vertical layout, and calls retranslateUi
 * once all of them exist, since that writes through the pointers. The dialog owns the widgets,
 * while the layouts own the nested layouts and the spacer. The dialog class connects the other
 * buttons itself; Close is wired here.
 */
#include "firmware/firmware_dialog_form.h"

#include "core/tool_log.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {

// The object name makes the widget reachable by findChild, style sheets and connectSlotsByName;
// the parent deletes it.
template <class W> W* named(QWidget* parent, const char* name) {
    auto* widget = new W(parent);
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

} // namespace

void FirmwareDialogUi::setupUi(QWidget* dialog) {
    if (dialog->objectName().isEmpty())
        dialog->setObjectName(QStringLiteral("FirmwareDialog"));
    dialog->resize(560, 460);

    // Passing the dialog installs this as its top layout; the grid and the button row have no
    // parent until addLayout hands them over.
    firmwareLayout = new QVBoxLayout(dialog);
    firmwareLayout->setObjectName(QStringLiteral("firmwareLayout"));
    firmwareHelp = named<QLabel>(dialog, "firmwareHelp");
    firmwareHelp->setWordWrap(true);
    firmwareLayout->addWidget(firmwareHelp);
    enterDfuButton = named<QPushButton>(dialog, "enterDfuButton");
    firmwareLayout->addWidget(enterDfuButton);

    firmwareGrid = new QGridLayout();
    firmwareGrid->setObjectName(QStringLiteral("firmwareGrid"));
    dfuDeviceLabel = named<QLabel>(dialog, "dfuDeviceLabel");
    firmwareGrid->addWidget(dfuDeviceLabel, 0, 0);
    dfuDeviceCombo = named<QComboBox>(dialog, "dfuDeviceCombo");
    QSizePolicy expanding(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The stretch gives the spare width to column 1, which the file edit shares, so the labels and
    // the Browse button stay narrow.
    expanding.setHorizontalStretch(1);
    dfuDeviceCombo->setSizePolicy(expanding);
    firmwareGrid->addWidget(dfuDeviceCombo, 0, 1);
    firmwareFileLabel = named<QLabel>(dialog, "firmwareFileLabel");
    firmwareGrid->addWidget(firmwareFileLabel, 1, 0);
    firmwareEdit = named<QLineEdit>(dialog, "firmwareEdit");
    firmwareGrid->addWidget(firmwareEdit, 1, 1);
    browseFirmwareButton = named<QPushButton>(dialog, "browseFirmwareButton");
    firmwareGrid->addWidget(browseFirmwareButton, 1, 2);
    firmwareLayout->addLayout(firmwareGrid);

    firmwareButtons = new QHBoxLayout();
    firmwareButtons->setObjectName(QStringLiteral("firmwareButtons"));
    uploadButton = named<QPushButton>(dialog, "uploadButton");
    firmwareButtons->addWidget(uploadButton);
    verifyCheck = named<QCheckBox>(dialog, "verifyCheck");
    // Verification is on unless the user clears the box; confirmWrite passes the state on.
    verifyCheck->setChecked(true);
    firmwareButtons->addWidget(verifyCheck);
    saveFlashButton = named<QPushButton>(dialog, "saveFlashButton");
    firmwareButtons->addWidget(saveFlashButton);
    leaveDfuButton = named<QPushButton>(dialog, "leaveDfuButton");
    firmwareButtons->addWidget(leaveDfuButton);
    // Takes the spare width of the row and so keeps the buttons to the left.
    buttonSpacer = new QSpacerItem(10, 0, QSizePolicy::Expanding, QSizePolicy::Minimum);
    firmwareButtons->addItem(buttonSpacer);
    firmwareLayout->addLayout(firmwareButtons);

    dfuProgress = named<QProgressBar>(dialog, "dfuProgress");
    // A new progress bar holds -1 and shows no text; 0 makes it show 0% in its default range of 0
    // to 100, which matches the reported percent.
    dfuProgress->setValue(0);
    firmwareLayout->addWidget(dfuProgress);
    dfuLog = named<QPlainTextEdit>(dialog, "dfuLog");
    dfuLog->setReadOnly(true);
    // Past this many lines the oldest are dropped, so a long session cannot grow the log without
    // bound.
    dfuLog->setMaximumBlockCount(kToolLogLines);
    firmwareLayout->addWidget(dfuLog);
    firmwareButtonBox = named<QDialogButtonBox>(dialog, "firmwareButtonBox");
    firmwareButtonBox->setStandardButtons(QDialogButtonBox::Close);
    firmwareLayout->addWidget(firmwareButtonBox);

    retranslateUi(dialog);
    // Close has the reject role, so it ends in QDialog::reject. A plain QWidget as host has no
    // such slot and gets no connection.
    if (auto* box = qobject_cast<QDialog*>(dialog))
        QObject::connect(firmwareButtonBox, &QDialogButtonBox::rejected, box, &QDialog::reject);
    QMetaObject::connectSlotsByName(dialog);
}

// Sets texts only, so it can run again after a language change without disturbing the selection,
// the file path or the log.
void FirmwareDialogUi::retranslateUi(QWidget* dialog) {
    auto tr = [](const char* text) { return QCoreApplication::translate("FirmwareDialog", text); };
    dialog->setWindowTitle(tr("Firmware update"));
    firmwareHelp->setText(
        tr("1. Put the Brelix in DFU mode: restart a connected Brelix with the button below, or "
           "switch it off, hold the jog switch pressed and switch it on (the screen stays dark). "
           "Older Brelix Torvi firmware only restarts normally on the button; then use the jog "
           "switch.\n2. Choose the firmware file (.bin, .hex or .dfu) and Upload. Only the flash "
           "pages the firmware needs are erased, so the Brelix keeps its stored configuration.\n3. "
           "Leave DFU starts the new firmware (or switch the Brelix off and on)."));
    enterDfuButton->setText(tr("Restart the connected Brelix in DFU mode"));
    dfuDeviceLabel->setText(tr("DFU device"));
    // Shown while the combo box has no current item, as with an empty device list.
    dfuDeviceCombo->setPlaceholderText(tr("No Brelix in DFU mode found"));
    firmwareFileLabel->setText(tr("Firmware file"));
    browseFirmwareButton->setText(tr("Browse..."));
    uploadButton->setText(tr("Upload"));
    verifyCheck->setText(tr("Verify"));
    saveFlashButton->setText(tr("Save flash..."));
    saveFlashButton->setToolTip(
        tr("Read the whole flash into a .bin file (a backup before an update)"));
    leaveDfuButton->setText(tr("Leave DFU"));
}
