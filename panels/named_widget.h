#pragma once

#include <QString>
#include <QWidget>

// A new widget of type W under parent, carrying the object name the forms give it.
template <class W> W* named(QWidget* parent, const char* name) {
    auto* widget = new W(parent);
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}
