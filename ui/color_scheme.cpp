/*
 * Gives the application a light or dark look, or hands the choice back to the system. From Qt 6.8
 * on, the style hints are told the scheme and the two palettes here go unused. Before that, a
 * chosen scheme installs the Fusion style and one of the palettes, and any other value sets the
 * current style's standard palette.
 */
#include "ui/color_scheme.h"

#include <QApplication>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>
#include <QtGlobal>

#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
#include <QStyleHints>
#endif

namespace {

QPalette lightPalette() {
    QPalette p;
    p.setColor(QPalette::Window, QColor(240, 240, 240));
    p.setColor(QPalette::WindowText, Qt::black);
    p.setColor(QPalette::Base, Qt::white);
    p.setColor(QPalette::AlternateBase, QColor(233, 233, 233));
    p.setColor(QPalette::ToolTipBase, QColor(255, 255, 220));
    p.setColor(QPalette::ToolTipText, Qt::black);
    p.setColor(QPalette::Text, Qt::black);
    p.setColor(QPalette::Button, QColor(240, 240, 240));
    p.setColor(QPalette::ButtonText, Qt::black);
    p.setColor(QPalette::BrightText, Qt::red);
    p.setColor(QPalette::Link, QColor(0, 102, 204));
    p.setColor(QPalette::Highlight, QColor(48, 140, 198));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::PlaceholderText, QColor(120, 120, 120));
    // setColor() without a group sets the active, inactive and disabled colours alike, so these
    // disabled greys must come after the general ones or they would be overwritten.
    p.setColor(QPalette::Disabled, QPalette::Text, QColor(150, 150, 150));
    p.setColor(QPalette::Disabled, QPalette::WindowText, QColor(150, 150, 150));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(150, 150, 150));
    return p;
}

QPalette darkPalette() {
    QPalette p;
    p.setColor(QPalette::Window, QColor(45, 45, 48));
    p.setColor(QPalette::WindowText, QColor(230, 230, 230));
    p.setColor(QPalette::Base, QColor(30, 30, 32));
    p.setColor(QPalette::AlternateBase, QColor(53, 53, 56));
    p.setColor(QPalette::ToolTipBase, QColor(60, 60, 64));
    p.setColor(QPalette::ToolTipText, QColor(230, 230, 230));
    p.setColor(QPalette::Text, QColor(230, 230, 230));
    p.setColor(QPalette::Button, QColor(53, 53, 56));
    p.setColor(QPalette::ButtonText, QColor(230, 230, 230));
    p.setColor(QPalette::BrightText, QColor(255, 80, 80));
    p.setColor(QPalette::Link, QColor(90, 170, 255));
    p.setColor(QPalette::Highlight, QColor(42, 130, 218));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::PlaceholderText, QColor(140, 140, 140));
    // Disabled text is darker than normal text here, 120 against 230, where the light palette
    // makes it lighter, 150 against black. As there, these lines must follow the general colours.
    p.setColor(QPalette::Disabled, QPalette::Text, QColor(120, 120, 120));
    p.setColor(QPalette::Disabled, QPalette::WindowText, QColor(120, 120, 120));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(120, 120, 120));
    return p;
}

} // namespace

void applyColorScheme(ColorScheme scheme) {
    // Styles, palettes and style hints belong to the application object, so without one there is
    // nothing to set.
    if (!qApp)
        return;
    const bool chosen = scheme == ColorScheme::Light || scheme == ColorScheme::Dark;
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    const Qt::ColorScheme schemes[] = {Qt::ColorScheme::Unknown, Qt::ColorScheme::Light,
                                       Qt::ColorScheme::Dark};
    // The enum's number is the index, so Light must stay 1 and Dark 2. The check on chosen keeps
    // other numbers inside the table: a value of 7 takes entry 0, Unknown, which removes the
    // override.
    QGuiApplication::styleHints()->setColorScheme(schemes[chosen ? int(scheme) : 0]);
#else
    if (chosen) {
        // Fusion draws every control from the palette, so both schemes look whole.
        if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion")))
            QApplication::setStyle(fusion);
        // Set after the style, so the chosen colours go on top of it, and also when Fusion could
        // not be created.
        QApplication::setPalette(scheme == ColorScheme::Light ? lightPalette() : darkPalette());
        return;
    }
    QApplication::setPalette(QApplication::style()->standardPalette());
#endif
}
