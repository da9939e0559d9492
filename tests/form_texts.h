#pragma once

#include "i18n/catalogue.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QComboBox>
#include <QSet>
#include <QStringList>
#include <QTabWidget>
#include <QWidget>

// The texts an object shows: text, title, tool tip, placeholder, spin box suffix and special
// value text, window title, combo items and tab texts.
inline QStringList shownTexts(const QObject* object) {
    QStringList texts;
    for (const char* property : {"text", "title", "toolTip", "placeholderText", "suffix",
                                 "specialValueText", "windowTitle"}) {
        // A spin box's text is its value.
        if (qobject_cast<const QAbstractSpinBox*>(object) && qstrcmp(property, "text") == 0)
            continue;
        texts << object->property(property).toString();
    }
    if (auto* combo = qobject_cast<const QComboBox*>(object)) {
        for (int i = 0; i < combo->count(); ++i)
            texts << combo->itemText(i);
    }
    if (auto* tabs = qobject_cast<const QTabWidget*>(object)) {
        for (int i = 0; i < tabs->count(); ++i)
            texts << tabs->tabText(i);
    }
    texts.removeAll(QString());
    return texts;
}

inline const QSet<QString>& catalogueKeys() {
    static const QSet<QString> keys = [] {
        QSet<QString> all;
        for (const char16_t* key : kCatalogueKeys)
            all.insert(literalText(key));
        return all;
    }();
    return keys;
}

// The texts of root and of every object below it that are no catalogue key, as
// "objectName: text"; numbers are the same in every language.
inline QStringList textsOutsideCatalogue(QWidget* root) {
    QStringList outside;
    QObjectList objects{root};
    objects << root->findChildren<QObject*>();
    for (const QObject* object : objects) {
        for (const QString& text : shownTexts(object)) {
            bool isNumber = false;
            text.toDouble(&isNumber);
            if (!isNumber && !catalogueKeys().contains(text))
                outside << object->objectName() + QStringLiteral(": ") + text;
        }
    }
    return outside;
}
