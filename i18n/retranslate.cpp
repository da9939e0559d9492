/*
 * Walks a widget tree and replaces its texts with translations, keeping the English sources on the
 * Qt objects themselves: as dynamic properties, or as item data for table headers. applyTextRule
 * serves the single texts, which differ only in property names and setter, while combo boxes and
 * tabs store whole lists. A pass belongs after setCurrentLanguage, because translate reads the
 * language set there. setRuntimeText writes the same two properties as retranslateText, so a later
 * pass starts from the English given to it.
 */
#include "i18n/retranslate.h"

#include "i18n/languages.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDockWidget>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableWidget>
#include <QVariant>

namespace {

// Other code must keep its own header item data off this role, or that value would be taken for
// the English header text.
constexpr int kHeaderEnglishRole = Qt::UserRole + 1;

QString withoutMnemonics(QString text) {
    return text.remove(u'&');
}

// The shared rule for one text with its pair of properties.
void applyTextRule(QObject* object, const QString& current, const char* englishProperty,
                   const char* appliedProperty, const TextSetter& setter) {
    // An empty text leaves the stored source untouched.
    if (current.isEmpty())
        return;
    QString english = object->property(englishProperty).toString();
    const QString applied = object->property(appliedProperty).toString();
    // A text that is neither the source nor the last result was set by the program meanwhile.
    if (english.isEmpty() || (current != english && !applied.isEmpty() && current != applied)) {
        // With the source "Save" and the last result "Speichern", a current "Open" becomes the new
        // source, while "Speichern" is translated afresh from "Save".
        english = current;
        object->setProperty(englishProperty, english);
    }
    const QString translation = translate(english);
    if (translation != current)
        setter(translation);
    // Stored even when the setter was skipped, so that the next pass recognises the text on show
    // as its own.
    object->setProperty(appliedProperty, translation);
}

QStringList comboTexts(const QComboBox* combo) {
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i)
        texts.append(combo->itemText(i));
    return texts;
}

// True when some item shows neither its English source nor what the last pass applied:
// the program refilled the list with the same number of other texts.
bool comboRefilled(const QStringList& current, const QStringList& english,
                   const QStringList& applied) {
    // Equal sizes keep the indexing below in range. A changed item count is left to the caller,
    // which compares those sizes itself.
    if (applied.size() != current.size() || english.size() != current.size())
        return false;
    for (qsizetype i = 0; i < current.size(); ++i) {
        // With the sources "Off", "On" and the results "Aus", "An", a list now showing "Low",
        // "High" matches neither and counts as refilled.
        if (current[i] != english[i] && current[i] != applied[i])
            return true;
    }
    return false;
}

// findChildren searches all levels but leaves out root itself, so retranslateWidgets has to handle
// root separately. The list is complete before the first visit.
template <typename T> void forEachChild(QWidget* root, const std::function<void(T*)>& visit) {
    const QList<T*> children = root->findChildren<T*>();
    for (T* child : children)
        visit(child);
}

} // namespace

void retranslateText(QObject* object, const QString& current, const TextSetter& setter) {
    applyTextRule(object, current, "enText", "appliedText", setter);
}

void setRuntimeText(QObject* object, const QString& english, const QString& shown,
                    const TextSetter& setter) {
    // Both properties are replaced before the setter runs, so the next pass finds the shown text
    // equal to "appliedText" and keeps this source. That pass then shows translate(english), even
    // if `shown` was worded differently.
    object->setProperty("enText", english);
    object->setProperty("appliedText", shown);
    setter(shown);
}

void setRuntimeText(QAbstractButton* button, const QString& english) {
    setRuntimeText(button, english, translate(english),
                   [button](const QString& text) { button->setText(text); });
}

void setRuntimeText(QLabel* label, const QString& english) {
    setRuntimeText(label, english, translate(english),
                   [label](const QString& text) { label->setText(text); });
}

void retranslateToolTip(QWidget* widget, const TextSetter& setter) {
    applyTextRule(widget, widget->toolTip(), "enTip", "appliedTip", setter);
}

void retranslateLineEdit(QLineEdit* edit) {
    applyTextRule(edit, edit->placeholderText(), "enPlaceholder", "appliedPlaceholder",
                  [edit](const QString& text) { edit->setPlaceholderText(text); });
}

void retranslateComboItems(QComboBox* combo) {
    if (combo->property("noTranslate").toBool())
        return;
    const QStringList current = comboTexts(combo);
    QStringList english = combo->property("enItems").toStringList();
    const QStringList applied = combo->property("appliedItems").toStringList();
    // On the first pass "enItems" is missing, so the sizes differ and the items on show become the
    // source.
    if (english.size() != current.size() || comboRefilled(current, english, applied)) {
        english = current;
        combo->setProperty("enItems", english);
    }
    QStringList translations;
    for (int i = 0; i < combo->count() && i < english.size(); ++i) {
        const QString translation = translate(english[i]);
        if (combo->itemText(i) != translation)
            combo->setItemText(i, translation);
        // Every item is recorded, changed or not, so that the list lines up row by row with the
        // items when comboRefilled compares them.
        translations.append(translation);
    }
    combo->setProperty("appliedItems", translations);
}

void retranslateTabs(QTabWidget* tabs) {
    QStringList english = tabs->property("enTabs").toStringList();
    // The sources are read from the tabs on the first pass and again whenever the number of tabs
    // has changed.
    if (english.size() != tabs->count()) {
        english.clear();
        for (int i = 0; i < tabs->count(); ++i)
            english.append(tabs->tabText(i));
        tabs->setProperty("enTabs", english);
    }
    for (int i = 0; i < tabs->count() && i < english.size(); ++i) {
        // "&Log" is looked up as "Log". Without a translation the tab still shows "Log", since
        // translate returns the stripped text.
        const QString translation = translate(withoutMnemonics(english[i]));
        if (tabs->tabText(i) != translation)
            tabs->setTabText(i, translation);
    }
}

void retranslateTableHeaders(QTableWidget* table) {
    for (int column = 0; column < table->columnCount(); ++column) {
        QTableWidgetItem* item = table->horizontalHeaderItem(column);
        if (!item)
            continue;
        // The source is taken once per item; a header item that replaces another carries no such
        // data and starts from its own text.
        if (item->data(kHeaderEnglishRole).toString().isEmpty())
            item->setData(kHeaderEnglishRole, withoutMnemonics(item->text()));
        const QString translation = translate(item->data(kHeaderEnglishRole).toString());
        // A mnemonic alone is no difference: a header "&Name" stays as it is when the translation
        // is "Name".
        if (translation != withoutMnemonics(item->text()))
            item->setText(translation);
    }
}

void retranslateWidgets(QWidget* root) {
    if (!root)
        return;
    forEachChild<QAbstractButton>(root, [](QAbstractButton* button) {
        retranslateText(button, button->text(),
                        [button](const QString& text) { button->setText(text); });
    });
    forEachChild<QLabel>(root, [](QLabel* label) {
        retranslateText(label, label->text(),
                        [label](const QString& text) { label->setText(text); });
    });
    forEachChild<QGroupBox>(root, [](QGroupBox* box) {
        retranslateText(box, box->title(), [box](const QString& text) { box->setTitle(text); });
    });
    forEachChild<QDockWidget>(root, [](QDockWidget* dock) {
        retranslateText(dock, dock->windowTitle(),
                        [dock](const QString& text) { dock->setWindowTitle(text); });
    });
    forEachChild<QTabWidget>(root, [](QTabWidget* tabs) { retranslateTabs(tabs); });
    forEachChild<QComboBox>(root, [](QComboBox* combo) { retranslateComboItems(combo); });
    forEachChild<QLineEdit>(root, [](QLineEdit* edit) { retranslateLineEdit(edit); });
    forEachChild<QTableWidget>(root, [](QTableWidget* table) { retranslateTableHeaders(table); });
    forEachChild<QWidget>(root, [](QWidget* widget) {
        retranslateToolTip(widget, [widget](const QString& text) { widget->setToolTip(text); });
    });
    // Dock widgets come up a second time here. Their title already equals "appliedText", so the
    // rule arrives at the same translation.
    forEachChild<QWidget>(root, [](QWidget* widget) {
        if (!widget->windowTitle().isEmpty())
            retranslateText(widget, widget->windowTitle(),
                            [widget](const QString& text) { widget->setWindowTitle(text); });
    });
    // The passes above reached only descendants, so root's own title, combo items, tabs and tool
    // tip follow here.
    if (!root->windowTitle().isEmpty())
        retranslateText(root, root->windowTitle(),
                        [root](const QString& text) { root->setWindowTitle(text); });
    if (auto* combo = qobject_cast<QComboBox*>(root))
        retranslateComboItems(combo);
    if (auto* tabs = qobject_cast<QTabWidget*>(root))
        retranslateTabs(tabs);
    retranslateToolTip(root, [root](const QString& text) { root->setToolTip(text); });
    // Actions are not widgets and need their own search. It follows QObject parents, so an action
    // is found through its owner, not through the menu that shows it.
    const QList<QAction*> actions = root->findChildren<QAction*>();
    for (QAction* action : actions)
        retranslateText(action, action->text(),
                        [action](const QString& text) { action->setText(text); });
}
