#pragma once

#include <QString>

#include <functional>

class QComboBox;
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
