/*
 * Checks the texts of six translation catalogues against rules on form, punctuation, spelling and
 * wording. Most tests hand a scan over the indexed keys a predicate that marks a bad row, then
 * compare the returned keys with an empty list or with the exact rows allowed to differ.
 * Per-language exceptions sit in one table, which data-driven tests reach through a language code;
 * the last tests are written for one or two languages. The scan keeps index order and its result
 * is compared as a list, so lists of expected rows must come in that order too.
 */
#include "catalogue_row.h"
#include "i18n/catalogues.h"
#include "quoted_rows.h"

#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include <algorithm>
#include <functional>
#include <initializer_list>

namespace {

using CatalogueFunction = const TranslationCatalogue& (*)();

// Precondition: index lies between 0 and kCatalogueKeyCount - 1, as the loops over the keys
// ensure.
QString key(int index) {
    return literalText(kCatalogueKeys[index]);
}

// Counts by the keys named.
QMap<QString, int> countsByKey(std::initializer_list<std::pair<const char16_t*, int>> counts) {
    // A name may be just the start of a long key. catalogueKey gives the key itself, so the map
    // can be searched with the keys that the row scan passes on.
    QMap<QString, int> byKey;
    for (const auto& [name, count] : counts)
        byKey.insert(catalogueKey(name), count);
    return byKey;
}

// Built on first use and then shared, so predicates that run once per row can test membership
// without walking the key array again.
const QSet<QString>& allKeys() {
    static const QSet<QString> set = [] {
        QSet<QString> all;
        for (int i = 0; i < kCatalogueKeyCount; ++i)
            all.insert(key(i));
        return all;
    }();
    return set;
}

// What each language fixes about its rows beyond the quoted texts; rows are named by their key.
struct Language {
    const char* code;
    // Kept as a function, so filling the table does not yet call any catalogue.
    CatalogueFunction catalogue;
    // Rows whose text is identical to the key. The list is compared whole and in index order, so a
    // missing entry fails just like a surplus one.
    QStringList equalRows;
    // The order of the groups is free because the test sorts them, but the rows inside a group
    // must be in index order.
    QList<QStringList> sharedTexts;      // groups of rows with one common translation
    // The count given is exact and replaces the one taken from the key; 0 means that the text must
    // not contain the word at all.
    QMap<QString, int> deviceWordCounts; // rows that carry "Brelix" fewer times than their key
    // A listed row must end with a full stop; the entry is a demand, not a permission.
    QStringList endsWithAddedStop;       // abbreviations whose key has no final full stop
    QStringList numbersDropped;          // rows that leave out a number of their key
};

// The table is built once and never changed afterwards, so the references that language() returns
// into it stay valid between tests.
const QList<Language>& languages() {
    static const QList<Language> list = [] {
        // Used for Russian and Ukrainian alone. The other four languages spell out their own
        // lists, so a row added here does not reach them.
        const QStringList equalInAll =
            namedKeys({u"CW", u"AM", u"FM", u"NFM", u"WFM", u" %", u"Brelix-App", u"RBW", u"M1",
                       u"M2", u"M3", u"Ctrl+S", u"Ctrl+C"});
        const QMap<QString, int> fewerDeviceWords =
            countsByKey({{u"Upload new firmware to the Brelix over USB (DFU)", 0},
                         {u"Click or drag to touch the Brelix screen", 0},
                         {u"Burst: the output on for the ON time of every period,", 0},
                         {u"Wait between tuning the tracking generator and measuring.", 0},
                         {u"Gain of an external amplifier (+) or attenuator (-) at", 1},
                         {u"CTCSS + 1 kHz,", 1},
                         {u"1. Put the Brelix in DFU mode:", 1}});
        // These words are cut short in both Cyrillic languages and so take a full stop that the
        // English key lacks.
        const QStringList cyrillicStops =
            namedKeys({u"Ext. gain", u"Ext", u"On time", u"Atten", u"Low", u"High", u"Max hold",
                       u"Min hold", u"Live"});
        // The key holds two numbers, "1,5" and "1.5". Languages that list it may leave out either
        // one without failing numbersOfTheKeyAreKept.
        const QStringList decimalCommaDropped =
            namedKeys({u"Decimal comma in CSV levels (1,5 instead of 1.5)"});
        // Korean keeps all the shared exceptions and adds one row that must not name the device.
        QMap<QString, int> korean = fewerDeviceWords;
        korean.insert(catalogueKey(u"No readings yet (the Brelix reports"), 0);
        QMap<QString, int> dutch = fewerDeviceWords;
        // insert() replaces the value copied from the shared map, so Dutch expects the word twice
        // in this row where the other languages expect it once.
        dutch.insert(catalogueKey(u"1. Put the Brelix in DFU mode:"), 2);
        // The members are filled by position, so each entry must follow the order of the fields in
        // Language. An empty {} means that the language has no exceptions of that kind; for
        // sharedTexts it means that no two rows may have the same translation.
        return QList<Language>{
            {"ru",
             translationCatalogueRu,
             equalInAll,
             {namedKeys({u"Output", u"Exit"})},
             fewerDeviceWords,
             cyrillicStops,
             {}},
            {"ja",
             translationCatalogueJa,
             namedKeys({u" dB",  u"CW",  u"AM", u"FM",   u"NFM",        u"WFM",    u"MHz",
                        u" s",   u" Hz", u" %", u" kHz", u"Brelix-App", u"RBW",    u"LNA",
                        u" dBm", u"M1",  u"M2", u"M3",   u"Ctrl+S",     u"Ctrl+C", u" ms"}),
             {namedKeys({u"Stop", u"Exit"}), namedKeys({u"Markers", u"Marker"}),
              namedKeys({u"File", u"Files"})},
             fewerDeviceWords,
             {},
             decimalCommaDropped},
            {"ko",
             translationCatalogueKo,
             namedKeys({u" dB", u"CW", u"AM",   u"FM",         u"NFM",    u"WFM", u"MHz",
                        u" Hz", u" %", u" kHz", u"Brelix-App", u"RBW",    u"LNA", u" dBm",
                        u"M1",  u"M2", u"M3",   u"Ctrl+S",     u"Ctrl+C", u" ms"}),
             {namedKeys({u"Stop", u"Exit"}), namedKeys({u"Settings", u"Set"}),
              namedKeys({u"Markers", u"Marker"}), namedKeys({u"File", u"Files"})},
             korean,
             {},
             decimalCommaDropped},
            {"pl",
             translationCataloguePl,
             namedKeys({u" dB",       u"CW",
                        u"AM",        u"FM",
                        u"NFM",       u"WFM",
                        u"Start",     u"Stop",
                        u"MHz",       u" s",
                        u" Hz",       u" %",
                        u" kHz",      u"Brelix-App",
                        u"Generator", u"Log",
                        u"RBW",       u"LNA",
                        u" dBm",      u"M1",
                        u"M2",        u"M3",
                        u"Delta",     u"Ctrl+S",
                        u"Ctrl+C",    u"Generator \u00B7 ",
                        u"Auto",      u" ms"}),
             {namedKeys({u"Output", u"Exit"})},
             fewerDeviceWords,
             namedKeys({u"Ext. gain", u"Ext", u"On time", u"Atten", u"Off", u"Save config"}),
             decimalCommaDropped},
            {"uk",
             translationCatalogueUk,
             equalInAll,
             {namedKeys({u"Output", u"Exit"}), namedKeys({u"View", u"Appearance"})},
             fewerDeviceWords,
             cyrillicStops,
             {}},
            {"nl",
             translationCatalogueNl,
             namedKeys(
                 {u"Macro 1", u"Macro 2",    u"Macro 3",   u"Macro 4",     u" dB",
                  u"CW",      u"Sweep",      u"AM",        u"FM",          u"NFM",
                  u"WFM",     u"Ext",        u"Burst",     u"Start",       u"Stop",
                  u"Span",    u"MHz",        u" s",        u" Hz",         u" %",
                  u" kHz",    u"Brelix-App", u"Generator", u"Sweep (MHz)", u"Log",
                  u"RBW",     u"LNA",        u" dBm",      u"Offset MHz",  u"Live",
                  u"M1",      u"M2",         u"M3",        u"Markers",     u"Delta",
                  u"Help",    u"Ctrl+S",     u"Ctrl+C",    u"Console",     u"Generator \u00B7 ",
                  u"Auto",    u" ms",        u"Marker",    u"Tab"}),
             {},
             dutch,
             namedKeys({u"Avg"}),
             {}},
        };
    }();
    return list;
}

// Linear search by code. The codes in the test data must match the table exactly, including case.
const Language& language(const QString& code) {
    for (const Language& entry : languages())
        if (QLatin1String(entry.code) == code)
            return entry;
    // qFatal ends the process, so no return value is needed after the loop.
    qFatal("unknown language");
}

// The translation of the key named.
QString translation(const Language& lang, QStringView name) {
    // Accepts the start of a long key as well, because catalogueKey resolves the name first.
    return lang.catalogue().value(catalogueKey(name));
}

// Collects the keys of the rows for which `fails` holds, so a failure names every offending row.
QStringList rowsWhere(const Language& lang,
                      const std::function<bool(const QString&, const QString&)>& fails) {
    QStringList rows;
    // Walks the key array and not the catalogue, so the result always comes in index order and can
    // be compared directly with a fixed list.
    for (int i = 0; i < kCatalogueKeyCount; ++i)
        if (fails(key(i), lang.catalogue().value(key(i))))
            rows.append(key(i));
    return rows;
}

// Looks at the translation alone; a match in the English key does not count.
QStringList rowsContaining(const Language& lang, const QRegularExpression& pattern) {
    return rowsWhere(lang,
                     [&](const QString&, const QString& text) { return text.contains(pattern); });
}

// Digits joined by dots or commas form one number, and signs are left out. "433.920000,-85.25"
// gives "433.920000" and "85.25", because the comma is followed by a minus and not by a digit;
// "v1.4-266" gives "1.4" and "266".
QStringList numbers(const QString& text) {
    static const QRegularExpression number(QStringLiteral("\\d+(?:[.,]\\d+)*"));
    QStringList found;
    for (auto it = number.globalMatch(text); it.hasNext();)
        found.append(it.next().captured());
    return found;
}

// False for a text that ends in "..", so an ellipsis is not taken for the end of a sentence.
bool endsWithSingleStop(const QString& text) {
    return text.endsWith(u'.') && !text.endsWith(QStringLiteral(".."));
}

const QRegularExpression kCyrillic(QStringLiteral("[\\x{0400}-\\x{04FF}]"));

} // namespace

// Qt Test runs the private slots as tests and calls the slot with the suffix _data first to fill
// the rows for its partner. A test without such a partner runs once and names its language itself.
class CatalogueTextsTest : public QObject {
    Q_OBJECT

    void addLanguages() {
        // Stands outside the slots section, since Qt Test would otherwise run this helper as a
        // test. The column name must stay "code", because the tests fetch it by that name.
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
        // A second call must return the same object, not a newly built one.
        QCOMPARE(&lang.catalogue(), &catalogue);
        // The count and the loop below work together: the loop proves that no entry is foreign,
        // and the count then proves that no key is missing.
        QCOMPARE(catalogue.size(), kCatalogueKeyCount);
        for (auto it = catalogue.cbegin(); it != catalogue.cend(); ++it) {
            QVERIFY2(allKeys().contains(it.key()), qPrintable(it.key()));
            QVERIFY2(!it.value().isEmpty(), qPrintable(it.key()));
        }
        // Near misses of real keys must not be present, since a key counts only in its exact
        // spelling: without the leading space of " dB", in lower case, with a trailing space, with
        // an ampersand, with the single ellipsis character, or with \r\n line ends.
        QVERIFY(!catalogue.contains(QStringLiteral("dB")));
        QVERIFY(!catalogue.contains(QStringLiteral("connect")));
        QVERIFY(!catalogue.contains(QStringLiteral("Connect ")));
        QVERIFY(!catalogue.contains(QStringLiteral("&File")));
        QVERIFY(!catalogue.contains(QStringLiteral("Save image\u2026")));
        QVERIFY(!catalogue.contains(catalogueKey(u"1. Put the Brelix in DFU mode:")
                                        .replace(u'\n', QStringLiteral("\r\n"))));
    }

    void equalRowsAreExactlyTheListedOnes_data() { addLanguages(); }
    void equalRowsAreExactlyTheListedOnes() {
        QFETCH(QString, code);
        const Language& lang = language(code);
        // Works in both directions. A row left in English by mistake appears in the result without
        // being listed, and a listed row that has since been translated is missing from the
        // result.
        const QStringList equal = rowsWhere(
            lang, [](const QString& english, const QString& text) { return english == text; });
        QCOMPARE(equal, lang.equalRows);
    }

    void sharedTranslationsAreTheListedOnes_data() { addLanguages(); }
    void sharedTranslationsAreTheListedOnes() {
        QFETCH(QString, code);
        const Language& lang = language(code);
        // Groups the keys by their translation. In Russian "Output" and "Exit" have one text, so
        // that text collects both keys and becomes a group of two; texts used by one row are
        // dropped below.
        QMap<QString, QStringList> rowsByText;
        for (int i = 0; i < kCatalogueKeyCount; ++i)
            rowsByText[lang.catalogue().value(key(i))].append(key(i));
        QList<QStringList> shared;
        for (const QStringList& rows : rowsByText)
            if (rows.size() > 1)
                shared.append(rows);
        QList<QStringList> expected = lang.sharedTexts;
        // The map runs in order of the translated text, which says nothing about the order in the
        // table, so both sides are sorted before they are compared.
        std::sort(shared.begin(), shared.end());
        std::sort(expected.begin(), expected.end());
        QCOMPARE(shared, expected);
        // A translation that is another row's key would be translated a second time.
        const QStringList otherKeys =
            rowsWhere(lang, [](const QString& english, const QString& text) {
                // A row that equals its own key is left out, as looking it up again gives the same
                // text. Dutch "Stop" stays "Stop" and passes, while a text that matches a
                // different key fails.
                return text != english && allKeys().contains(text);
            });
        QCOMPARE(otherKeys, QStringList());
    }

    void quotedRowsAreExact_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        for (int i = 0; i < kWholeRowCount; ++i) {
            const QuotedText& row = kWholeRows[i];
            // The name stays as quoted, possibly only the start of a key; it is resolved when the
            // test calls translation().
            const QString name = QString::fromUtf16(row.key);
            QTest::addRow("%s/%s", row.language, qUtf8Printable(name))
                << QString::fromLatin1(row.language) << name << QString::fromUtf16(row.text);
        }
    }
    void quotedRowsAreExact() {
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(QString, expected);
        // The whole text must match, including spaces and punctuation.
        QCOMPARE(translation(language(code), name), expected);
    }

    void quotedPartsArePresent_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("part");
        for (int i = 0; i < kRowPartCount; ++i) {
            const QuotedText& row = kRowParts[i];
            const QString name = QString::fromUtf16(row.key);
            // The index is part of the row name because one language and key may have several
            // quoted parts, and the rows could not be told apart without it.
            QTest::addRow("%s/%s/%d", row.language, qUtf8Printable(name), i)
                << QString::fromLatin1(row.language) << name << QString::fromUtf16(row.text);
        }
    }
    void quotedPartsArePresent() {
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(QString, part);
        const QString text = translation(language(code), name);
        // The part may stand anywhere in the text; on failure the whole translation is printed.
        QVERIFY2(text.contains(part), qPrintable(text));
    }

    void translationsKeepTheFormOfTheirKey_data() { addLanguages(); }
    void translationsKeepTheFormOfTheirKey() {
        QFETCH(QString, code);
        const Language& lang = language(code);
        const QStringList none;
        auto count = [](const QString& text, QChar c) { return text.count(c); };
        QCOMPARE(rowsWhere(lang,
                           [](const QString& english, const QString& text) {
                               // A space at either end must be present or absent just as in the
                               // key: " dB" keeps its leading space. Double spaces are refused
                               // even where the key would have one.
                               return english.startsWith(u' ') != text.startsWith(u' ') ||
                                      english.endsWith(u' ') != text.endsWith(u' ') ||
                                      text.startsWith(QStringLiteral("  ")) ||
                                      text.contains(QStringLiteral("  ")) ||
                                      text.endsWith(QStringLiteral("  "));
                           }),
                 none);
        QCOMPARE(rowsWhere(lang,
                           [&](const QString& english, const QString& text) {
                               // Line breaks, double quotes, backticks and ampersands must occur
                               // as often as in the key, wherever they stand. Carriage returns,
                               // tabs and no-break spaces are refused outright.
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
                           [](const QString& english, const QString& text) {
                               // A key that ends in "..." needs a text that does so too; for other
                               // keys the three stops may not appear even in the middle. The
                               // single character U+2026 is refused in both cases.
                               const bool keyEllipsis = english.endsWith(QStringLiteral("..."));
                               return keyEllipsis != text.endsWith(QStringLiteral("...")) ||
                                      (!keyEllipsis && text.contains(QStringLiteral("..."))) ||
                                      text.contains(QChar(0x2026));
                           }),
                 none);
        // A text that does not start with a letter starts like its key ("+ ", "0: ", "; ", "<", "1.
        // ").
        QCOMPARE(rowsWhere(lang,
                           [](const QString& english, const QString& text) {
                               // Only keys that start with something other than a letter are bound
                               // by this. at(0) needs non-empty strings; holdsExactlyTheKeys is
                               // the test that reports an empty translation.
                               return !english.at(0).isLetter() && english.at(0) != text.at(0);
                           }),
                 none);
        // Micro and ohm are the characters of the keys, and text is precomposed.
        QCOMPARE(rowsWhere(lang,
                           [](const QString&, const QString& text) {
                               // U+03BC is the Greek letter mu and U+2126 the separate ohm sign,
                               // both look-alikes of the characters wanted. The comparison with
                               // normal form C finds letters written as a base plus a combining
                               // mark, such as U+0438 with U+0306, which form C joins into U+0439.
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
        // The anchors and the excluded characters tie the text to exactly one coloured span, the
        // separator and one link to "update". The two captures are the visible words and may not
        // contain further markup.
        static const QRegularExpression markup(
            QStringLiteral("^<span style=\"color:#d35400\">([^<>&\"]+)</span> &middot; <a "
                           "href=\"update\">([^<>&\"]+)</a>$"));
        const QRegularExpressionMatch match =
            markup.match(translation(lang, u"<span style=\"color:#d35400\">Old firmware:"));
        QVERIFY2(match.hasMatch(),
                 qPrintable(translation(lang, u"<span style=\"color:#d35400\">Old firmware:")));
        // The markup may match while the words are still English, so both captures are compared
        // with the English wording.
        QVERIFY(match.captured(1) != QStringLiteral("Old firmware: may stop answering over USB"));
        QVERIFY(match.captured(2) != QStringLiteral("Update the firmware"));

        const QStringList steps = translation(lang, u"1. Put the Brelix in DFU mode:").split(u'\n');
        // A wrong number of lines ends the test here, before the lines are accessed by index.
        QCOMPARE(steps.size(), 3);
        for (int i = 0; i < 3; ++i) {
            QVERIFY2(steps[i].startsWith(QStringLiteral("%1. ").arg(i + 1)), qPrintable(steps[i]));
            // The prefix, such as "2. ", is three characters long, so more than three means that
            // some text follows it.
            QVERIFY(steps[i].size() > 3);
        }
        // The file types belong in the second step; naming them in another one does not count.
        for (const char* type : {".bin", ".hex", ".dfu"})
            QVERIFY(steps[1].contains(QLatin1String(type)));
        // `ui` and the sample row below are literal input and output, so they must survive
        // translation with their backticks and quotes.
        QVERIFY(translation(lang, u"Wait between tuning the tracking generator and measuring.")
                    .contains(QStringLiteral("`ui`")));
        QVERIFY(translation(lang, u"Rows as \"433.920000,-85.25\" without header lines,")
                    .contains(QStringLiteral("\"433.920000,-85.25\"")));
    }

    void deviceAndEditionWordsStay_data() { addLanguages(); }
    void deviceAndEditionWordsStay() {
        QFETCH(QString, code);
        const Language& lang = language(code);
        const QString device = QStringLiteral("Brelix");
        const QString edition = QStringLiteral("Torvi");
        QCOMPARE(rowsWhere(lang,
                           [&](const QString& english, const QString& text) {
                               // The key's own count applies unless the table overrides it. "Click
                               // or drag to touch the Brelix screen" names the device, but the
                               // table says 0, so a text that names it fails. An extra mention
                               // fails just as a missing one does.
                               const int expected =
                                   lang.deviceWordCounts.value(english, int(english.count(device)));
                               return text.count(device) != expected;
                           }),
                 QStringList());
        QCOMPARE(rowsWhere(lang,
                           [&](const QString& english, const QString& text) {
                               // For these two words only presence is compared, not how often they
                               // occur.
                               return english.contains(edition) != text.contains(edition) ||
                                      english.contains(QStringLiteral("Brelix-App")) !=
                                          text.contains(QStringLiteral("Brelix-App"));
                           }),
                 QStringList());
    }

    void numbersOfTheKeyAreKept_data() { addLanguages(); }
    void numbersOfTheKeyAreKept() {
        QFETCH(QString, code);
        const Language& lang = language(code);
        const QStringList missing =
            rowsWhere(lang, [&](const QString& english, const QString& text) {
                // Each number of the key must appear in the text in the same notation: "1,5" does
                // not stand in for "1.5". One occurrence is enough for a number that the key
                // repeats, and additional numbers in the text are accepted.
                const QStringList inText = numbers(text);
                for (const QString& number : numbers(english))
                    if (!inText.contains(number))
                        return !lang.numbersDropped.contains(english);
                return false;
            });
        QCOMPARE(missing, QStringList());
    }

    void finalFullStopFollowsTheKey_data() { addLanguages(); }
    void finalFullStopFollowsTheKey() {
        QFETCH(QString, code);
        const Language& lang = language(code);
        const bool japanese = code == QLatin1String("ja");
        // Resolved once before the scan, since the predicate compares it with every key.
        const QString ctcssTone = catalogueKey(u"CTCSS + 1 kHz,");
        const QStringList wrong = rowsWhere(lang, [&](const QString& english, const QString& text) {
            // Ellipses are the business of translationsKeepTheFormOfTheirKey.
            if (english.endsWith(QStringLiteral("...")))
                return false;
            // Must come before the general rule, which would demand the full stop of the key. The
            // text has to end with a closing bracket instead, either ASCII or full-width.
            if (english == ctcssTone) // the one row that drops its key's final full stop
                return text.endsWith(u'.') || text.endsWith(u'\u3002') ||
                       !(text.endsWith(u')') || text.endsWith(u'\uFF09'));
            // Japanese closes a sentence with U+3002, so that character is looked for there, and
            // an ASCII full stop at the end is refused further down.
            const bool stop = japanese ? text.endsWith(u'\u3002') : endsWithSingleStop(text);
            // Two cases call for a stop: the key has one, or the row is a listed abbreviation.
            // Russian "Ext" has none in its key but is listed, so its text must end in a full
            // stop.
            const bool expected =
                endsWithSingleStop(english) || lang.endsWithAddedStop.contains(english);
            return stop != expected || (japanese && text.endsWith(u'.'));
        });
        QCOMPARE(wrong, QStringList());
    }

    void latinScriptRowsStartWithTheKeysCapital_data() {
        QTest::addColumn<QString>("code");
        // Japanese and Korean are left out because their scripts have no capitals, so isUpper()
        // would be false for a correct text.
        for (const char* code : {"ru", "pl", "uk", "nl"})
            QTest::newRow(code) << QString::fromLatin1(code);
    }
    void latinScriptRowsStartWithTheKeysCapital() {
        QFETCH(QString, code);
        const QStringList wrong =
            rowsWhere(language(code), [](const QString& english, const QString& text) {
                // Goes one way only: a capital in the key demands one in the text. Keys that start
                // with a space, a digit or a small letter are not checked.
                return english.at(0).isUpper() && !text.at(0).isUpper();
            });
        QCOMPARE(wrong, QStringList());
    }

    void cyrillicTextsFollowTheirOrthography_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("foreignLetters");
        // Each pattern lists letters that belong to the other language, so a word carried over
        // from the neighbouring catalogue shows up.
        QTest::newRow("ru") << QStringLiteral("ru") << QStringLiteral("[іїєґІЇЄҐ]");
        QTest::newRow("uk") << QStringLiteral("uk") << QStringLiteral("[ёъыэЁЪЫЭ]");
    }
    void cyrillicTextsFollowTheirOrthography() {
        QFETCH(QString, code);
        QFETCH(QString, foreignLetters);
        const Language& lang = language(code);
        const QStringList none;
        QCOMPARE(rowsContaining(lang, QRegularExpression(foreignLetters)), none);
        // A Latin letter inside a Cyrillic word is a look-alike typo.
        QCOMPARE(rowsContaining(
                     lang, QRegularExpression(QStringLiteral(
                               "[\\x{0400}-\\x{04FF}][A-Za-z]|[A-Za-z][\\x{0400}-\\x{04FF}]"))),
                 none);
        // Typographic quotes, the curly apostrophe and the en dash are refused in both languages.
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
                 namedKeys({u"Unit of the levels on the graph and in the marker readouts:",
                            u"Level at the device under test (dBm).", u"CTCSS + 1 kHz,"}));
        QCOMPARE(rowsWhere(lang,
                           [](const QString&, const QString& text) {
                               // Finds rows left wholly in Latin script. Four letters in a row are
                               // needed for a match, so short names such as "CW" or "NFM" pass,
                               // while the "Ctrl" of "Ctrl+S" matches and is listed.
                               return !text.contains(kCyrillic) &&
                                      text.contains(QRegularExpression("[A-Za-z]{4}"));
                           }),
                 namedKeys({u"Brelix-App", u"Ctrl+S", u"Ctrl+C"}));
    }

    void ukrainianDashesAndApostrophes() {
        const Language& lang = language(QStringLiteral("uk"));
        // Rows without an em dash are not entered, so the comparison covers the full set of rows
        // with dashes as well as the number in each.
        QMap<QString, int> dashes;
        for (int i = 0; i < kCatalogueKeyCount; ++i)
            if (const int n = int(lang.catalogue().value(key(i)).count(QChar(0x2014))))
                dashes.insert(key(i), n);
        const QMap<QString, int> expected =
            countsByKey({{u"Command - Enter sends,", 1},
                         {u"Sends the macro's commands.", 1},
                         {u"Memory 1: click to show/hide,", 1},
                         {u"Memory 2: click to show/hide,", 1},
                         {u"Memory 3: click to show/hide,", 1},
                         {u"Click or drag to touch the Brelix screen", 1},
                         {u"Graph colours (click to change)", 1},
                         {u"Firmware older than v1.4-266", 1},
                         {u"Logarithmic frequencies:", 1},
                         {u"Gain of an external amplifier (+) or attenuator (-) at", 1},
                         {u"A second Brelix as tracking generator:", 2},
                         {u"CTCSS + 1 kHz,", 2},
                         {u"1. Put the Brelix in DFU mode:", 1},
                         {u"Gain of an external amplifier (+) or attenuator (-) after", 1}});
        QCOMPARE(dashes, expected);
        // Only the straight apostrophe is searched for here; cyrillicTextsFollowTheirOrthography
        // already refuses the curly one.
        QCOMPARE(rowsContaining(lang, QRegularExpression(QStringLiteral("'"))),
                 namedKeys({u"Memory 1: click to show/hide,", u"Memory 2: click to show/hide,",
                            u"Memory 3: click to show/hide,",
                            u"Sweep name (for images and CSV files)"}));
    }

    void japaneseSpacingAndPunctuation() {
        const Language& lang = language(QStringLiteral("ja"));
        // Covers hiragana, katakana and the common kanji. The range is split to leave out U+30FB,
        // the middle dot, which counts as a mark, while U+30FC, the long vowel sign, stays in as
        // part of words.
        const QString jp =
            QStringLiteral("[\\x{3040}-\\x{30FA}\\x{30FC}-\\x{30FF}\\x{4E00}-\\x{9FFF}]");
        const QString fullWidth = QStringLiteral("[（）：；、。・〜]");
        const QStringList none;
        // One space between Japanese and a Latin word or number, none between Japanese characters
        // or around full-width marks.
        QCOMPARE(rowsContaining(lang, QRegularExpression(jp + "[A-Za-z0-9]|[A-Za-z0-9]" + jp)),
                 none);
        QCOMPARE(rowsContaining(lang, QRegularExpression(jp + " " + jp)), none);
        // Full-width marks bring their own white space, so a space on either side would leave a
        // visible gap.
        QCOMPARE(rowsContaining(lang, QRegularExpression(" " + fullWidth + "|" + fullWidth + " ")),
                 none);
        // Elsewhere the full-width colon is used. The firmware row cannot avoid the ASCII one,
        // because its style attribute contains "color:#d35400".
        QCOMPARE(rowsContaining(lang, QRegularExpression(QStringLiteral(":"))),
                 namedKeys({u"MHz (or with a unit: 430M, 1.2G)", u"0: bursts continuously;",
                            u"<span style=\"color:#d35400\">Old firmware:"}));
        QCOMPARE(rowsContaining(lang, QRegularExpression(QStringLiteral("\\("))),
                 namedKeys({u"Battery (V)", u"Sweep (MHz)", u"Battery voltage offset (mV)",
                            u"Text size (pt)", u"Frequency (Hz)",
                            u"Gain of an external amplifier (+) or attenuator (-) at",
                            u"1. Put the Brelix in DFU mode:",
                            u"Gain of an external amplifier (+) or attenuator (-) after"}));
        // The lookbehind is tested after the semicolon and skips one that closes the entity
        // &middot;. What remains is the row whose key starts with a semicolon, a character that
        // its text has to keep.
        QCOMPARE(rowsContaining(lang, QRegularExpression(QStringLiteral(";(?<!&middot;)"))),
                 namedKeys({u"; semicolon"}));
        // These are polite verb endings. Only the rows listed are phrased with them, so a new full
        // sentence in this style has to be added here.
        QCOMPARE(rowsContaining(lang, QRegularExpression(QStringLiteral("ます|ません"))),
                 namedKeys({u"No readings yet (the Brelix reports", u"No Brelix in DFU mode found",
                            u"Set on the Brelix (modulation,", u"Serial port of the Brelix.",
                            u"Firmware older than v1.4-266",
                            u"Frequency offset of the tracking generator in MHz (+ or -):",
                            u"The Brelix then does not redraw"}));
        // The long word for firmware is confined to this row, although several other keys speak of
        // firmware.
        QCOMPARE(rowsContaining(lang, QRegularExpression(QStringLiteral("ファームウェア"))),
                 namedKeys({u"Firmware file"}));
        // The same kind of wording rule for the loanword for "sweep": other rows about sweeps must
        // not contain it.
        QCOMPARE(rowsContaining(lang, QRegularExpression(QStringLiteral("スイープ"))),
                 namedKeys({u"Also show the app's own sweep"}));
    }

    void koreanSpacingAndPunctuation() {
        const Language& lang = language(QStringLiteral("ko"));
        const QStringList none;
        // Korean uses ASCII punctuation, so the full-width marks common in Japanese are refused.
        QCOMPARE(rowsContaining(lang, QRegularExpression(QStringLiteral("[（）：；，。、「」・]"))),
                 none);
        // No space before a colon, semicolon, comma or closing bracket, none after an opening
        // bracket, and none on either side of a slash.
        QCOMPARE(rowsContaining(lang, QRegularExpression(QStringLiteral(" [:;,)]|\\( | /|/ "))),
                 none);
        // An opening bracket normally follows a space; the rows listed have at least one attached
        // directly to the character before it. A bracket at the very start of a text does not
        // match, as the pattern needs a character in front.
        QCOMPARE(rowsContaining(lang, QRegularExpression(QStringLiteral("[^ ]\\("))),
                 namedKeys({u"Wheel or Up/Down over a digit tunes it,",
                            u"Gain of an external amplifier (+) or attenuator (-) at",
                            u"Output of a Brelix Torvi as tracking generator,",
                            u"1. Put the Brelix in DFU mode:",
                            u"Brelix: the LOW or HIGH output connector.",
                            u"Gain of an external amplifier (+) or attenuator (-) after"}));
        QCOMPARE(
            rowsContaining(lang, QRegularExpression(QStringLiteral("니다"))),
            namedKeys({u"Sends the macro's commands.", u"Serial port of the Brelix.",
                       u"Firmware older than v1.4-266", u"A second Brelix as tracking generator:",
                       u"The Brelix then does not redraw"}));
    }

    void polishAndDutchPunctuation() {
        const Language& polish = language(QStringLiteral("pl"));
        QCOMPARE(rowsContaining(polish, QRegularExpression(QStringLiteral("['’„”«»]"))),
                 QStringList());
        // Polish has both dashes, each tied to its own rows: the en dash to one, the em dash below
        // to three.
        QCOMPARE(rowsContaining(polish, QRegularExpression(QStringLiteral("\\x{2013}"))),
                 namedKeys({u"Command - Enter sends,"}));
        QCOMPARE(rowsContaining(polish, QRegularExpression(QStringLiteral("\\x{2014}"))),
                 namedKeys({u"Firmware older than v1.4-266",
                            u"Gain of an external amplifier (+) or attenuator (-) at",
                            u"Gain of an external amplifier (+) or attenuator (-) after"}));
        const Language& dutch = language(QStringLiteral("nl"));
        QCOMPARE(rowsContaining(dutch, QRegularExpression(QStringLiteral("\\x{2013}"))),
                 namedKeys({u"Command - Enter sends,"}));
        // A list of permitted characters: ASCII and the few named here. Anything else fails,
        // including the em dash, so a new accented letter in a Dutch text must be added to the
        // pattern first.
        QCOMPARE(rowsContaining(dutch, QRegularExpression(QStringLiteral(
                                           "[^\\x{0000}-\\x{007F}éëµΩ·↑↓←→\\x{2013}]"))),
                 QStringList());
        QCOMPARE(rowsContaining(dutch, QRegularExpression(QStringLiteral("[’„“”]"))),
                 QStringList());
    }
};

// Starts the tests with a QCoreApplication, so no display is needed. The moc output is included
// after the class because Q_OBJECT is used in a source file and not in a header.
QTEST_GUILESS_MAIN(CatalogueTextsTest)
#include "test_catalogue_texts.moc"
