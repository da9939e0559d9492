/*
 * Connects the controls of a screen capture window to its image view and to signals for its owner.
 * Clicks and touches leave as requests, and images come back through showImage(); saving and
 * copying take whatever the view shows at that moment. The live check box is the only record of
 * live mode: toggling it emits remoteRequested(), and onTouched() reads it to decide whether a
 * capture must follow.
 */
#include "panels/screen_window.h"

#include "core/image_file.h"
#include "panels/screen_view.h"
#include "panels/screen_window_form.h"

#include <QCheckBox>
#include <QClipboard>
#include <QDateTime>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>

namespace {

// After a released touch outside live mode, a capture shows what the touch did.
constexpr int kCaptureAfterTouchMs = 300;

} // namespace

// Qt::Window makes this a separate top-level window although it has a parent, which still deletes
// it.
ScreenWindow::ScreenWindow(QWidget* parent)
    : QWidget(parent, Qt::Window), ui(std::make_unique<ScreenWindowUi>()) {
    // Must come first: the connections below go through pointers that it fills.
    ui->setupUi(this);
    connect(ui->captureButton, &QPushButton::clicked, this, &ScreenWindow::captureRequested);
    connect(ui->remoteCheck, &QCheckBox::toggled, this, &ScreenWindow::onRemoteToggled);
    connect(ui->fitCheck, &QCheckBox::toggled, ui->screenView, &ScreenView::setFit);
    connect(ui->invertCheck, &QCheckBox::toggled, this, &ScreenWindow::onInvertToggled);
    connect(ui->screenView, &ScreenView::touched, this, &ScreenWindow::onTouched);
    connect(ui->saveScreenButton, &QPushButton::clicked, this, &ScreenWindow::saveImage);
    connect(ui->copyScreenButton, &QPushButton::clicked, this, &ScreenWindow::copyImage);
}

// Defined here, where ScreenWindowUi is a complete type; the unique_ptr could not delete it from
// the header, which only declares it.
ScreenWindow::~ScreenWindow() = default;

ScreenView* ScreenWindow::view() const {
    return ui->screenView;
}

void ScreenWindow::showImage(const QImage& image) {
    ++updates;
    ui->screenView->setImage(image);
    setWindowTitle(QStringLiteral("Brelix screen %1 x %2").arg(image.width()).arg(image.height()));
}

void ScreenWindow::resetLive() {
    // Without the blocker, unchecking would run onRemoteToggled() and emit remoteRequested(false).
    // As that slot is skipped, the capture button has to be enabled by hand.
    const QSignalBlocker blocker(ui->remoteCheck);
    ui->remoteCheck->setChecked(false);
    ui->captureButton->setEnabled(true);
}

void ScreenWindow::setInverted(bool on) {
    // A change goes through onInvertToggled(), so invertChanged() is emitted as well; setting the
    // state it already has emits nothing.
    ui->invertCheck->setChecked(on);
}

void ScreenWindow::onRemoteToggled(bool on) {
    ui->captureButton->setEnabled(!on);
    emit remoteRequested(on);
}

void ScreenWindow::onInvertToggled(bool on) {
    ui->screenView->setInvert(on);
    emit invertChanged(on);
}

void ScreenWindow::onTouched(QPoint lcd, bool down) {
    emit touchRequested(lcd, down);
    // Only a release outside live mode goes on; presses and drag steps bring no capture.
    if (down || ui->remoteCheck->isChecked())
        return;
    // One timer per release: several releases bring several captures.
    auto* timer = new QTimer(this);
    // As a child of the window, a timer still pending when the window is destroyed goes with it.
    timer->setSingleShot(true);
    timer->setInterval(kCaptureAfterTouchMs);
    connect(timer, &QTimer::timeout, this, [this, timer] {
        // Deleted later rather than at once, because the timer is still emitting the signal that
        // runs this code.
        timer->deleteLater();
        emit captureRequested();
    });
    timer->start();
}

void ScreenWindow::hideEvent(QHideEvent* event) {
    // Not blocked, unlike in resetLive(): if live mode was on, this emits remoteRequested(false),
    // so the device is asked to stop.
    ui->remoteCheck->setChecked(false);
    QWidget::hideEvent(event);
}

void ScreenWindow::saveImage() {
    // The time is written with hyphens because Windows file names cannot contain colons.
    const QString suggested =
        QStringLiteral("Brelix screen ") +
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh-mm-ss")) +
        QStringLiteral(".png");
    const QString path =
        QFileDialog::getSaveFileName(this, QStringLiteral("Save screen"), suggested,
                                     QStringLiteral("PNG (*.png);;Bitmap (*.bmp)"));
    // The path is empty when the user cancels, which is not an error.
    if (path.isEmpty())
        return;
    QString error;
    if (!saveImageTo(path, error))
        QMessageBox::warning(this, QStringLiteral("Save screen"),
                             QStringLiteral("Cannot save ") + path + QStringLiteral(": ") + error);
}

bool ScreenWindow::saveImageTo(const QString& path, QString& error) const {
    const QImage image = ui->screenView->shownImage();
    if (image.isNull()) {
        error = QStringLiteral("no screen captured yet");
        return false;
    }
    return saveImageFile(path, image, error);
}

void ScreenWindow::copyImage() {
    QGuiApplication::clipboard()->setImage(ui->screenView->shownImage(), QClipboard::Clipboard);
}
