#include "i18n/catalogue.h"
#include "i18n/catalogues.h"
#include "quoted_rows.h"

#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include <functional>

namespace {

using CatalogueFunction = const TranslationCatalogue& (*)();

// What each language fixes about its rows beyond the quoted texts.
struct Language {
    const char* code;
    CatalogueFunction catalogue;
    QList<int> equalRows;
    QList<QList<int>> sharedTexts;   // groups of rows with one common translation
    QMap<int, int> deviceWordCounts; // rows that carry "Brelix" fewer times than their key
    QList<int> endsWithAddedStop;    // abbreviations whose key has no final full stop
    QList<int> numbersDropped;       // rows that leave out a number of their key
};

const QList<int> kEqualInAll = {44, 48, 50, 52, 54, 74, 85, 104, 133, 135, 137, 161, 165};
const QMap<int, int> kFewerDeviceWords = {{171, 0}, {188, 0}, {250, 0}, {258, 0},
                                          {242, 1}, {251, 1}, {254, 1}};

const QList<Language>& languages() {
    static const QList<Language> list = [] {
        QMap<int, int> korean = kFewerDeviceWords;
        korean.insert(1, 0);
        QMap<int, int> dutch = kFewerDeviceWords;
        dutch.insert(254, 2);
        return QList<Language>{
            {"ru",
             translationCatalogueRu,
             kEqualInAll,
             {{37, 168}},
             kFewerDeviceWords,
             {41, 56, 79, 106, 112, 113, 123, 124, 131},
             {}},
            {"ja",
             translationCatalogueJa,
             {42, 44,  48,  50,  52,  54,  65,  67,  72,  74, 76,
              85, 104, 109, 118, 133, 135, 137, 161, 165, 206},
             {{62, 168}, {143, 222}, {154, 228}},
             kFewerDeviceWords,
             {},
             {234}},
            {"ko",
             translationCatalogueKo,
             {42, 44,  48,  50,  52,  54,  65,  72,  74,  76,
              85, 104, 109, 118, 133, 135, 137, 161, 165, 206},
             {{62, 168}, {197, 202}, {143, 222}, {154, 228}},
             korean,
             {},
             {234}},
            {"pl",
             translationCataloguePl,
             {42, 44,  48,  50,  52,  54,  60,  62,  65,  67,  72,  74,  76,  85,
              92, 102, 104, 109, 118, 133, 135, 137, 149, 161, 165, 183, 205, 206},
             {{37, 168}},
             kFewerDeviceWords,
             {41, 56, 79, 106, 127, 210},
             {234}},
            {"uk",
             translationCatalogueUk,
             kEqualInAll,
             {{37, 168}, {155, 213}},
             kFewerDeviceWords,
             {41, 56, 79, 106, 112, 113, 123, 124, 131},
             {}},
            {"nl",
             translationCatalogueNl,
             {11,  12,  13,  14,  42,  44,  46,  48,  50,  52,  54,  56,  57,  60,  62,
              63,  65,  67,  72,  74,  76,  85,  92,  93,  102, 104, 109, 118, 119, 131,
              133, 135, 137, 143, 149, 157, 161, 165, 176, 183, 205, 206, 222, 233},
             {},
             dutch,
             {125},
             {}},
        };
    }();
    return list;
}

const Language& language(const QString& code) {
    for (const Language& entry : languages())
        if (QLatin1String(entry.code) == code)
            return entry;
    qFatal("unknown language");
}

QString key(int index) {
    return literalText(kCatalogueKeys[index]);
}

QString translation(const Language& lang, int index) {
    return lang.catalogue().value(key(index));
}

// Collects the rows for which `fails` holds, so a failure names every offending row.
QList<int> rowsWhere(const Language& lang,
                     const std::function<bool(int, const QString&, const QString&)>& fails) {
    QList<int> rows;
    for (int i = 0; i < kCatalogueKeyCount; ++i)
        if (fails(i, key(i), translation(lang, i)))
            rows.append(i);
    return rows;
}

QList<int> rowsContaining(const Language& lang, const QRegularExpression& pattern) {
    return rowsWhere(
        lang, [&](int, const QString&, const QString& text) { return text.contains(pattern); });
}

QStringList numbers(const QString& text) {
    static const QRegularExpression number(QStringLiteral("\\d+(?:[.,]\\d+)*"));
    QStringList found;
    for (auto it = number.globalMatch(text); it.hasNext();)
        found.append(it.next().captured());
    return found;
}

bool endsWithSingleStop(const QString& text) {
    return text.endsWith(u'.') && !text.endsWith(QStringLiteral(".."));
}

QList<int> sorted(QList<int> rows) {
    std::sort(rows.begin(), rows.end());
    return rows;
}

const QRegularExpression kCyrillic(QStringLiteral("[\\x{0400}-\\x{04FF}]"));

} // namespace

class CatalogueTextsTest : public QObject {
    Q_OBJECT

    void addLanguages() {
        QTest::addColumn<QString>("code");
        for (const Language& lang : languages())
            QTest::newRow(lang.code) << QString::fromLatin1(lang.code);
    }

private slots:
    void holdsExactlyTheKeys_data() { addLanguages(); }
    void holdsExactlyTheKeys() {
        QFETCH(QString, code);
        const Language& lang = language(code);
        const TranslationCatalogue& catalogue = lang.catalogue();
        QCOMPARE(&lang.catalogue(), &catalogue);
        QCOMPARE(catalogue.size(), kCatalogueKeyCount);
        QSet<QString> keys;
        for (int i = 0; i < kCatalogueKeyCount; ++i)
            keys.insert(key(i));
        for (auto it = catalogue.cbegin(); it != catalogue.cend(); ++it) {
            QVERIFY2(keys.contains(it.key()), qPrintable(it.key()));
            QVERIFY2(!it.value().isEmpty(), qPrintable(it.key()));
        }
        QVERIFY(!catalogue.contains(QStringLiteral("dB")));
        QVERIFY(!catalogue.contains(QStringLiteral("connect")));
        QVERIFY(!catalogue.contains(QStringLiteral("Connect ")));
        QVERIFY(!catalogue.contains(QStringLiteral("&File")));
        QVERIFY(!catalogue.contains(QStringLiteral("Save image\u2026")));
        QVERIFY(!catalogue.contains(QString(key(254)).replace(u'\n', QStringLiteral("\r\n"))));
    }

    void equalRowsAreExactlyTheListedOnes_data() { addLanguages(); }
    void equalRowsAreExactlyTheListedOnes() {
        QFETCH(QString, code);
        const Language& lang = language(code);
        const QList<int> equal = rowsWhere(
            lang, [](int, const QString& english, const QString& text) { return english == text; });
        QCOMPARE(equal, sorted(lang.equalRows));
    }

    void sharedTranslationsAreTheListedOnes_data() { addLanguages(); }
    void sharedTranslationsAreTheListedOnes() {
        QFETCH(QString, code);
        const Language& lang = language(code);
        QMap<QString, QList<int>> rowsByText;
        for (int i = 0; i < kCatalogueKeyCount; ++i)
            rowsByText[translation(lang, i)].append(i);
        QList<QList<int>> shared;
        for (const QList<int>& rows : rowsByText)
            if (rows.size() > 1)
                shared.append(rows);
        QList<QList<int>> expected = lang.sharedTexts;
        std::sort(shared.begin(), shared.end());
        std::sort(expected.begin(), expected.end());
        QCOMPARE(shared, expected);
        // A translation that is another row's key would be translated a second time.
        const QList<int> otherKeys =
            rowsWhere(lang, [](int i, const QString&, const QString& text) {
                for (int k = 0; k < kCatalogueKeyCount; ++k)
                    if (k != i && key(k) == text)
                        return true;
                return false;
            });
        QCOMPARE(otherKeys, QList<int>());
    }

    void quotedRowsAreExact_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("expected");
        for (int i = 0; i < kWholeRowCount; ++i) {
            const QuotedText& row = kWholeRows[i];
            QTest::addRow("%s/%d", row.language, row.key)
                << QString::fromLatin1(row.language) << row.key << QString::fromUtf16(row.text);
        }
    }
    void quotedRowsAreExact() {
        QFETCH(QString, code);
        QFETCH(int, index);
        QFETCH(QString, expected);
        QCOMPARE(translation(language(code), index), expected);
    }

    void quotedPartsArePresent_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("part");
        for (int i = 0; i < kRowPartCount; ++i) {
            const QuotedText& row = kRowParts[i];
            QTest::addRow("%s/%d/%d", row.language, row.key, i)
                << QString::fromLatin1(row.language) << row.key << QString::fromUtf16(row.text);
        }
    }
    void quotedPartsArePresent() {
        QFETCH(QString, code);
        QFETCH(int, index);
        QFETCH(QString, part);
        const QString text = translation(language(code), index);
        QVERIFY2(text.contains(part), qPrintable(text));
    }

    void translationsKeepTheFormOfTheirKey_data() { addLanguages(); }
    void translationsKeepTheFormOfTheirKey() {
        QFETCH(QString, code);
        const Language& lang = language(code);
        const QList<int> none;
        auto count = [](const QString& text, QChar c) { return text.count(c); };
        QCOMPARE(rowsWhere(lang,
                           [](int, const QString& english, const QString& text) {
                               return english.startsWith(u' ') != text.startsWith(u' ') ||
                                      english.endsWith(u' ') != text.endsWith(u' ') ||
                                      text.startsWith(QStringLiteral("  ")) ||
                                      text.contains(QStringLiteral("  ")) ||
                                      text.endsWith(QStringLiteral("  "));
                           }),
                 none);
        QCOMPARE(rowsWhere(lang,
                           [&](int, const QString& english, const QString& text) {
                               return count(english, u'\n') != count(text, u'\n') ||
                                      text.contains(u'\r') || text.contains(u'\t') ||
                                      text.contains(QChar(0x00A0)) ||
                                      count(english, u'"') != count(text, u'"') ||
                                      count(english, u'`') != count(text, u'`') ||
                                      count(english, u'&') != count(text, u'&');
                           }),
                 none);
        // The ellipsis is three full stops, only where the key has one.
        QCOMPARE(rowsWhere(lang,
                           [](int, const QString& english, const QString& text) {
                               const bool keyEllipsis = english.endsWith(QStringLiteral("..."));
                               return keyEllipsis != text.endsWith(QStringLiteral("...")) ||
                                      (!keyEllipsis && text.contains(QStringLiteral("..."))) ||
                                      text.contains(QChar(0x2026));
                           }),
                 none);
        // A text that does not start with a letter starts like its key ("+ ", "0: ", "; ", "<", "1.
        // ").
        QCOMPARE(rowsWhere(lang,
                           [](int, const QString& english, const QString& text) {
                               return !english.at(0).isLetter() && english.at(0) != text.at(0);
                           }),
                 none);
        // Micro and ohm are the characters of the keys, and text is precomposed.
        QCOMPARE(rowsWhere(lang,
                           [](int, const QString&, const QString& text) {
                               return text.contains(QChar(0x03BC)) ||
                                      text.contains(QChar(0x2126)) ||
                                      text.normalized(QString::NormalizationForm_C) != text;
                           }),
                 none);
    }

    void markupAndFirmwareStepsAreIntact_data() { addLanguages(); }
    void markupAndFirmwareStepsAreIntact() {
        QFETCH(QString, code);
        const Language& lang = language(code);
        static const QRegularExpression markup(
            QStringLiteral("^<span style=\"color:#d35400\">([^<>&\"]+)</span> &middot; <a "
                           "href=\"update\">([^<>&\"]+)</a>$"));
        const QRegularExpressionMatch match = markup.match(translation(lang, 240));
        QVERIFY2(match.hasMatch(), qPrintable(translation(lang, 240)));
        QVERIFY(match.captured(1) != QStringLiteral("Old firmware: may stop answering over USB"));
        QVERIFY(match.captured(2) != QStringLiteral("Update the firmware"));

        const QStringList steps = translation(lang, 254).split(u'\n');
        QCOMPARE(steps.size(), 3);
        for (int i = 0; i < 3; ++i) {
            QVERIFY2(steps[i].startsWith(QStringLiteral("%1. ").arg(i + 1)), qPrintable(steps[i]));
            QVERIFY(steps[i].size() > 3);
        }
        for (const char* type : {".bin", ".hex", ".dfu"})
            QVERIFY(steps[1].contains(QLatin1String(type)));
        QVERIFY(translation(lang, 258).contains(QStringLiteral("`ui`")));
        QVERIFY(translation(lang, 236).contains(QStringLiteral("\"433.920000,-85.25\"")));
    }

    void deviceAndEditionWordsStay_data() { addLanguages(); }
    void deviceAndEditionWordsStay() {
        QFETCH(QString, code);
        const Language& lang = language(code);
        const QString device = QStringLiteral("Brelix");
        const QString edition = QStringLiteral("Torvi");
        QCOMPARE(rowsWhere(lang,
                           [&](int i, const QString& english, const QString& text) {
                               const int expected =
                                   lang.deviceWordCounts.value(i, int(english.count(device)));
                               return text.count(device) != expected;
                           }),
                 QList<int>());
        QCOMPARE(rowsWhere(lang,
                           [&](int, const QString& english, const QString& text) {
                               return english.contains(edition) != text.contains(edition) ||
                                      english.contains(QStringLiteral("Brelix-App")) !=
                                          text.contains(QStringLiteral("Brelix-App"));
                           }),
                 QList<int>());
    }

    void numbersOfTheKeyAreKept_data() { addLanguages(); }
    void numbersOfTheKeyAreKept() {
        QFETCH(QString, code);
        const Language& lang = language(code);
        const QList<int> missing =
            rowsWhere(lang, [&](int i, const QString& english, const QString& text) {
                const QStringList inText = numbers(text);
                for (const QString& number : numbers(english))
                    if (!inText.contains(number))
                        return !lang.numbersDropped.contains(i);
                return false;
            });
        QCOMPARE(missing, QList<int>());
    }

    void finalFullStopFollowsTheKey_data() { addLanguages(); }
    void finalFullStopFollowsTheKey() {
        QFETCH(QString, code);
        const Language& lang = language(code);
        const bool japanese = code == QLatin1String("ja");
        const QList<int> wrong =
            rowsWhere(lang, [&](int i, const QString& english, const QString& text) {
                if (english.endsWith(QStringLiteral("...")))
                    return false;
                if (i == 251) // the one row that drops its key's final full stop
                    return text.endsWith(u'.') || text.endsWith(u'\u3002') ||
                           !(text.endsWith(u')') || text.endsWith(u'\uFF09'));
                const bool stop = japanese ? text.endsWith(u'\u3002') : endsWithSingleStop(text);
                const bool expected =
                    endsWithSingleStop(english) || lang.endsWithAddedStop.contains(i);
                return stop != expected || (japanese && text.endsWith(u'.'));
            });
        QCOMPARE(wrong, QList<int>());
    }

    void latinScriptRowsStartWithTheKeysCapital_data() {
        QTest::addColumn<QString>("code");
        for (const char* code : {"ru", "pl", "uk", "nl"})
            QTest::newRow(code) << QString::fromLatin1(code);
    }
    void latinScriptRowsStartWithTheKeysCapital() {
        QFETCH(QString, code);
        const QList<int> wrong =
            rowsWhere(language(code), [](int, const QString& english, const QString& text) {
                return english.at(0).isUpper() && !text.at(0).isUpper();
            });
        QCOMPARE(wrong, QList<int>());
    }

    void cyrillicTextsFollowTheirOrthography_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("foreignLetters");
        QTest::newRow("ru") << QStringLiteral("ru") << QStringLiteral("[іїєґІЇЄҐ]");
        QTest::newRow("uk") << QStringLiteral("uk") << QStringLiteral("[ёъыэЁЪЫЭ]");
    }
    void cyrillicTextsFollowTheirOrthography() {
        QFETCH(QString, code);
        QFETCH(QString, foreignLetters);
        const Language& lang = language(code);
        const QList<int> none;
        QCOMPARE(rowsContaining(lang, QRegularExpression(foreignLetters)), none);
        // A Latin letter inside a Cyrillic word is a look-alike typo.
        QCOMPARE(rowsContaining(
                     lang, QRegularExpression(QStringLiteral(
                               "[\\x{0400}-\\x{04FF}][A-Za-z]|[A-Za-z][\\x{0400}-\\x{04FF}]"))),
                 none);
        QCOMPARE(rowsContaining(lang, QRegularExpression(QStringLiteral("[«»„“”’\\x{2013}]"))),
                 none);
        // The em dash stands between spaces.
        QCOMPARE(
            rowsContaining(lang, QRegularExpression(QStringLiteral("\\S\\x{2014}|\\x{2014}\\S"))),
            none);
        // Units are Cyrillic but for the level-unit names and the setting "CTCSS + 1 kHz".
        QCOMPARE(rowsContaining(
                     lang, QRegularExpression(QStringLiteral(
                               "(?<![A-Za-z])(?:[kM]?Hz|[mµ]s|dBm?|mV)(?![A-Za-z])|Ω|\\d s\\b"))),
                 QList<int>({247, 248, 251}));
        QCOMPARE(rowsWhere(lang,
                           [](int, const QString&, const QString& text) {
                               return !text.contains(kCyrillic) &&
                                      text.contains(QRegularExpression("[A-Za-z]{4}"));
                           }),
                 QList<int>({85, 161, 165}));
    }

    void ukrainianDashesAndApostrophes() {
        const Language& lang = language(QStringLiteral("uk"));
        QMap<int, int> dashes;
        for (int i = 0; i < kCatalogueKeyCount; ++i)
            if (const int n = int(translation(lang, i).count(QChar(0x2014))))
                dashes.insert(i, n);
        const QMap<int, int> expected = {{8, 1},   {10, 1},  {132, 1}, {134, 1}, {136, 1},
                                         {188, 1}, {218, 1}, {239, 1}, {241, 1}, {242, 1},
                                         {243, 2}, {251, 2}, {254, 1}, {256, 1}};
        QCOMPARE(dashes, expected);
        QCOMPARE(rowsContaining(lang, QRegularExpression(QStringLiteral("'"))),
                 QList<int>({132, 134, 136, 142}));
    }

    void japaneseSpacingAndPunctuation() {
        const Language& lang = language(QStringLiteral("ja"));
        const QString jp =
            QStringLiteral("[\\x{3040}-\\x{30FA}\\x{30FC}-\\x{30FF}\\x{4E00}-\\x{9FFF}]");
        const QString fullWidth = QStringLiteral("[（）：；、。・〜]");
        const QList<int> none;
        // One space between Japanese and a Latin word or number, none between Japanese characters
        // or around full-width marks.
        QCOMPARE(rowsContaining(lang, QRegularExpression(jp + "[A-Za-z0-9]|[A-Za-z0-9]" + jp)),
                 none);
        QCOMPARE(rowsContaining(lang, QRegularExpression(jp + " " + jp)), none);
        QCOMPARE(rowsContaining(lang, QRegularExpression(" " + fullWidth + "|" + fullWidth + " ")),
                 none);
        QCOMPARE(rowsContaining(lang, QRegularExpression(QStringLiteral(":"))),
                 QList<int>({61, 81, 240}));
        QCOMPARE(rowsContaining(lang, QRegularExpression(QStringLiteral("\\("))),
                 QList<int>({5, 93, 200, 225, 237, 242, 254, 256}));
        QCOMPARE(rowsContaining(lang, QRegularExpression(QStringLiteral(";(?<!&middot;)"))),
                 QList<int>({231}));
        QCOMPARE(rowsContaining(lang, QRegularExpression(QStringLiteral("ます|ません"))),
                 QList<int>({1, 23, 58, 86, 239, 245, 257}));
        QCOMPARE(rowsContaining(lang, QRegularExpression(QStringLiteral("ファームウェア"))),
                 QList<int>({24}));
        QCOMPARE(rowsContaining(lang, QRegularExpression(QStringLiteral("スイープ"))),
                 QList<int>({17}));
    }

    void koreanSpacingAndPunctuation() {
        const Language& lang = language(QStringLiteral("ko"));
        const QList<int> none;
        QCOMPARE(rowsContaining(lang, QRegularExpression(QStringLiteral("[（）：；，。、「」・]"))),
                 none);
        QCOMPARE(rowsContaining(lang, QRegularExpression(QStringLiteral(" [:;,)]|\\( | /|/ "))),
                 none);
        QCOMPARE(rowsContaining(lang, QRegularExpression(QStringLiteral("[^ ]\\("))),
                 QList<int>({32, 242, 246, 254, 255, 256}));
        QCOMPARE(rowsContaining(lang, QRegularExpression(QStringLiteral("니다"))),
                 QList<int>({10, 86, 239, 243, 257}));
    }

    void polishAndDutchPunctuation() {
        const Language& polish = language(QStringLiteral("pl"));
        QCOMPARE(rowsContaining(polish, QRegularExpression(QStringLiteral("['’„”«»]"))),
                 QList<int>());
        QCOMPARE(rowsContaining(polish, QRegularExpression(QStringLiteral("\\x{2013}"))),
                 QList<int>({8}));
        QCOMPARE(rowsContaining(polish, QRegularExpression(QStringLiteral("\\x{2014}"))),
                 QList<int>({239, 242, 256}));
        const Language& dutch = language(QStringLiteral("nl"));
        QCOMPARE(rowsContaining(dutch, QRegularExpression(QStringLiteral("\\x{2013}"))),
                 QList<int>({8}));
        QCOMPARE(rowsContaining(dutch, QRegularExpression(QStringLiteral(
                                           "[^\\x{0000}-\\x{007F}éëµΩ·↑↓←→\\x{2013}]"))),
                 QList<int>());
        QCOMPARE(rowsContaining(dutch, QRegularExpression(QStringLiteral("[’„“”]"))), QList<int>());
    }
};

QTEST_GUILESS_MAIN(CatalogueTextsTest)
#include "test_catalogue_texts.moc"
