#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

// What the script runner may touch of the application: the window it addresses, named
// state queries and named actions. The main window implements it as its second base.
class TestHost {
public:
    virtual ~TestHost() = default;

    // The window under which object names are looked up first; closed when a run ends.
    virtual QWidget* hostWindow() = 0;
    // The current value of a named state as text; no value for a key the host does not know.
    virtual std::optional<QString> query(const QString& key) = 0;
    // Runs a named action; false when it failed or the name is not an action of the host.
    virtual bool perform(const QString& action, const QStringList& args) = 0;
    // Why the last perform returned false (an argument it could not take, a request refused);
    // empty when it gave no reason.
    virtual QString actionError() const { return QString(); }
};
