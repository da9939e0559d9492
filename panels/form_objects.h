#pragma once

#include <QString>

class QWidget;

// A new object of class T (a widget, or a layout on a widget) with parent and object name,
// as every form builds them.
template <class T, class P> T* named(P* parent, const QString& name) {
    auto* object = new T(parent);
    object->setObjectName(name);
    return object;
}

template <class T, class P> T* named(P* parent, const char* name) {
    return named<T>(parent, QString::fromLatin1(name));
}

// A new layout with its object name, for another layout to take in.
template <class L> L* namedLayout(const char* name) {
    return named<L>(static_cast<QWidget*>(nullptr), name);
}
