#pragma once

#include <qcustomplot.h>

#include <QString>

// Linear axis ticker whose labels carry an SI prefix (100M, 2.5k, 0.2µ).
class SiTicker : public QCPAxisTicker {
public:
    SiTicker() = default;
    ~SiTicker() override;

    double tickStep() const { return step; }
    double labelScale() const { return scale; }
    QString labelPrefix() const { return prefix; }

protected:
    double getTickStep(const QCPRange& range) override;
    QString getTickLabel(double tick, const QLocale& locale, QChar formatChar,
                         int precision) override;

    double step = 1.0;
    double scale = 1.0;
    QString prefix;
};

// Ticker for a logarithmic frequency axis: one tick per decade (with 2 and 5 between when
// the range spans at most three decades); below a ratio of sqrt(10) it ticks linearly.
class LogSiTicker : public SiTicker {
public:
    LogSiTicker() = default;
    ~LogSiTicker() override;

    bool isLinear() const { return linear; }

protected:
    double getTickStep(const QCPRange& range) override;
    int getSubTickCount(double tickStep) override;
    QString getTickLabel(double tick, const QLocale& locale, QChar formatChar,
                         int precision) override;
    QVector<double> createTickVector(double tickStep, const QCPRange& range) override;

    bool linear = false;
};
