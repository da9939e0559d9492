#pragma once

#include "i18n/catalogue.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QtGlobal>

#include <algorithm>
#include <initializer_list>

// The row of the catalogue key `name`, so that tests name rows by their English text and a new
// key shifts none of them. A long key may be named by its start when no other key starts so.
inline int catalogueRow(QStringView name) {
    int row = -1;
    int starting = 0;
    for (int i = 0; i < kCatalogueKeyCount; ++i) {
        const QString key = literalText(kCatalogueKeys[i]);
        if (key == name)
            return i;
        if (key.startsWith(name)) {
            row = i;
            ++starting;
        }
    }
    if (starting != 1)
        qFatal("%d catalogue keys start with \"%s\"", starting, qUtf8Printable(name.toString()));
    return row;
}

// The whole key named by `name`.
inline QString catalogueKey(QStringView name) {
    return literalText(kCatalogueKeys[catalogueRow(name)]);
}

// The whole keys named, in key order.
inline QStringList namedKeys(std::initializer_list<const char16_t*> names) {
    QList<int> rows;
    for (const char16_t* name : names)
        rows.append(catalogueRow(name));
    std::sort(rows.begin(), rows.end());
    QStringList keys;
    for (int row : rows)
        keys.append(literalText(kCatalogueKeys[row]));
    return keys;
}
