#pragma once

#include <QString>
#include <Qt>

class QWidget;

// Simulated keyboard input delivered synchronously to a widget. Unlike the plain test-library
// helpers these accept any character and any key, so a script can never abort the program.

// Types the text one character at a time (a key press and release each), the character as
// the event text.
void typeText(QWidget* widget, const QString& text);

// One click of a key with its modifiers: modifier presses, the key's press and release
// carrying its Latin-1 text when it has one, modifier releases.
void clickKey(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers);
