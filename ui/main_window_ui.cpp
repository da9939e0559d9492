/*
 * Builds the main window in code: widgets, layouts, actions, menus and tool bar. setupUi runs the
 * create functions in a fixed order, because each of them leaves pointers in the shared
 * MainWindowUi that later ones use as parents, layouts or menu entries. Several containers are
 * made early and put into their parent only when their contents are complete. Texts come last,
 * from retranslateUi, which changes existing objects and creates none. The object names matter
 * beyond this code: Qt uses them for the saved window state and for connecting slots by name.
 */
#include "ui/main_window_ui.h"

#include "panels/form_objects.h"
#include "panels/generator_panel.h"
#include "ui/spectrum_view.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMetaObject>
#include <QPushButton>
#include <QScrollArea>
#include <QSpacerItem>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// For rows nested in another layout. It is created without a parent, since a parent widget would
// take it as its own top layout. The caller has to pass it to addLayout, which also takes over its
// ownership.
template <class L> L* namedLayout(const char* name, int spacing) {
    auto* layout = new L();
    layout->setObjectName(QString::fromLatin1(name));
    layout->setSpacing(spacing);
    return layout;
}

// The four control groups get their grids here, so their spacing and margins agree and the groups
// line up in the column.
QGridLayout* groupGrid(QGroupBox* group, const char* name) {
    auto* grid = named<QGridLayout>(group, name);
    grid->setSpacing(4);
    grid->setContentsMargins(6, 4, 6, 6);
    return grid;
}

// Replaces the whole policy of the widget, so flags set on it before, such as height-for-width,
// are lost. Widgets in one row with the same stretch share the spare width equally.
void setPolicy(QWidget* widget, QSizePolicy::Policy horizontal, QSizePolicy::Policy vertical,
               int horizontalStretch) {
    QSizePolicy policy(horizontal, vertical);
    policy.setHorizontalStretch(horizontalStretch);
    policy.setVerticalStretch(0);
    widget->setSizePolicy(policy);
}

// Items are created empty; retranslateUi gives them their texts by index.
void addEmptyItems(QComboBox* combo, int count) {
    for (int i = 0; i < count; ++i)
        combo->addItem(QString());
}

QDoubleSpinBox* levelSpin(QGroupBox* group, const char* name, double minimum, double maximum,
                          double value) {
    auto* spin = named<QDoubleSpinBox>(group, name);
    // Without keyboard tracking valueChanged waits until the entry is finished. Otherwise typing
    // "-30" would first report -3 and send that level on.
    spin->setKeyboardTracking(false);
    spin->setDecimals(1);
    // Decimals come before the limits, which Qt rounds to them, and the limits before the value:
    // in the default range from 0 to 99.99 a start value of -30 would be clamped to 0.
    spin->setMinimum(minimum);
    spin->setMaximum(maximum);
    spin->setValue(value);
    return spin;
}

// A click on the button toggles its checked state, while the arrow part opens its menu, so showing
// a memory and working on it stay apart.
QToolButton* memoryButton(QGroupBox* group, const char* name) {
    auto* button = named<QToolButton>(group, name);
    button->setCheckable(true);
    button->setPopupMode(QToolButton::MenuButtonPopup);
    setPolicy(button, QSizePolicy::Expanding, QSizePolicy::Fixed, 1);
    return button;
}

// Runs first in setupUi, since createFrame later puts these actions into the menus and the tool
// bar.
void createActions(MainWindowUi& ui, QMainWindow* window) {
    ui.actionSaveCsv = named<QAction>(window, "actionSaveCsv");
    ui.actionSaveImage = named<QAction>(window, "actionSaveImage");
    ui.actionCopyImage = named<QAction>(window, "actionCopyImage");
    ui.actionRecord = named<QAction>(window, "actionRecord");
    ui.actionRecord->setCheckable(true);
    ui.actionExit = named<QAction>(window, "actionExit");
    ui.actionShowMarkers = named<QAction>(window, "actionShowMarkers");
    ui.actionShowMarkers->setCheckable(true);
    // Checked from the start, the same default that restoreSettings takes when the file has no
    // such key.
    ui.actionShowMarkers->setChecked(true);
    ui.actionFirmware = named<QAction>(window, "actionFirmware");
    ui.actionSettings = named<QAction>(window, "actionSettings");
    ui.actionScreen = named<QAction>(window, "actionScreen");
    ui.actionConsole = named<QAction>(window, "actionConsole");
    ui.actionBattery = named<QAction>(window, "actionBattery");
    ui.actionAbout = named<QAction>(window, "actionAbout");
}

// Creates the central widget and the row at its top. The mode stack is created here too, but
// createGraphSide adds it below the row once its pages are filled.
void createDeviceBar(MainWindowUi& ui, QMainWindow* window) {
    ui.centralwidget = named<QWidget>(window, "centralwidget");
    ui.centralLayout = named<QVBoxLayout>(ui.centralwidget, "centralLayout");
    ui.centralLayout->setSpacing(4);
    ui.centralLayout->setContentsMargins(4, 2, 4, 2);

    ui.deviceBar = named<QWidget>(ui.centralwidget, "deviceBar");
    ui.deviceBarLayout = named<QHBoxLayout>(ui.deviceBar, "deviceBarLayout");
    ui.deviceBarLayout->setSpacing(6);
    ui.deviceBarLayout->setContentsMargins(0, 0, 0, 0);

    ui.portCombo = named<QComboBox>(ui.deviceBar, "portCombo");
    ui.portCombo->setMinimumWidth(170);
    ui.deviceBarLayout->addWidget(ui.portCombo);

    ui.connectButton = named<QPushButton>(ui.deviceBar, "connectButton");
    ui.connectButton->setCheckable(true);
    ui.deviceBarLayout->addWidget(ui.connectButton);

    ui.deviceLabel = named<QLabel>(ui.deviceBar, "deviceLabel");
    // The Ignored policy disregards the width of the text, so a long device description cannot
    // widen the window; the label takes whatever room the row has left.
    setPolicy(ui.deviceLabel, QSizePolicy::Ignored, QSizePolicy::Preferred, 1);
    // Shows texts that come from the device, which must never be read as markup.
    ui.deviceLabel->setTextFormat(Qt::PlainText);
    ui.deviceBarLayout->addWidget(ui.deviceLabel);

    ui.firmwareWarningLabel = named<QLabel>(ui.deviceBar, "firmwareWarningLabel");
    // Rich text is needed for the link in this label. Its text is the fixed one from
    // retranslateUi, not one from the device.
    ui.firmwareWarningLabel->setTextFormat(Qt::RichText);
    ui.deviceBarLayout->addWidget(ui.firmwareWarningLabel);

    ui.analyzerButton = named<QToolButton>(ui.deviceBar, "analyzerButton");
    ui.analyzerButton->setMinimumWidth(100);
    ui.analyzerButton->setCheckable(true);
    ui.analyzerButton->setChecked(true);
    // Auto-exclusive buttons with the same parent act as a group: checking one unchecks the other.
    // The analyzer button starts checked to agree with page 0, which setupUi selects.
    ui.analyzerButton->setAutoExclusive(true);
    ui.deviceBarLayout->addWidget(ui.analyzerButton);

    ui.generatorButton = named<QToolButton>(ui.deviceBar, "generatorButton");
    ui.generatorButton->setMinimumWidth(100);
    ui.generatorButton->setCheckable(true);
    ui.generatorButton->setAutoExclusive(true);
    ui.deviceBarLayout->addWidget(ui.generatorButton);

    ui.centralLayout->addWidget(ui.deviceBar);

    ui.modeStack = named<QStackedWidget>(ui.centralwidget, "modeStack");
}

// Makes the analyzer page, its splitter and the empty controls column. The group functions called
// next fill controlsLayout from top to bottom in call order.
void createAnalyzerFrame(MainWindowUi& ui) {
    // No parent yet: the mode stack takes ownership when createGraphSide adds the page.
    ui.analyzerPage = new QWidget();
    ui.analyzerPage->setObjectName(QStringLiteral("analyzerPage"));
    ui.analyzerLayout = named<QHBoxLayout>(ui.analyzerPage, "analyzerLayout");
    ui.analyzerLayout->setContentsMargins(0, 0, 0, 0);

    ui.splitter = named<QSplitter>(ui.analyzerPage, "splitter");
    ui.splitter->setOrientation(Qt::Horizontal);
    // Neither side can be dragged down to nothing, so the controls and the graph cannot disappear
    // by accident.
    ui.splitter->setChildrenCollapsible(false);

    ui.controlsScroll = named<QScrollArea>(ui.splitter, "controlsScroll");
    ui.controlsScroll->setMinimumWidth(250);
    ui.controlsScroll->setFrameShape(QFrame::NoFrame);
    ui.controlsScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The panel follows the width of the scroll area and scrolls only vertically. The minimum
    // width above matters because, without a horizontal bar, controls cut off at the side could
    // not be reached.
    ui.controlsScroll->setWidgetResizable(true);

    // Stays without a parent until createTraceGroup hands it to the scroll area, which then owns
    // it.
    ui.controlsPanel = new QWidget();
    ui.controlsPanel->setObjectName(QStringLiteral("controlsPanel"));
    ui.controlsLayout = named<QVBoxLayout>(ui.controlsPanel, "controlsLayout");
    ui.controlsLayout->setSpacing(6);
    ui.controlsLayout->setContentsMargins(0, 0, 2, 0);
}

// A grid of four columns, two pairs of label and field per row. The order of creation is also Qt's
// default tab order, so Tab goes from start to stop, centre and span.
void createSweepGroup(MainWindowUi& ui) {
    auto* group = named<QGroupBox>(ui.controlsPanel, "sweepGroup");
    ui.sweepGroup = group;
    ui.sweepLayout = groupGrid(group, "sweepLayout");

    ui.startLabel = named<QLabel>(group, "startLabel");
    ui.sweepLayout->addWidget(ui.startLabel, 0, 0);
    ui.startEdit = named<QLineEdit>(group, "startEdit");
    ui.sweepLayout->addWidget(ui.startEdit, 0, 1);
    ui.stopLabel = named<QLabel>(group, "stopLabel");
    ui.sweepLayout->addWidget(ui.stopLabel, 0, 2);
    ui.stopEdit = named<QLineEdit>(group, "stopEdit");
    ui.sweepLayout->addWidget(ui.stopEdit, 0, 3);

    ui.centerLabel = named<QLabel>(group, "centerLabel");
    ui.sweepLayout->addWidget(ui.centerLabel, 1, 0);
    ui.centerEdit = named<QLineEdit>(group, "centerEdit");
    ui.sweepLayout->addWidget(ui.centerEdit, 1, 1);
    ui.spanLabel = named<QLabel>(group, "spanLabel");
    ui.sweepLayout->addWidget(ui.spanLabel, 1, 2);
    ui.spanEdit = named<QLineEdit>(group, "spanEdit");
    ui.sweepLayout->addWidget(ui.spanEdit, 1, 3);

    ui.pointsLabel = named<QLabel>(group, "pointsLabel");
    ui.sweepLayout->addWidget(ui.pointsLabel, 2, 0);
    ui.pointsCombo = named<QComboBox>(group, "pointsCombo");
    // The number must match the texts given in retranslateUi: an item too many would stay blank,
    // and a text too many would be dropped. Counts that showConfig appends come after these nine
    // and keep their own text.
    addEmptyItems(ui.pointsCombo, 9);
    ui.sweepLayout->addWidget(ui.pointsCombo, 2, 1);
    ui.deviceRangeButton = named<QPushButton>(group, "deviceRangeButton");
    ui.sweepLayout->addWidget(ui.deviceRangeButton, 2, 2, 1, 2);

    // The nested row frees the buttons from the grid's column widths: Scan and Once share the
    // space equally, and the check box keeps its natural width.
    ui.scanRowLayout = namedLayout<QHBoxLayout>("scanRowLayout", 4);
    ui.scanButton = named<QPushButton>(group, "scanButton");
    // The checked look means a continuous scan; showScanMode sets it together with the text
    // "Stop".
    ui.scanButton->setCheckable(true);
    setPolicy(ui.scanButton, QSizePolicy::Expanding, QSizePolicy::Fixed, 1);
    ui.scanRowLayout->addWidget(ui.scanButton);
    ui.onceButton = named<QPushButton>(group, "onceButton");
    setPolicy(ui.onceButton, QSizePolicy::Expanding, QSizePolicy::Fixed, 1);
    ui.scanRowLayout->addWidget(ui.onceButton);
    ui.logCheck = named<QCheckBox>(group, "logCheck");
    ui.scanRowLayout->addWidget(ui.logCheck);
    ui.sweepLayout->addLayout(ui.scanRowLayout, 3, 0, 1, 4);

    ui.controlsLayout->addWidget(group);
}

// A grid of three columns. The LNA box and the input row are shown or hidden by applyModel, and a
// hidden widget takes no room in the grid, so the group shrinks for models without them.
void createReceiverGroup(MainWindowUi& ui) {
    auto* group = named<QGroupBox>(ui.controlsPanel, "receiverGroup");
    ui.receiverGroup = group;
    ui.receiverLayout = groupGrid(group, "receiverLayout");

    ui.rbwLabel = named<QLabel>(group, "rbwLabel");
    ui.receiverLayout->addWidget(ui.rbwLabel, 0, 0);
    // Left without items here, as is attenCombo: applyModel fills both to suit the connected
    // model.
    ui.rbwCombo = named<QComboBox>(group, "rbwCombo");
    ui.receiverLayout->addWidget(ui.rbwCombo, 0, 1, 1, 2);

    ui.attenLabel = named<QLabel>(group, "attenLabel");
    ui.receiverLayout->addWidget(ui.attenLabel, 1, 0);
    ui.attenCombo = named<QComboBox>(group, "attenCombo");
    setPolicy(ui.attenCombo, QSizePolicy::Expanding, QSizePolicy::Fixed, 1);
    ui.receiverLayout->addWidget(ui.attenCombo, 1, 1);
    ui.lnaCheck = named<QCheckBox>(group, "lnaCheck");
    ui.receiverLayout->addWidget(ui.lnaCheck, 1, 2);

    ui.inputLabel = named<QLabel>(group, "inputLabel");
    ui.receiverLayout->addWidget(ui.inputLabel, 2, 0);
    ui.inputCombo = named<QComboBox>(group, "inputCombo");
    // The index has a meaning: editInput takes 0 as the low input and anything else as the high
    // one, and showConfig selects by the same rule.
    addEmptyItems(ui.inputCombo, 2);
    ui.receiverLayout->addWidget(ui.inputCombo, 2, 1, 1, 2);

    ui.analyzerGainLabel = named<QLabel>(group, "analyzerGainLabel");
    ui.receiverLayout->addWidget(ui.analyzerGainLabel, 3, 0);
    // A stored gain outside -100 to 100 dB would be shown clamped to the nearer end.
    ui.analyzerGainSpin = levelSpin(group, "analyzerGainSpin", -100.0, 100.0, 0.0);
    ui.receiverLayout->addWidget(ui.analyzerGainSpin, 3, 1, 1, 2);

    ui.controlsLayout->addWidget(group);
}

void createTrackGroup(MainWindowUi& ui) {
    auto* group = named<QGroupBox>(ui.controlsPanel, "trackGroup");
    ui.trackGroup = group;
    ui.trackLayout = groupGrid(group, "trackLayout");

    ui.trackerPortCombo = named<QComboBox>(group, "trackerPortCombo");
    setPolicy(ui.trackerPortCombo, QSizePolicy::Expanding, QSizePolicy::Fixed, 1);
    ui.trackLayout->addWidget(ui.trackerPortCombo, 0, 0, 1, 2);
    ui.trackerConnectButton = named<QPushButton>(group, "trackerConnectButton");
    ui.trackerConnectButton->setCheckable(true);
    ui.trackLayout->addWidget(ui.trackerConnectButton, 0, 2);

    ui.trackerLabel = named<QLabel>(group, "trackerLabel");
    // The label shows the tracker's model and hardware texts, which have to appear literally even
    // if they look like markup.
    ui.trackerLabel->setTextFormat(Qt::PlainText);
    ui.trackLayout->addWidget(ui.trackerLabel, 1, 0, 1, 3);

    ui.trackCheck = named<QCheckBox>(group, "trackCheck");
    ui.trackLayout->addWidget(ui.trackCheck, 2, 0);
    // This range is a start value. onTrackerConnected sets the limits of the tracker that is
    // actually connected.
    ui.trackLevelSpin = levelSpin(group, "trackLevelSpin", -115.0, 13.0, -30.0);
    ui.trackLayout->addWidget(ui.trackLevelSpin, 2, 1, 1, 2);

    // The offset edit is created first but sits to the right of the output combo.
    ui.trackOffsetEdit = named<QLineEdit>(group, "trackOffsetEdit");
    ui.trackOffsetEdit->setMaximumWidth(80);
    ui.trackLayout->addWidget(ui.trackOffsetEdit, 3, 2);
    // Because of the order of creation, Tab reaches the offset before this combo, although the
    // combo stands to its left.
    ui.trackOutputCombo = named<QComboBox>(group, "trackOutputCombo");
    // The combo's width comes from the eight characters set below, not from its longest item. The
    // items arrive when a tracker connects and would otherwise widen the whole column.
    ui.trackOutputCombo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    ui.trackOutputCombo->setMinimumContentsLength(8);
    ui.trackLayout->addWidget(ui.trackOutputCombo, 3, 0, 1, 2);

    ui.controlsLayout->addWidget(group);
}

// Has to be the last of the group functions: after its own group it closes the controls column
// with a spacer and moves the finished panel into the scroll area and the splitter.
void createTraceGroup(MainWindowUi& ui) {
    auto* group = named<QGroupBox>(ui.controlsPanel, "traceGroup");
    ui.traceGroup = group;
    ui.traceLayout = groupGrid(group, "traceLayout");

    ui.calcLabel = named<QLabel>(group, "calcLabel");
    ui.traceLayout->addWidget(ui.calcLabel, 0, 0);
    ui.calcCombo = named<QComboBox>(group, "calcCombo");
    // The items follow the numbers of HoldMode, since restoreSettings uses int(hold) as the index.
    addEmptyItems(ui.calcCombo, 3);
    ui.traceLayout->addWidget(ui.calcCombo, 0, 1);
    ui.avgLabel = named<QLabel>(group, "avgLabel");
    ui.traceLayout->addWidget(ui.avgLabel, 0, 2);
    ui.avgCombo = named<QComboBox>(group, "avgCombo");
    // "Off" and then the powers of two up to 64, so index 3 stands for 8 sweeps. averageIndexOf
    // has to give indexes in this order.
    addEmptyItems(ui.avgCombo, 7);
    ui.traceLayout->addWidget(ui.avgCombo, 0, 3);
    ui.avgRestartButton = named<QToolButton>(group, "avgRestartButton");
    ui.traceLayout->addWidget(ui.avgRestartButton, 0, 4);

    ui.scaleLabel = named<QLabel>(group, "scaleLabel");
    ui.traceLayout->addWidget(ui.scaleLabel, 1, 0);
    // No items are made here, and retranslateUi has no texts for them, unlike the two combos
    // above.
    ui.scaleCombo = named<QComboBox>(group, "scaleCombo");
    ui.traceLayout->addWidget(ui.scaleCombo, 1, 1, 1, 4);

    ui.memoryLayout = namedLayout<QHBoxLayout>("memoryLayout", 4);
    ui.liveButton = named<QToolButton>(group, "liveButton");
    ui.liveButton->setCheckable(true);
    // The live trace is shown by default and the memories are not; restoreSettings then sets all
    // four buttons from the stored view.
    ui.liveButton->setChecked(true);
    setPolicy(ui.liveButton, QSizePolicy::Expanding, QSizePolicy::Fixed, 1);
    ui.memoryLayout->addWidget(ui.liveButton);
    ui.m1Button = memoryButton(group, "m1Button");
    ui.memoryLayout->addWidget(ui.m1Button);
    ui.m2Button = memoryButton(group, "m2Button");
    ui.memoryLayout->addWidget(ui.m2Button);
    ui.m3Button = memoryButton(group, "m3Button");
    ui.memoryLayout->addWidget(ui.m3Button);
    ui.traceLayout->addLayout(ui.memoryLayout, 2, 0, 1, 5);

    ui.normButton = named<QPushButton>(group, "normButton");
    ui.normButton->setCheckable(true);
    ui.traceLayout->addWidget(ui.normButton, 3, 0, 1, 2);
    ui.autoScaleButton = named<QPushButton>(group, "autoScaleButton");
    ui.traceLayout->addWidget(ui.autoScaleButton, 3, 2, 1, 3);

    ui.sweepNameEdit = named<QLineEdit>(group, "sweepNameEdit");
    ui.traceLayout->addWidget(ui.sweepNameEdit, 4, 0, 1, 5);

    ui.controlsLayout->addWidget(group);
    // Takes up the spare height, so the groups stay together at the top instead of spreading over
    // the column. It has to follow the last group.
    ui.controlsSpacer = new QSpacerItem(20, 0, QSizePolicy::Minimum, QSizePolicy::Expanding);
    ui.controlsLayout->addItem(ui.controlsSpacer);
    ui.controlsScroll->setWidget(ui.controlsPanel);
    // Added before the graph side, which puts the controls on the left. The saved splitter sizes
    // go by this order, so swapping the two would apply them to the wrong sides.
    ui.splitter->addWidget(ui.controlsScroll);
}

// Buttons stand in the row in the order of the calls. The marker panel and its button layout must
// exist before the first call.
QPushButton* markerButton(MainWindowUi& ui, const char* name) {
    auto* button = named<QPushButton>(ui.markerPanel, name);
    ui.markerButtonsLayout->addWidget(button);
    return button;
}

// Builds the graph with the marker panel below it, then joins the pieces made earlier from the
// inside out: splitter into page, page into stack, stack into the central layout.
void createGraphSide(MainWindowUi& ui) {
    ui.graphSplitter = named<QSplitter>(ui.splitter, "graphSplitter");
    ui.graphSplitter->setOrientation(Qt::Vertical);
    ui.graphSplitter->setChildrenCollapsible(false);

    ui.spectrum = named<SpectrumView>(ui.graphSplitter, "spectrum");
    setPolicy(ui.spectrum, QSizePolicy::Expanding, QSizePolicy::Expanding, 1);
    ui.spectrum->setMinimumSize(QSize(400, 300));
    // Lets the graph take the keyboard focus by a click or by Tab; a plain widget accepts neither
    // and would get no key presses.
    ui.spectrum->setFocusPolicy(Qt::StrongFocus);
    ui.graphSplitter->addWidget(ui.spectrum);

    ui.markerPanel = named<QWidget>(ui.graphSplitter, "markerPanel");
    ui.markerPanelLayout = named<QVBoxLayout>(ui.markerPanel, "markerPanelLayout");
    ui.markerPanelLayout->setSpacing(2);
    ui.markerPanelLayout->setContentsMargins(0, 2, 0, 0);

    ui.markerButtonsLayout = namedLayout<QHBoxLayout>("markerButtonsLayout", 4);
    ui.markersLabel = named<QLabel>(ui.markerPanel, "markersLabel");
    ui.markerButtonsLayout->addWidget(ui.markersLabel);
    ui.addMarkerButton = markerButton(ui, "addMarkerButton");
    ui.peakMarkerButton = markerButton(ui, "peakMarkerButton");
    ui.deltaMarkerButton = markerButton(ui, "deltaMarkerButton");
    ui.deleteMarkerButton = markerButton(ui, "deleteMarkerButton");
    ui.clearMarkersButton = markerButton(ui, "clearMarkersButton");
    // Takes the spare width at the end of the row, which keeps the buttons at the left.
    ui.markerButtonsSpacer = new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum);
    ui.markerButtonsLayout->addItem(ui.markerButtonsSpacer);
    ui.markerPanelLayout->addLayout(ui.markerButtonsLayout);

    ui.markerTable = named<QTableView>(ui.markerPanel, "markerTable");
    ui.markerTable->setMinimumHeight(40);
    // Editing starts by a double click or the platform's edit key, so a single click merely
    // selects a marker.
    ui.markerTable->setEditTriggers(QAbstractItemView::DoubleClicked |
                                    QAbstractItemView::EditKeyPressed);
    ui.markerTable->setAlternatingRowColors(true);
    // With whole rows and single selection there is at most one selected marker, so the buttons
    // that work on "the selected marker" have one clear target.
    ui.markerTable->setSelectionMode(QAbstractItemView::SingleSelection);
    ui.markerTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    ui.markerTable->horizontalHeader()->setStretchLastSection(true);
    ui.markerTable->verticalHeader()->setVisible(false);
    ui.markerTable->verticalHeader()->setDefaultSectionSize(20);
    ui.markerPanelLayout->addWidget(ui.markerTable);

    ui.graphSplitter->addWidget(ui.markerPanel);
    ui.splitter->addWidget(ui.graphSplitter);
    ui.analyzerLayout->addWidget(ui.splitter);
    // Page order counts: the analyzer page becomes index 0 and the generator panel, added below,
    // index 1.
    ui.modeStack->addWidget(ui.analyzerPage);

    // Created without a parent, since the stack takes ownership in addWidget.
    ui.generatorPanel = new GeneratorPanel(nullptr);
    ui.generatorPanel->setObjectName(QStringLiteral("generatorPanel"));
    ui.modeStack->addWidget(ui.generatorPanel);

    ui.centralLayout->addWidget(ui.modeStack);
}

// Attaches the finished contents to the window and adds its menu bar, tool bar and status bar. It
// needs the actions and the central widget from the earlier functions.
void createFrame(MainWindowUi& ui, QMainWindow* window) {
    window->setCentralWidget(ui.centralwidget);

    ui.menubar = named<QMenuBar>(window, "menubar");
    ui.menuFile = named<QMenu>(ui.menubar, "menuFile");
    ui.menuView = named<QMenu>(ui.menubar, "menuView");
    ui.menuHelp = named<QMenu>(ui.menubar, "menuHelp");
    ui.menuTools = named<QMenu>(ui.menubar, "menuTools");
    window->setMenuBar(ui.menubar);

    // The tool bar's object name is what saveState and restoreState recognise it by, so renaming
    // it would lose its place in layouts already saved.
    ui.mainToolBar = named<QToolBar>(window, "mainToolBar");
    ui.mainToolBar->setMovable(false);
    ui.mainToolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    window->addToolBar(Qt::TopToolBarArea, ui.mainToolBar);

    ui.statusbar = named<QStatusBar>(window, "statusbar");
    window->setStatusBar(ui.statusbar);

    // The menus stand in the order of these calls, not of their creation: File, View, Tools, Help.
    ui.menubar->addAction(ui.menuFile->menuAction());
    ui.menubar->addAction(ui.menuView->menuAction());
    ui.menubar->addAction(ui.menuTools->menuAction());
    ui.menubar->addAction(ui.menuHelp->menuAction());

    ui.menuFile->addAction(ui.actionSaveCsv);
    ui.menuFile->addAction(ui.actionSaveImage);
    ui.menuFile->addAction(ui.actionCopyImage);
    ui.menuFile->addSeparator();
    ui.menuFile->addAction(ui.actionRecord);
    ui.menuFile->addSeparator();
    ui.menuFile->addAction(ui.actionExit);

    ui.menuView->addAction(ui.actionShowMarkers);

    ui.menuTools->addAction(ui.actionScreen);
    ui.menuTools->addAction(ui.actionConsole);
    ui.menuTools->addAction(ui.actionBattery);
    ui.menuTools->addAction(ui.actionFirmware);
    ui.menuTools->addSeparator();
    ui.menuTools->addAction(ui.actionSettings);

    ui.menuHelp->addAction(ui.actionAbout);

    // These are the same action objects as in the menus. Text, checked and enabled state therefore
    // agree in both places: when setRecording unchecks the Record action, the menu entry and the
    // tool button both follow.
    ui.mainToolBar->addAction(ui.actionSaveCsv);
    ui.mainToolBar->addAction(ui.actionSaveImage);
    ui.mainToolBar->addAction(ui.actionCopyImage);
    ui.mainToolBar->addAction(ui.actionRecord);
    ui.mainToolBar->addSeparator();
    ui.mainToolBar->addAction(ui.actionScreen);
    ui.mainToolBar->addAction(ui.actionConsole);
    ui.mainToolBar->addAction(ui.actionBattery);
    ui.mainToolBar->addAction(ui.actionSettings);
}

// The context is fixed to "MainWindow", so translations have to be filed under that name; under
// another one they would not be found. Without a translation Qt returns the text itself.
QString tr(const char* text) {
    return QCoreApplication::translate("MainWindow", text, nullptr);
}

// Replaces texts by position and leaves the selection and the item data as they are, so the
// language can change without disturbing a choice.
void setItemTexts(QComboBox* combo, std::initializer_list<const char*> texts) {
    int index = 0;
    for (const char* text : texts)
        combo->setItemText(index++, tr(text));
}

} // namespace

void MainWindowUi::setupUi(QMainWindow* window) {
    // A name that the window already has is kept.
    if (window->objectName().isEmpty())
        window->setObjectName(QStringLiteral("MainWindow"));
    // A start size for a run without stored geometry; restoreSettings replaces it when there is
    // one.
    window->resize(1100, 700);

    // The order below is a chain of dependencies: actions before the menus, the device bar with
    // the mode stack before the pages, the controls panel before its groups, and the trace group
    // last of these because it closes the column.
    createActions(*this, window);
    createDeviceBar(*this, window);
    createAnalyzerFrame(*this);
    createSweepGroup(*this);
    createReceiverGroup(*this);
    createTrackGroup(*this);
    createTraceGroup(*this);
    createGraphSide(*this);
    createFrame(*this, window);
    modeStack->setCurrentIndex(0);

    // Fills in the texts that the create functions left out, so a new widget with a caption needs
    // a line there too.
    retranslateUi(window);
    // Connects slots of the window named on_<object>_<signal> by looking up children by object
    // name, so it has to wait until the named objects exist.
    QMetaObject::connectSlotsByName(window);
}

// Can run again on a finished window, but it writes the texts of the idle state: the connect
// buttons read "Connect" and the scan button "Scan". After a later run, texts that depend on state
// have to be set again, as showScanMode does for "Stop".
void MainWindowUi::retranslateUi(QMainWindow* window) {
    window->setWindowTitle(tr("Brelix-App"));

    actionSaveCsv->setText(tr("Save CSV..."));
    actionSaveCsv->setToolTip(tr("Save the trace as a CSV file"));
    // The shortcut goes through the translation as well, so a language can choose another key. On
    // macOS Qt maps Ctrl to the Command key.
    actionSaveCsv->setShortcut(tr("Ctrl+S"));
    actionSaveImage->setText(tr("Save image..."));
    actionSaveImage->setToolTip(tr("Save the graph as a PNG, JPEG or bitmap image"));
    actionCopyImage->setText(tr("Copy image"));
    actionCopyImage->setToolTip(tr("Copy the graph to the clipboard"));
    actionCopyImage->setShortcut(tr("Ctrl+C"));
    actionRecord->setText(tr("Record"));
    actionRecord->setToolTip(
        tr("Save every sweep as a CSV file in a new folder under the record folder"));
    actionExit->setText(tr("Exit"));
    actionShowMarkers->setText(tr("Marker list"));
    actionFirmware->setText(tr("Firmware update..."));
    actionFirmware->setToolTip(tr("Upload new firmware to the Brelix over USB (DFU)"));
    actionSettings->setText(tr("Settings..."));
    actionSettings->setToolTip(tr("Brelix configuration, colours, files"));
    actionScreen->setText(tr("Screen"));
    actionScreen->setToolTip(tr("The Brelix screen, with live remote control"));
    actionConsole->setText(tr("Console"));
    actionConsole->setToolTip(tr("Type Brelix commands and see the traffic"));
    actionBattery->setText(tr("Battery"));
    actionBattery->setToolTip(tr("Battery voltage over time"));
    actionAbout->setText(tr("About Brelix-App"));

    portCombo->setToolTip(
        tr("Serial port of the Brelix. A connected Brelix is selected automatically."));
    connectButton->setText(tr("Connect"));
    deviceLabel->setText(tr("Not connected"));
    firmwareWarningLabel->setToolTip(
        tr("Firmware older than v1.4-266 can lose a command sent over USB and then stop "
           "answering until it is restarted (fixed in v1.4-252 and v1.4-266). The app avoids "
           "the case it can in generator mode; new firmware avoids all of them."));
    // The href is what the label's linkActivated signal delivers. A translation may change the
    // words but has to keep this value and the tags.
    firmwareWarningLabel->setText(
        tr("<span style=\"color:#d35400\">Old firmware: may stop answering over USB</span> "
           "&middot; <a href=\"update\">Update the firmware</a>"));
    analyzerButton->setToolTip(tr("Spectrum analyzer: the Brelix measures (input mode)"));
    analyzerButton->setText(tr("Analyzer"));
    generatorButton->setToolTip(
        tr("Signal generator: the Brelix generates (output mode, RF off at first)"));
    generatorButton->setText(tr("Generator"));

    // The unit stands in the title because the fields below take a bare number as MHz: editRange
    // parses with a factor of 1e6.
    sweepGroup->setTitle(tr("Sweep (MHz)"));
    startLabel->setText(tr("Start"));
    stopLabel->setText(tr("Stop"));
    centerLabel->setText(tr("Center"));
    spanLabel->setText(tr("Span"));
    pointsLabel->setText(tr("Points"));
    // showConfig finds an item by comparing its text with the plain digits of the count. A
    // translation that regrouped them, such as "10 000", would no longer match, and a second item
    // would be appended.
    setItemTexts(pointsCombo, {"51", "101", "145", "290", "450", "1000", "3000", "10000", "30000"});
    deviceRangeButton->setToolTip(tr("Sweep the range that was set on the Brelix itself"));
    deviceRangeButton->setText(tr("From Brelix"));
    scanButton->setToolTip(tr("Sweep continuously (Esc stops)"));
    scanButton->setText(tr("Scan"));
    onceButton->setToolTip(tr("Sweep once"));
    onceButton->setText(tr("Once"));
    // The compiler joins neighbouring literals before tr sees them, so the whole sentence is one
    // translation key. A changed word in any of the pieces needs a new translation.
    logCheck->setToolTip(
        tr("Logarithmic frequencies: the points and the frequency axis (from 10 kHz). The "
           "Brelix sweeps linearly, so the sweep is made of one linear piece per octave; a "
           "tracking sweep has exact log points"));
    logCheck->setText(tr("Log"));

    receiverGroup->setTitle(tr("Receiver"));
    rbwLabel->setText(tr("RBW"));
    rbwCombo->setToolTip(tr("Resolution bandwidth"));
    attenLabel->setText(tr("Atten"));
    attenCombo->setToolTip(tr("Input attenuation"));
    lnaCheck->setToolTip(tr("Low noise amplifier (Brelix Torvi)"));
    lnaCheck->setText(tr("LNA"));
    inputLabel->setText(tr("Input"));
    setItemTexts(inputCombo, {"Low", "High"});
    inputCombo->setToolTip(tr("Brelix input: LOW 0-350 MHz, HIGH 240-960 MHz"));
    analyzerGainLabel->setText(tr("Ext. gain"));
    analyzerGainSpin->setToolTip(
        tr("Gain of an external amplifier (+) or attenuator (-) at the Brelix's RF port: levels "
           "are shown at the device under test. The Brelix's EXT GAIN, one value for analyzer "
           "and generator."));
    // A spin box puts the suffix directly after the number, so the space at the front belongs to
    // the text and gives "3.0 dB". Translations have to keep it.
    analyzerGainSpin->setSuffix(tr(" dB"));

    trackGroup->setToolTip(
        tr("A second Brelix as tracking generator: its output follows the sweep point by point. "
           "Cable its RF output to the input of the device under test, the device's output to "
           "this Brelix."));
    trackGroup->setTitle(tr("Tracking generator"));
    trackerPortCombo->setToolTip(tr("Port of the Brelix that generates"));
    trackerConnectButton->setText(tr("Connect"));
    trackerLabel->setText(tr("Not connected"));
    trackCheck->setToolTip(
        tr("Sweep with the tracking generator: one point at a time, the generator at that "
           "frequency (Normalize with a cable in place of the device gives its response)"));
    trackCheck->setText(tr("Track"));
    trackLevelSpin->setToolTip(tr("Output level of the tracking generator"));
    trackLevelSpin->setSuffix(tr(" dBm"));
    trackOffsetEdit->setToolTip(
        tr("Frequency offset of the tracking generator in MHz (+ or -): it generates at the "
           "swept frequency + offset. For a mixer with an external LO: the generator on its RF "
           "port, this Brelix on its IF port, offset = RF - IF (+LO when RF = IF + LO, -LO when "
           "RF = IF - LO). The generator's frequency error is not measured while an offset is "
           "set"));
    // Seen when the offset is zero, since showTrackConfig then clears the field instead of writing
    // 0.
    trackOffsetEdit->setPlaceholderText(tr("Offset MHz"));
    trackOutputCombo->setToolTip(
        tr("Output of a Brelix Torvi as tracking generator, as on the generator page: highest "
           "accuracy (mixer) or cleanest signal; Torvi accurate / Torvi cleanest also go above "
           "that path's maximum with the third harmonic of the LO"));

    traceGroup->setTitle(tr("Trace"));
    calcLabel->setText(tr("Mode"));
    setItemTexts(calcCombo, {"Normal", "Max hold", "Min hold"});
    avgLabel->setText(tr("Avg"));
    setItemTexts(avgCombo, {"Off", "2", "4", "8", "16", "32", "64"});
    avgCombo->setToolTip(tr("Moving average over this many sweeps (power)"));
    avgRestartButton->setToolTip(tr("Restart averaging and min/max hold"));
    // The caption is a single symbol, an open circle arrow, which leaves the tool tip to explain
    // the button.
    avgRestartButton->setText(tr("\u21BA"));
    scaleLabel->setText(tr("Unit"));
    // The escapes stand for the micro and ohm signs and keep the source in plain ASCII.
    scaleCombo->setToolTip(
        tr("Unit of the levels on the graph and in the marker readouts: dBm, dBmV, dB\u00B5V, "
           "dBW (log), W, mW, V, mV (linear; voltages across 50 \u03A9). CSV files stay in dBm"));
    liveButton->setToolTip(tr("Show the live trace"));
    liveButton->setText(tr("Live"));
    m1Button->setToolTip(tr("Memory 1: click to show/hide, arrow for store/load/save"));
    m1Button->setText(tr("M1"));
    m2Button->setToolTip(tr("Memory 2: click to show/hide, arrow for store/load/save"));
    m2Button->setText(tr("M2"));
    m3Button->setToolTip(tr("Memory 3: click to show/hide, arrow for store/load/save"));
    m3Button->setText(tr("M3"));
    normButton->setToolTip(tr("Show levels relative to the current trace"));
    normButton->setText(tr("Normalize"));
    autoScaleButton->setText(tr("Auto scale"));
    sweepNameEdit->setToolTip(tr("Shown above saved images and in saved CSV files"));
    sweepNameEdit->setPlaceholderText(tr("Sweep name (for images and CSV files)"));

    markersLabel->setText(tr("Markers"));
    addMarkerButton->setToolTip(
        tr("Add a marker at the strongest signal (or double click on the graph)"));
    addMarkerButton->setText(tr("Add"));
    peakMarkerButton->setToolTip(tr("Move the selected marker to the strongest signal"));
    peakMarkerButton->setText(tr("To peak"));
    deltaMarkerButton->setToolTip(tr("Toggle the selected marker between normal and delta "
                                     "(relative to the first normal marker)"));
    deltaMarkerButton->setText(tr("Delta"));
    deleteMarkerButton->setToolTip(tr("Delete the selected marker (Del)"));
    deleteMarkerButton->setText(tr("Delete"));
    clearMarkersButton->setToolTip(tr("Delete all markers"));
    clearMarkersButton->setText(tr("Clear all"));

    // The & marks the letter that opens the menu together with Alt. The four letters F, V, H and T
    // differ, and a translation should keep its letters distinct too.
    menuFile->setTitle(tr("&File"));
    menuView->setTitle(tr("&View"));
    menuHelp->setTitle(tr("&Help"));
    menuTools->setTitle(tr("&Tools"));
    // The tool bar does not display this title itself; Qt uses it as the entry in the window's
    // context menu that shows or hides the bar.
    mainToolBar->setWindowTitle(tr("Toolbar"));
}
