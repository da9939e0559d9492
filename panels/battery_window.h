#pragma once

#include <QWidget>

#include <memory>

struct BatteryWindowUi;
struct Theme;

// The analyzer's battery voltage over time. Readings live only in the plot (graph 0: seconds
// since the epoch, volts) and gather from start-up until cleared.
class BatteryWindow : public QWidget {
    Q_OBJECT
public:
    explicit BatteryWindow(QWidget* parent = nullptr);
    ~BatteryWindow() override;

    // One reading in millivolts, taken now.
    void addReading(int mV);
    // The same at a given time in seconds since the epoch.
    void addReadingAt(int mV, double seconds);
    void clear();
    void saveImage();
    int sampleCount() const;
    // Background, grid, text and live colours and the line width of the theme.
    void setTheme(const Theme& theme);

private:
    std::unique_ptr<BatteryWindowUi> ui;
};
