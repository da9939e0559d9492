#pragma once

#include <QString>

#include <functional>

class QAbstractButton;
class QComboBox;
class QLabel;
class QLineEdit;
class QObject;
class QTabWidget;
class QTableWidget;
class QWidget;

using TextSetter = std::function<void(const QString&)>;

// Puts every reachable text under root into the current language. The English source of
// each text is remembered on its object, so the pass can run again in another language.
void retranslateWidgets(QWidget* root);

// The text rule: remembers the English source in "enText", the last result in "appliedText".
void retranslateText(QObject* object, const QString& current, const TextSetter& setter);

// A text that the program sets between passes: shows `shown` now and keeps `english` as the
// source the next pass translates from, so a translated text is never taken for English.
void setRuntimeText(QObject* object, const QString& english, const QString& shown,
                    const TextSetter& setter);

// The same for a button or label text, shown in the current language at once.
void setRuntimeText(QAbstractButton* button, const QString& english);
void setRuntimeText(QLabel* label, const QString& english);

// The text rule on a widget's tool tip ("enTip" / "appliedTip").
void retranslateToolTip(QWidget* widget, const TextSetter& setter);

// The text rule on a line edit's placeholder ("enPlaceholder" / "appliedPlaceholder").
void retranslateLineEdit(QLineEdit* edit);

// Items from "enItems"; skipped when the combo's "noTranslate" property is true.
void retranslateComboItems(QComboBox* combo);

// Tab texts from "enTabs", looked up without "&".
void retranslateTabs(QTabWidget* tabs);

// Horizontal header texts; the English source sits in each header item under role 257.
void retranslateTableHeaders(QTableWidget* table);
