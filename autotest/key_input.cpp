#include "autotest/key_input.h"

#include <QPointer>
#include <QTest>
#include <QWidget>

namespace {

// The key a keyboard reports for a typed character: letters as their capital form.
Qt::Key keyForCharacter(char32_t c) {
    switch (c) {
    case U'\t':
        return Qt::Key_Tab;
    case U'\b':
        return Qt::Key_Backspace;
    case U'\r':
    case U'\n':
        return Qt::Key_Return;
    case 0x1b:
        return Qt::Key_Escape;
    case 0x7f:
        return Qt::Key_Delete;
    default:
        break;
    }
    if (c < 0x20 || (c >= 0x80 && c < 0xa0))
        return Qt::Key_unknown;
    return Qt::Key(QChar::toUpper(c));
}

// The text a key click carries: the key's Latin-1 character, letters in small form.
QString textForKey(Qt::Key key) {
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return QStringLiteral("\r");
    case Qt::Key_Tab:
        return QStringLiteral("\t");
    case Qt::Key_Backspace:
        return QStringLiteral("\b");
    case Qt::Key_Escape:
        return QStringLiteral("\x1b");
    default:
        break;
    }
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return QString(QChar(key - Qt::Key_A + 'a'));
    if ((key >= Qt::Key_Space && key <= Qt::Key_AsciiTilde) ||
        (key >= Qt::Key_nobreakspace && key <= Qt::Key_ydiaeresis))
        return QString(QChar(char16_t(key)));
    return QString();
}

} // namespace

void typeText(QWidget* widget, const QString& text) {
    const QPointer<QWidget> target(widget); // a typed key may close and delete it
    const QList<uint> characters = text.toUcs4();
    for (const uint c : characters) {
        if (!target)
            return;
        const char32_t code = c;
        const QString character = QString::fromUcs4(&code, 1);
        QTest::sendKeyEvent(QTest::Click, widget, keyForCharacter(code), character, Qt::NoModifier);
    }
}

void clickKey(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers) {
    QTest::sendKeyEvent(QTest::Click, widget, key, textForKey(key), modifiers);
}
