#pragma once

#include <QPoint>
#include <QPointF>
#include <QString>
#include <QStringList>

#include <optional>

// The arguments of one named test-host action, with the checks an action makes before it
// changes anything. A check that fails keeps the reason, naming the argument, and the action
// returns false with it.
class ActionArgs {
public:
    explicit ActionArgs(const QStringList& args) : args(args) {}

    int count() const { return int(args.size()); }
    // Argument k, counted from 1; empty when missing.
    QString text(int k) const { return args.value(k - 1); }
    // The arguments from k on joined with single spaces; empty when there are none.
    QString textFrom(int k) const;

    // False (with the reason) unless there are min to max arguments; max -1 means no limit.
    // usage names them, such as "the memory number and the file path".
    bool countIn(int min, int max, const QString& usage);
    // Argument k as a base-10 integer; empty (with the reason) when it is not one.
    std::optional<int> wholeNumber(int k, const QString& what);
    // Argument k as a finite C-locale number; empty (with the reason) when it is not one.
    std::optional<double> number(int k, const QString& what);
    // Arguments k and k + 1 as whole numbers or as numbers; empty (with the reason of the first
    // that is not one) otherwise.
    std::optional<QPoint> wholeNumberPair(int k, const QString& first, const QString& second);
    std::optional<QPointF> numberPair(int k, const QString& first, const QString& second);
    // Argument k, refused (with the reason) when it is empty.
    std::optional<QString> nonEmpty(int k, const QString& what);

    // Keeps why the action failed and returns false.
    bool fail(const QString& why);
    QString error() const { return why; }

private:
    QString describe(int k, const QString& what) const;

    QStringList args;
    QString why;
};
