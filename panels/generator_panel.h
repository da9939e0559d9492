#pragma once

#include "core/value_records.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

struct GenCaps;
struct GeneratorPanelUi;
class QButtonGroup;
class QLineEdit;

// The signal-generator page. It shows only the record given to setConfig and turns every
// user action into one edited() with a changed copy of that record; it never keeps an edit.
class GeneratorPanel : public QWidget {
    Q_OBJECT
public:
    explicit GeneratorPanel(QWidget* parent = nullptr);
    ~GeneratorPanel() override;

    // A record with a model connects the panel to that device; null or no model disconnects
    // it and keeps the last device's lists and limits.
    void setDeviceInfo(const DeviceInfo* info);
    void setConfig(const GenConfig& g);
    QString summaryText() const;

signals:
    void edited(GenConfig c);
    void burstTriggered();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    const GenCaps* caps() const;
    void applyEdit(const std::function<void(GenConfig&)>& change);
    void editSweep(QLineEdit* edit);
    void editBurstTime(QLineEdit* edit);
    void showSignal(const GenConfig& g);

    std::unique_ptr<GeneratorPanelUi> ui;
    QButtonGroup* typeGroup;
    GenConfig config;
    DeviceInfo device;
    bool connected = false;
};

// "−40.0 dBm": one decimal, with the minus sign U+2212.
QString formatDbm(double dbm);

// Applies a path key of the path list ("low", "high", "mixer", "normal", "torvi mixer",
// "torvi normal") to g. A change of connector switches the RF off.
void applyOutputPath(const QString& key, GenConfig& g);
