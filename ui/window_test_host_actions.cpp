// The test host's named actions: what a script reaches beyond widgets (ports by name, files
// without dialogs, menu entries, synthesized mouse input). Each action checks its arguments
// first and changes nothing when one does not fit.
#include "ui/window_test_host.h"

#include "core/app_settings.h"
#include "core/level_units.h"
#include "device/port_identity.h"
#include "device/session.h"
#include "firmware/firmware_dialog.h"
#include "panels/console_window.h"
#include "panels/screen_view.h"
#include "panels/screen_window.h"
#include "ui/action_args.h"
#include "ui/main_window_ui.h"
#include "ui/spectrum_view.h"
#include "ui/tool_windows.h"
#include "ui/window_commands.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>

#include <algorithm>
#include <array>

namespace {

using Host = WindowTestHost;

// Delivers one mouse event at point of target at once, as the pointer would.
void sendMouseEventAt(QWidget* target, QPointF point, QEvent::Type type, Qt::MouseButton button,
                      Qt::MouseButtons buttons) {
    QMouseEvent event(type, point, target->mapToGlobal(point), button, buttons, Qt::NoModifier,
                      QPointingDevice::primaryPointingDevice());
    // sendEvent runs the handlers before it returns and does not take ownership, so the event can
    // live on the stack.
    QCoreApplication::sendEvent(target, &event);
}

// A press holds the left button down; every other event has none held.
void sendMouseEvent(QWidget* target, QPointF point, QEvent::Type type) {
    // Qt's button names the one that changed while buttons holds the state after the event, so a
    // release names the left button with none held.
    const bool press = type == QEvent::MouseButtonPress;
    sendMouseEventAt(target, point, type, Qt::LeftButton, press ? Qt::LeftButton : Qt::NoButton);
}

// The release of a held touch on the remote screen, for a timer bound to the view.
auto delayedScreenRelease(ScreenView* view, QPointF point) {
    // Captures the point by value, since the caller's variables are gone when the timer fires. The
    // pointer stays usable because the timer takes the view as its context and drops the call if
    // the view is destroyed first.
    return [view, point] { sendMouseEvent(view, point, QEvent::MouseButtonRelease); };
}

void sendWheelNotch(QWidget* target, QPointF point, int angle) {
    // The pixel delta is zero and the turn sits in the angle delta, in eighths of a degree: 120 is
    // 15 degrees, one notch of a common wheel, and the sign gives the direction.
    QWheelEvent event(point, target->mapToGlobal(point), QPoint(0, 0), QPoint(0, angle),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false,
                      Qt::MouseEventNotSynthesized, QPointingDevice::primaryPointingDevice());
    QCoreApplication::sendEvent(target, &event);
}

// One mouse event of a script's "mouse" kind.
struct MouseStep {
    QEvent::Type type;
    Qt::MouseButton button;
    Qt::MouseButtons buttons;
};

// A kind has either steps or a wheel angle; sendSpectrumMouse tells them apart by the empty list,
// so a new wheel kind must leave steps empty.
struct MouseKind {
    const char* name;
    QList<MouseStep> steps; // empty for a wheel notch
    int wheelAngle;
};

const QList<MouseKind>& mouseKinds() {
    using E = QEvent;
    static const MouseStep press{E::MouseButtonPress, Qt::LeftButton, Qt::LeftButton};
    static const MouseStep release{E::MouseButtonRelease, Qt::LeftButton, Qt::NoButton};
    // A move and a hover are the same event type and differ in the held button. Qt delivers a
    // double click in place of the second press, hence press, release, double click, release for
    // dblclick.
    static const QList<MouseKind> kinds{
        {"press", {press}, 0},
        {"move", {{E::MouseMove, Qt::NoButton, Qt::LeftButton}}, 0},
        {"hover", {{E::MouseMove, Qt::NoButton, Qt::NoButton}}, 0},
        {"release", {release}, 0},
        {"click", {press, release}, 0},
        {"dblclick",
         {press, release, {E::MouseButtonDblClick, Qt::LeftButton, Qt::LeftButton}, release},
         0},
        {"wheelup", {}, 120},
        {"wheeldown", {}, -120},
    };
    return kinds;
}

// The pointer leads into the static list of mouseKinds, so it stays valid after the call; names
// match exactly, case included, and an unknown one gives null.
const MouseKind* mouseKind(const QString& name) {
    for (const MouseKind& kind : mouseKinds()) {
        if (name == QLatin1String(kind.name))
            return &kind;
    }
    return nullptr;
}

// Argument 1 as the number of a memory, 1 to 3.
std::optional<int> memoryNumber(ActionArgs& args) {
    const std::optional<int> n = args.wholeNumber(1, QStringLiteral("memory number"));
    if (n && (*n < 1 || *n > 3)) {
        args.fail(QStringLiteral("memory %1 is not 1, 2 or 3").arg(*n));
        return std::nullopt;
    }
    return n;
}

// Triggers the first entry whose text begins with prefix; separators never match.
bool triggerByPrefix(const QList<QAction*>& actions, const QString& prefix) {
    // text() includes the ampersand of a mnemonic, so the prefix must include it too; an empty
    // prefix takes the first entry that is no separator.
    for (QAction* action : actions) {
        if (!action->isSeparator() && action->text().startsWith(prefix)) {
            action->activate(QAction::Trigger);
            return true;
        }
    }
    return false;
}

} // namespace

// Finds the row by exact name, checks the argument count and then runs it. Arguments count from 1.
// The handlers are lambdas without captures, which convert to plain function pointers, so the host
// and the arguments are passed in.
bool WindowTestHost::perform(const QString& name, const QStringList& list) {
    using Run = bool (*)(Host&, ActionArgs&);
    struct Action {
        const char* name;
        int minArgs;
        int maxArgs; // -1: no limit
        const char* usage;
        Run run;
    };
    // The size must equal the number of rows: with one row too few, the last slot would have a
    // null name and a null run.
    static const std::array<Action, 19> kActions{{
        {"connect", 1, 1, "one port name",
         [](Host& h, ActionArgs& a) {
             // True means that the request was passed on; whether the port is open is read with
             // the query "connected".
             h.w.commands.connectToPort(a.text(1));
             return true;
         }},
        {"trackerconnect", 1, 1, "one port name or auto",
         [](Host& h, ActionArgs& a) {
             QString port = a.text(1);
             // The word auto is resolved here from the ports listed now and the analyzer's port;
             // other text goes on as given.
             if (port == QLatin1String("auto"))
                 port = autoTrackerPort(listedSerialPorts(), h.w.session.analyzerInfo().port);
             h.w.commands.selectTrackerPort(port);
             return true;
         }},
        {"touch", 0, -1, "any arguments",
         [](Host& h, ActionArgs&) {
             h.w.session.simTouch();
             return true;
         }},
        {"clearsent", 0, -1, "any arguments",
         [](Host& h, ActionArgs&) {
             // Clearing also makes room in a full log, which otherwise stores nothing more. The
             // message log is kept.
             h.sentLines.clear();
             h.trackerSentLines.clear();
             return true;
         }},
        {"mark", 0, -1, "any arguments",
         [](Host& h, ActionArgs&) {
             // sweepCount is a reference to the window's counter, so this stores its present
             // value. Marked at 40, a count of 43 makes "sweeps.new" give 3.
             h.sweepsAtMark = h.w.sweepCount;
             return true;
         }},
        {"send", 1, -1, "at least one command",
         [](Host& h, ActionArgs& a) {
             // One action can send several commands: "A | B" sends A and then B, trimmed. split
             // keeps empty parts, so "A||B" sends an empty text between them.
             for (const QString& piece : a.textFrom(1).split(QLatin1Char('|')))
                 h.w.session.send(piece.trimmed());
             return true;
         }},
        {"savecsv", 1, 1, "one file path",
         [](Host& h, ActionArgs& a) {
             // An empty path would open the save dialog and hold the script.
             const std::optional<QString> path = a.nonEmpty(1, QStringLiteral("file path"));
             return path && h.w.commands.saveCsv(*path);
         }},
        {"saveimage", 1, 1, "one file path or clipboard:",
         [](Host& h, ActionArgs& a) {
             const std::optional<QString> path = a.nonEmpty(1, QStringLiteral("file path"));
             return path && h.w.commands.saveImage(*path);
         }},
        {"loadmem", 2, 2, "a memory number and a CSV file path",
         [](Host& h, ActionArgs& a) {
             const std::optional<int> n = memoryNumber(a);
             // Scripts number the memories from 1, loadMemory from 0: memory 3 is index 2.
             return n && h.w.commands.loadMemory(*n - 1, a.text(2));
         }},
        {"memory", 1, -1, "a memory number and an entry's text prefix",
         [](Host& h, ActionArgs& a) { return h.triggerMemoryEntry(a); }},
        {"macro", 2, -1, "a macro number, its name and its commands",
         [](Host& h, ActionArgs& a) { return h.replaceMacro(a); }},
        {"screentouch", 2, 3, "an LCD pixel's x and y and a hold time in ms",
         [](Host& h, ActionArgs& a) { return h.touchRemoteScreen(a); }},
        {"dfuread", 1, 1, "one file path",
         [](Host& h, ActionArgs& a) {
             // The request is tried first; the right side runs when it was refused, records the
             // reason and yields false.
             return h.w.tools.firmwareDialog()->startRead(a.text(1)) ||
                    h.refusedByFirmwareDialog(a);
         }},
        {"dfuwrite", 1, 1, "one firmware file path",
         [](Host& h, ActionArgs& a) {
             return h.w.tools.firmwareDialog()->startWrite(a.text(1), true) ||
                    h.refusedByFirmwareDialog(a);
         }},
        {"dfuleave", 0, -1, "any arguments",
         [](Host& h, ActionArgs& a) {
             return h.w.tools.firmwareDialog()->startLeave() || h.refusedByFirmwareDialog(a);
         }},
        {"recordfolder", 0, 1, "at most one folder path",
         [](Host& h, ActionArgs& a) {
             h.w.settings.recordFolder = a.text(1);
             return true;
         }},
        {"levels", 2, 2, "the bottom and the top level",
         [](Host& h, ActionArgs& a) { return h.setLevelLimits(a); }},
        {"mouse", 4, 4, "a kind, a place, a frequency and a level",
         [](Host& h, ActionArgs& a) { return h.sendSpectrumMouse(a); }},
        {"menu", 2, -1, "a frequency, a level and an entry's text prefix",
         [](Host& h, ActionArgs& a) { return h.triggerSpectrumMenuEntry(a); }},
    }};

    ActionArgs args(list);
    actionFailure.clear();
    for (const Action& action : kActions) {
        if (name != QLatin1String(action.name))
            continue;
        // The count check comes first, so a handler can rely on its row's minimum number of
        // arguments.
        const bool done =
            args.countIn(action.minArgs, action.maxArgs, QString::fromLatin1(action.usage)) &&
            action.run(*this, args);
        actionFailure = done ? QString() : args.error();
        return done;
    }
    actionFailure = QStringLiteral("no such action");
    return false;
}

bool WindowTestHost::refusedByFirmwareDialog(ActionArgs& args) const {
    // Asked after the dialog has refused, so a dialog that is not busy is taken to lack a selected
    // device.
    return args.fail(w.tools.firmwareDialog()->isBusy()
                         ? QStringLiteral("the firmware dialog is busy with a request")
                         : QStringLiteral("no DFU device is selected"));
}

bool WindowTestHost::triggerMemoryEntry(ActionArgs& args) {
    const std::optional<int> n = memoryNumber(args);
    if (!n)
        return false;
    const std::array<QToolButton*, 3> buttons{w.ui.m1Button, w.ui.m2Button, w.ui.m3Button};
    const QString prefix = args.textFrom(2);
    if (triggerByPrefix(buttons[*n - 1]->menu()->actions(), prefix))
        return true;
    return args.fail(QStringLiteral("no entry of the M%1 menu begins with '%2'")
                         .arg(QString::number(*n), prefix));
}

bool WindowTestHost::replaceMacro(ActionArgs& args) {
    const std::optional<int> n = args.wholeNumber(1, QStringLiteral("macro number"));
    if (!n)
        return false;
    // setMacros takes the complete lists, so both are read, one entry is changed in each and all
    // are written back.
    QStringList names = w.tools.consoleWindow()->macroNames();
    QStringList bodies = w.tools.consoleWindow()->macroBodies();
    // Widened before the subtraction, so the smallest int cannot overflow. The index must fit both
    // lists: with 8 names and 6 bodies, macro 7 is refused.
    const qsizetype i = qsizetype(*n) - 1;
    if (i < 0 || i >= names.size() || i >= bodies.size())
        return args.fail(QStringLiteral("macro %1 is not between 1 and %2")
                             .arg(*n)
                             .arg(std::min(names.size(), bodies.size())));
    names[i] = args.text(2);
    // The bar stands for a line break, so "A|B" becomes a body with the two lines A and B.
    bodies[i] = args.textFrom(3).replace(QLatin1Char('|'), QLatin1Char('\n'));
    w.tools.consoleWindow()->setMacros(names, bodies);
    return true;
}

bool WindowTestHost::touchRemoteScreen(ActionArgs& args) {
    const std::optional<QPoint> lcd =
        args.wholeNumberPair(1, QStringLiteral("x"), QStringLiteral("y"));
    if (!lcd)
        return false;
    const bool held = args.count() == 3;
    // Without a third argument this holds 0, so an empty value means a hold time that could not be
    // read.
    const std::optional<int> hold = held ? args.wholeNumber(3, QStringLiteral("hold time")) : 0;
    if (!hold)
        return false;
    ScreenView* view = w.tools.screenWindow()->view();
    const QPointF point = view->fromLcd(*lcd);
    // The view's own mouse handling turns these into touches of the device screen.
    sendMouseEvent(view, point, QEvent::MouseButtonPress);
    // With a hold time the action returns while the touch is still down: 500 releases it about 500
    // ms later from the event loop. A negative time counts as 0, which still waits for the event
    // loop.
    if (held)
        QTimer::singleShot(std::max(*hold, 0), view, delayedScreenRelease(view, point));
    else
        sendMouseEvent(view, point, QEvent::MouseButtonRelease);
    return true;
}

bool WindowTestHost::setLevelLimits(ActionArgs& args) {
    const std::optional<QPointF> limits =
        args.numberPair(1, QStringLiteral("bottom"), QStringLiteral("top"));
    if (!limits)
        return false;
    ViewSettings v = w.ui.spectrum->levelScale();
    v.autoMin = false;
    v.autoMax = false;
    // Just the pair of the present unit's kind changes: with a logarithmic unit, -100 and 0 go to
    // logMin and logMax, while linMin and linMax stay.
    if (isLogUnit(v.unit)) {
        v.logMin = limits->x();
        v.logMax = limits->y();
    } else {
        v.linMin = limits->x();
        v.linMax = limits->y();
    }
    w.ui.spectrum->setLevelScale(v);
    // Redraws before returning, so that a script's next step meets the new scale.
    w.ui.spectrum->replot(QCustomPlot::rpImmediateRefresh);
    return true;
}

bool WindowTestHost::sendSpectrumMouse(ActionArgs& args) {
    const MouseKind* kind = mouseKind(args.text(1));
    if (!kind)
        return args.fail(QStringLiteral("argument 1 (kind) '%1' is not press, move, hover, "
                                        "release, click, dblclick, wheelup or wheeldown")
                             .arg(args.text(1)));
    const std::optional<QPointF> place =
        args.numberPair(3, QStringLiteral("frequency"), QStringLiteral("level"));
    if (!place)
        return false;

    SpectrumView* view = w.ui.spectrum;
    view->replot(QCustomPlot::rpImmediateRefresh); // the axis layout the pixels come from
    const QPointF point = view->mapToPixel(args.text(2), place->x(), place->y());
    // Steps go out in order at one pixel, so a click is a press and a release at the same point;
    // for a wheel kind the loop below has nothing to send.
    if (kind->steps.isEmpty())
        sendWheelNotch(view, point, kind->wheelAngle);
    for (const MouseStep& step : kind->steps)
        sendMouseEventAt(view, point, step.type, step.button, step.buttons);
    return true;
}

bool WindowTestHost::triggerSpectrumMenuEntry(ActionArgs& args) {
    const std::optional<QPointF> place =
        args.numberPair(1, QStringLiteral("frequency"), QStringLiteral("level"));
    if (!place)
        return false;
    const QString prefix = args.textFrom(3);
    QObject parent; // the entries go with it, whichever was triggered
    const QPointF point = w.ui.spectrum->mapToPixel(QStringLiteral("plot"), place->x(), place->y());
    // Slots connected directly to the entry run inside this call, before parent is destroyed at
    // the return.
    if (triggerByPrefix(w.ui.spectrum->buildContextMenu(point, &parent), prefix))
        return true;
    return args.fail(QStringLiteral("no entry of the graph's menu begins with '%1'").arg(prefix));
}
