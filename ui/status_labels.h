#pragma once

class QLabel;
class QMainWindow;

// The main window's permanent status-bar labels, left to right after the step label.
struct StatusLabels {
    QLabel* step = nullptr;
    QLabel* sweeps = nullptr;
    QLabel* avgCount = nullptr;
    QLabel* pointsRate = nullptr;
    QLabel* battery = nullptr;
};

// Creates the labels as children of window and adds them to its status bar.
StatusLabels createStatusLabels(QMainWindow& window);
