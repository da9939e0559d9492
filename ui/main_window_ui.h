/*
 * Gives the main window one place to reach the parts of its form, and declares their classes by
 * name so that including it pulls in no Qt headers. The pointers start null, so setupUi has to run
 * before one of them is followed. retranslateUi sets texts on objects that exist already, so it
 * too must come after they are built. These are plain pointers that do not turn null when Qt
 * deletes a widget, so they must not be used once the window is gone.
 */
#pragma once

// Names are enough for pointer members. Code that calls into one of these classes, or passes its
// pointer as a QWidget or QObject, needs the full header, because the base class is unknown until
// then.
class GeneratorPanel;
class QAction;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QMainWindow;
class QMenu;
class QMenuBar;
class QPushButton;
class QScrollArea;
class QSpacerItem;
class QSplitter;
class QStackedWidget;
class QStatusBar;
class QTableView;
class QToolBar;
class QToolButton;
class QVBoxLayout;
class QWidget;
class SpectrumView;

// The main window's form: non-owning pointers to every action, widget, layout and spacer, in
// creation order. Everything belongs to the window through Qt parentage. No behaviour is
// attached here; the main window wires the widgets and fills the device-dependent combos.
struct MainWindowUi {
    // A QAction keeps a single state for all the menus and tool bars it is added to, so disabling
    // it once greys it in each of them.
    QAction* actionSaveCsv = nullptr;
    QAction* actionSaveImage = nullptr;
    QAction* actionCopyImage = nullptr;
    QAction* actionRecord = nullptr;
    QAction* actionExit = nullptr;
    QAction* actionShowMarkers = nullptr;
    QAction* actionFirmware = nullptr;
    QAction* actionSettings = nullptr;
    QAction* actionScreen = nullptr;
    QAction* actionConsole = nullptr;
    QAction* actionBattery = nullptr;
    QAction* actionAbout = nullptr;

    // Central widget and device bar.
    QWidget* centralwidget = nullptr;
    QVBoxLayout* centralLayout = nullptr;
    QWidget* deviceBar = nullptr;
    QHBoxLayout* deviceBarLayout = nullptr;
    // An empty QComboBox has index -1, and adding the first item moves it to 0 and emits
    // currentIndexChanged. Refilling a connected combo therefore runs its handler unless signals
    // are blocked meanwhile.
    QComboBox* portCombo = nullptr;
    QPushButton* connectButton = nullptr;
    QLabel* deviceLabel = nullptr;
    QLabel* firmwareWarningLabel = nullptr;
    QToolButton* analyzerButton = nullptr;
    QToolButton* generatorButton = nullptr;
    QStackedWidget* modeStack = nullptr;

    // Analyzer page frame.
    QWidget* analyzerPage = nullptr;
    QHBoxLayout* analyzerLayout = nullptr;
    // A QSplitter arranges its children itself, without a layout; setSizes takes their sizes in
    // the order of insertion.
    QSplitter* splitter = nullptr;
    QScrollArea* controlsScroll = nullptr;
    QWidget* controlsPanel = nullptr;
    QVBoxLayout* controlsLayout = nullptr;

    // Sweep group.
    QGroupBox* sweepGroup = nullptr;
    QGridLayout* sweepLayout = nullptr;
    QLabel* startLabel = nullptr;
    QLineEdit* startEdit = nullptr;
    QLabel* stopLabel = nullptr;
    QLineEdit* stopEdit = nullptr;
    QLabel* centerLabel = nullptr;
    QLineEdit* centerEdit = nullptr;
    QLabel* spanLabel = nullptr;
    QLineEdit* spanEdit = nullptr;
    QLabel* pointsLabel = nullptr;
    QComboBox* pointsCombo = nullptr;
    QPushButton* deviceRangeButton = nullptr;
    QHBoxLayout* scanRowLayout = nullptr;
    QPushButton* scanButton = nullptr;
    QPushButton* onceButton = nullptr;
    QCheckBox* logCheck = nullptr;

    // Receiver group.
    QGroupBox* receiverGroup = nullptr;
    QGridLayout* receiverLayout = nullptr;
    QLabel* rbwLabel = nullptr;
    QComboBox* rbwCombo = nullptr;
    QLabel* attenLabel = nullptr;
    QComboBox* attenCombo = nullptr;
    QCheckBox* lnaCheck = nullptr;
    QLabel* inputLabel = nullptr;
    QComboBox* inputCombo = nullptr;
    QLabel* analyzerGainLabel = nullptr;
    // setValue clamps to the range, which is 0 to 99.99 by default: without a setRange first, -10
    // would be stored as 0.
    QDoubleSpinBox* analyzerGainSpin = nullptr;

    // Tracking-generator group.
    QGroupBox* trackGroup = nullptr;
    QGridLayout* trackLayout = nullptr;
    QComboBox* trackerPortCombo = nullptr;
    QPushButton* trackerConnectButton = nullptr;
    QLabel* trackerLabel = nullptr;
    QCheckBox* trackCheck = nullptr;
    QDoubleSpinBox* trackLevelSpin = nullptr;
    QLineEdit* trackOffsetEdit = nullptr;
    QComboBox* trackOutputCombo = nullptr;

    // Trace group.
    QGroupBox* traceGroup = nullptr;
    QGridLayout* traceLayout = nullptr;
    QLabel* calcLabel = nullptr;
    QComboBox* calcCombo = nullptr;
    QLabel* avgLabel = nullptr;
    QComboBox* avgCombo = nullptr;
    QToolButton* avgRestartButton = nullptr;
    QLabel* scaleLabel = nullptr;
    QComboBox* scaleCombo = nullptr;
    QHBoxLayout* memoryLayout = nullptr;
    QToolButton* liveButton = nullptr;
    QToolButton* m1Button = nullptr;
    QToolButton* m2Button = nullptr;
    QToolButton* m3Button = nullptr;
    QPushButton* normButton = nullptr;
    QPushButton* autoScaleButton = nullptr;
    QLineEdit* sweepNameEdit = nullptr;
    // A QSpacerItem is not a QObject, so findChild cannot reach it, and the layout it is added to
    // deletes it.
    QSpacerItem* controlsSpacer = nullptr;

    // Graph side and marker panel.
    QSplitter* graphSplitter = nullptr;
    SpectrumView* spectrum = nullptr;
    QWidget* markerPanel = nullptr;
    QVBoxLayout* markerPanelLayout = nullptr;
    QHBoxLayout* markerButtonsLayout = nullptr;
    QLabel* markersLabel = nullptr;
    QPushButton* addMarkerButton = nullptr;
    QPushButton* peakMarkerButton = nullptr;
    QPushButton* deltaMarkerButton = nullptr;
    QPushButton* deleteMarkerButton = nullptr;
    QPushButton* clearMarkersButton = nullptr;
    QSpacerItem* markerButtonsSpacer = nullptr;
    // setModel gives the view a new selection model, so connections to selection changes must be
    // made after it. The view does not own its model.
    QTableView* markerTable = nullptr;
    GeneratorPanel* generatorPanel = nullptr;

    // Window frame.
    QMenuBar* menubar = nullptr;
    QMenu* menuFile = nullptr;
    QMenu* menuView = nullptr;
    QMenu* menuHelp = nullptr;
    QMenu* menuTools = nullptr;
    QToolBar* mainToolBar = nullptr;
    QStatusBar* statusbar = nullptr;

    // Builds the whole form on window, then sets its texts.
    void setupUi(QMainWindow* window);
    // Sets the English source texts, titles, tool tips and shortcuts.
    void retranslateUi(QMainWindow* window);
};
