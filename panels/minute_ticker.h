#pragma once

#include <qcustomplot.h>

// Date-time ticker for labels of hours and minutes ("hh:mm"): every step is whole minutes
// (1, 2, 5, 10, 15 or 30 minutes, 1 to 12 hours), so that each label names its tick exactly;
// steps of a day and more are the date-time ticker's own.
class MinuteTicker : public QCPAxisTickerDateTime {
public:
    MinuteTicker() = default;
    ~MinuteTicker() override;

protected:
    double getTickStep(const QCPRange& range) override;
};
