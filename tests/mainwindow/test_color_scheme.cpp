// The application palette for the three colour schemes.
#include "ui/color_scheme.h"

#include <QApplication>
#include <QPalette>
#include <QStyle>
#include <QTest>

// Each row applies the dark scheme, then its own, and judges the resulting application palette by
// lightness, so a scheme's exact colours may change freely. Rows expecting the system look are
// compared with the style's standard palette instead.
class TestColorScheme : public QObject {
    Q_OBJECT
private slots:
    void schemes_data();
    void schemes();
};

void TestColorScheme::schemes_data() {
    QTest::addColumn<int>("scheme");
    QTest::addColumn<int>("dark"); // 1 dark, 0 light, -1 the style's own palette
    QTest::newRow("light") << 1 << 0;
    QTest::newRow("dark") << 2 << 1;
    QTest::newRow("system after dark") << 0 << -1;
    // schemes() casts the 7 unchecked, so the fallback has to come from applyColorScheme.
    QTest::newRow("unknown value acts as system") << 7 << -1;
}

void TestColorScheme::schemes() {
    QFETCH(int, scheme);
    QFETCH(int, dark);
    // Without this step the system rows could pass even if applying that scheme did nothing.
    applyColorScheme(ColorScheme::Dark); // start from a changed palette
    applyColorScheme(ColorScheme(scheme));
    const QPalette p = QApplication::palette();
    if (dark < 0) {
        QCOMPARE(p.color(QPalette::Window),
                 QApplication::style()->standardPalette().color(QPalette::Window));
        return;
    }
    const bool isDark = p.color(QPalette::Window).lightness() < 128;
    QCOMPARE(isDark, dark == 1);
    // Text stays readable on its background.
    QVERIFY(std::abs(p.color(QPalette::Text).lightness() - p.color(QPalette::Base).lightness()) >
            128);
    // Lightness runs from 0 to 255, so a window at 40 needs text above 168, and one at 127 fails
    // with any text.
    QVERIFY(std::abs(p.color(QPalette::WindowText).lightness() -
                     p.color(QPalette::Window).lightness()) > 128);
}

QTEST_MAIN(TestColorScheme)
#include "test_color_scheme.moc"
