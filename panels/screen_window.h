#pragma once

#include <QImage>
#include <QPoint>
#include <QString>
#include <QWidget>

#include <memory>

class ScreenView;
struct ScreenWindowUi;

// The device screen as a tool window: one-shot capture, live remote mode, fit, inverted
// colours, save and copy. It talks only to its own widgets: requests leave as signals and
// images arrive through showImage.
class ScreenWindow : public QWidget {
    Q_OBJECT
public:
    explicit ScreenWindow(QWidget* parent);
    ~ScreenWindow() override;

    // A capture or a live update: counted, shown, and its size put in the title.
    void showImage(const QImage& image);
    // Leaves live mode without asking the device (it has gone).
    void resetLive();
    // As the user's click on "invertCheck".
    void setInverted(bool on);
    ScreenView* view() const;
    int updateCount() const { return updates; }

    // Asks for a file name and writes the shown image there; a failed write is reported.
    void saveImage();
    // Writes the shown image to path; on failure the old file stays and error tells why.
    bool saveImageTo(const QString& path, QString& error) const;
    // The shown image to the clipboard.
    void copyImage();

signals:
    void captureRequested();
    void remoteRequested(bool on);
    void touchRequested(QPoint lcd, bool down);
    void invertChanged(bool on);

protected:
    // Hiding leaves live mode.
    void hideEvent(QHideEvent* event) override;

private:
    void onRemoteToggled(bool on);
    void onInvertToggled(bool on);
    void onTouched(QPoint lcd, bool down);

    std::unique_ptr<ScreenWindowUi> ui;
    int updates = 0;
};
