/*
 * Checks the Chinese, German, French, Spanish and Portuguese translation catalogues against the
 * shared table of English keys. The shared tests take an index into languageCases() from their
 * data rows and fetch that language's catalogue; the later ones check rules of a single language.
 * Row checks go through failingRows(), which hands a predicate each key with its translation and
 * returns the rows it rejects, so an empty string means success. Expected texts and exceptions
 * stand in the tables at the top, and these must agree with one another.
 */
#include "catalogue_row.h"
#include "i18n/catalogues.h"

#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include <algorithm>
#include <functional>

namespace {

using CatalogueFunction = const TranslationCatalogue& (*)();

// The index must lie between 0 and kCatalogueKeyCount - 1; nothing here checks it.
QString key(int index) {
    return literalText(kCatalogueKeys[index]);
}

// What the shared tests need to know about one language. The catalogue is held as a function
// pointer, so building the table does not call any catalogue function.
struct LanguageCase {
    const char* code;
    CatalogueFunction catalogue;
    QStringList equalRows; // keys whose translation is the key itself
};

// The list is built on the first call and kept, so references to its elements stay valid for the
// whole run. The order matters: zh is 0, de 1, fr 2, es 3 and pt 4, and
// keyboardKeysUseLocalNames_data() writes these positions as plain numbers. Inserting a language
// anywhere but at the end shifts them.
const QList<LanguageCase>& languageCases() {
    static const QList<LanguageCase> cases = {
        {"zh", translationCatalogueZh,
         namedKeys({u" dB", u"CW", u"AM", u"FM", u"NFM", u"WFM", u"MHz", u" Hz", u" %", u" kHz",
                    u"Brelix-App", u"RBW", u"LNA", u" dBm", u"M1", u"M2", u"M3", u"Ctrl+S",
                    u"Ctrl+C"})},
        {"de", translationCatalogueDe,
         namedKeys({u"Signal",     u" dB",        u"CW",        u"Sweep",
                    u"AM",         u"FM",         u"NFM",       u"WFM",
                    u"Ext",        u"Burst",      u"Start",     u"MHz",
                    u" s",         u"Rate",       u" Hz",       u" %",
                    u" kHz",       u"Brelix-App", u"Generator", u"Sweep (MHz)",
                    u"Log",        u"RBW",        u"LNA",       u" dBm",
                    u"Offset MHz", u"Normal",     u"Live",      u"M1",
                    u"M2",         u"M3",         u"Delta",     u"Generator \u00B7 ",
                    u"Auto",       u" ms",        u"Text",      u"Marker"})},
        {"fr", translationCatalogueFr,
         namedKeys({u"Macro 1",    u"Macro 2",    u"Macro 3", u"Macro 4", u"RF OFF",  u"Signal",
                    u" dB",        u"CW",         u"AM",      u"FM",      u"NFM",     u"WFM",
                    u"Ext",        u"MHz",        u" s",      u" Hz",     u" %",      u" kHz",
                    u"Brelix-App", u"Points",     u"Log",     u"RBW",     u"LNA",     u" dBm",
                    u"Trace",      u"Mode",       u"Normal",  u"Off",     u"M1",      u"M2",
                    u"M3",         u"Delta",      u"Ctrl+S",  u"Ctrl+C",  u"Console", u"Auto",
                    u" ms",        u"Application"})},
        {"es", translationCatalogueEs,
         namedKeys({u"Macro 1", u"Macro 2", u"Macro 3", u"Macro 4", u"RF OFF", u" dB",
                    u"CW",      u"AM",      u"FM",      u"NFM",     u"WFM",    u"Ext",
                    u"MHz",     u" s",      u" Hz",     u" %",      u" kHz",   u"Brelix-App",
                    u"Log",     u"RBW",     u"LNA",     u" dBm",    u"Normal", u"M1",
                    u"M2",      u"M3",      u"Delta",   u"Ctrl+S",  u"Ctrl+C", u"Auto",
                    u" ms"})},
        {"pt", translationCataloguePt,
         namedKeys({u"Macro 1", u"Macro 2", u"Macro 3", u"Macro 4", u" dB",        u"CW",
                    u"AM",      u"FM",      u"NFM",     u"WFM",     u"Ext",        u"MHz",
                    u" s",      u" Hz",     u" %",      u" kHz",    u"Brelix-App", u"Log",
                    u"RBW",     u"LNA",     u" dBm",    u"Normal",  u"M1",         u"M2",
                    u"M3",      u"Delta",   u"Ctrl+S",  u"Ctrl+C",  u"Console",    u"Auto",
                    u" ms"})},
    };
    return cases;
}

// Rows whose translation is fixed: the key (catalogue_row.h), then zh, de, fr, es, pt.
struct QuotedRow {
    // Resolved through catalogueKey() before the lookup.
    const char16_t* key;
    // Indexed by languageColumn(), so the order of the five texts must match the list in that
    // function.
    const char16_t* texts[5];
};

// A text equal to its key must also be listed in equalRows for that language, or
// quotedRowsAreExact and equalRowsAreExactlyTheListedOnes contradict each other. For example, "RF
// OFF" stays as it is in French and Spanish and is listed there, while Portuguese has "RF DESL"
// and does not list it.
const QuotedRow kQuotedRows[] = {
    {u"Brelix battery",
     {u"Brelix 电池", u"Brelix-Akku", u"Batterie Brelix", u"Batería Brelix", u"Bateria Brelix"}},
    {u"RF OFF", {u"射频关", u"HF AUS", u"RF OFF", u"RF OFF", u"RF DESL"}},
    {u"Connect", {u"连接", u"Verbinden", u"Connecter", u"Conectar", u"Conectar"}},
    {u"File", {u"文件", u"Datei", u"Fichier", u"Archivo", u"Arquivo"}},
    {u"Save CSV...",
     {u"保存 CSV...", u"CSV speichern...", u"Enreg. CSV...", u"Guardar CSV...", u"Salvar CSV..."}},
    {u"Ctrl+S", {u"Ctrl+S", u"Strg+S", u"Ctrl+S", u"Ctrl+S", u"Ctrl+S"}},
    {u"Ctrl+C", {u"Ctrl+C", u"Strg+C", u"Ctrl+C", u"Ctrl+C", u"Ctrl+C"}},
    {u"Generator \u00B7 ",
     {u"发生器 · ", u"Generator · ", u"Générateur · ", u"Generador · ", u"Gerador · "}},
    {u"Disconnect", {u"断开连接", u"Trennen", u"Déconnecter", u"Desconectar", u"Desconectar"}},
    {u"Settings", {u"设置", u"Einstellungen", u"Paramètres", u"Ajustes", u"Configurações"}},
    {u"Language", {u"语言", u"Sprache", u"Langue", u"Idioma", u"Idioma"}},
};

// Rows fixed for one language only.
struct SingleRow {
    const char* code;
    // May be just the beginning of a long key, as in the "Old firmware:" row, whose translation
    // runs on well past that point.
    const char16_t* key;
    const char16_t* text;
};

// Rows for the same key may stand here once per language, as "Span" does for German and French;
// the test picks them by code.
const SingleRow kSingleRows[] = {
    {"de", u"<span style=\"color:#d35400\">Old firmware:",
     u"<span style=\"color:#d35400\">Alte Firmware: antwortet evtl. nicht über USB</span> &middot; "
     u"<a href=\"update\">Firmware aktualisieren</a>"},
    {"de", u"Span", u"Spanne"},
    {"fr", u"Span", u"Étendue"},
};

// Gives the position of a language in QuotedRow::texts, for example 1 for "de". An unknown code
// gives -1, which the caller would use as an array index, so each code in languageCases() must
// appear in this list. A new language needs an entry here, a larger texts array and one more text
// in each quoted row.
int languageColumn(const QString& code) {
    const QStringList order = {"zh", "de", "fr", "es", "pt"};
    return int(order.indexOf(code));
}

// Runs a check over all rows and collects the rows that fail it, each with its key.
QString failingRows(const TranslationCatalogue& catalogue,
                    const std::function<bool(const QString&, const QString&)>& rowOk) {
    // Failures are collected instead of stopping at the first, so one run reports all rejected
    // rows.
    QStringList failures;
    // The loop follows the key table, not the catalogue, so an extra catalogue entry is never
    // visited. The size comparison in catalogueHasExactlyTheKeys covers that case.
    for (int i = 0; i < kCatalogueKeyCount; ++i) {
        const QString english = key(i);
        const QString translation = catalogue.value(english);
        if (!rowOk(english, translation))
            failures.append(english + ": " + translation);
    }
    // A rejected row adds at least the ": " between key and translation, so the result is empty
    // only when no row failed, even if a translation is empty.
    return failures.join("\n");
}

// Splits out the runs of digits and ignores signs and separators. "433.920000,-85.25" gives 433,
// 920000, 85 and 25, sorted as strings to 25, 433, 85, 920000.
QStringList digitRuns(const QString& text) {
    static const QRegularExpression digits("\\d+");
    QStringList runs;
    for (auto it = digits.globalMatch(text); it.hasNext();)
        runs.append(it.next().captured());
    runs.sort();
    return runs;
}

// Compares with regard to repeats: each needed run uses up one equal entry of have, which is
// passed by value so that the caller's list stays whole. With need {1, 1} and have {1, 2} the
// second 1 is not found and the result is false. Extra entries in have are allowed, and an empty
// need gives true.
bool containsAllOf(QStringList have, const QStringList& need) {
    for (const QString& run : need) {
        if (!have.removeOne(run))
            return false;
    }
    return true;
}

// Covers the block of common Chinese characters only. Full-width punctuation such as U+FF0C lies
// outside it, so a Latin letter next to a full-width comma does not count as touching a Han
// character.
bool isHan(QChar c) {
    return c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF;
}

// The limit of 128 is needed because isLetterOrNumber() is also true for Han characters and
// accented letters.
bool isAsciiAlnum(QChar c) {
    return c.unicode() < 128 && c.isLetterOrNumber();
}

} // namespace

// Qt Test runs the private slots as tests, and a slot whose name ends in _data supplies the rows
// for the slot of the same name. addLanguageRows() is a plain private method so that it is not run
// as a test itself.
class CatalogueTest : public QObject {
    Q_OBJECT

private:
    // Each row carries a position in languageCases() and is named after the language code, so a
    // failure report shows the language. The column name and type must match the QFETCH(int,
    // language) in the tests.
    void addLanguageRows() {
        QTest::addColumn<int>("language");
        for (int i = 0; i < languageCases().size(); ++i)
            QTest::newRow(languageCases()[i].code) << i;
    }

private slots:
    void keyTableHoldsTheInterfaceTexts() {
        QSet<QString> unique;
        for (int i = 0; i < kCatalogueKeyCount; ++i)
            unique.insert(key(i));
        // A duplicate key would make the set smaller than the table. The exact key check in
        // catalogueHasExactlyTheKeys also rests on the keys being unique.
        QCOMPARE(unique.size(), kCatalogueKeyCount);
        QVERIFY(unique.contains(QString("Brelix battery")));
        QVERIFY(unique.contains(QString::fromUtf8("Generator · ")));
        // Two line breaks make three lines, the form that translationsKeepTheFormOfTheirKey
        // demands of the translations of this key.
        QCOMPARE(catalogueKey(u"1. Put the Brelix in DFU mode:").count(u'\n'), 2);
        // The beginning passed in does not hold "&middot;", so finding it shows that
        // catalogueKey() returned the whole key. The next check does the same with the last words
        // of another key.
        QVERIFY(catalogueKey(u"<span style=\"color:#d35400\">Old firmware:").contains("&middot;"));
        QVERIFY(catalogueKey(u"Wait between tuning the tracking generator and measuring.")
                    .endsWith(QString("150 ms with its screen on")));
    }

    void catalogueHasExactlyTheKeys_data() { addLanguageRows(); }
    void catalogueHasExactlyTheKeys() {
        QFETCH(int, language);
        const LanguageCase& lang = languageCases()[language];
        const TranslationCatalogue& catalogue = lang.catalogue();
        // Compares addresses: a second call must return the same object, not an equal copy.
        QCOMPARE(&lang.catalogue(), &catalogue);
        // With unique keys, an equal size and each key present, the catalogue has no room for an
        // entry outside the table.
        QCOMPARE(catalogue.size(), kCatalogueKeyCount);
        QVERIFY2(failingRows(catalogue,
                             [&](const QString& english, const QString& translation) {
                                 return catalogue.contains(english) && !translation.isEmpty();
                             })
                     .isEmpty(),
                 "missing key or empty translation");
        // Lookups are exact: no trimming, no case folding, no mnemonic removal.
        for (const char* miss :
             {"&File", "file", "File ", " File", "dB", "Save CSV", "Generator ·"})
            QVERIFY2(!catalogue.contains(QString::fromUtf8(miss)), miss);
    }

    void equalRowsAreExactlyTheListedOnes_data() { addLanguageRows(); }
    void equalRowsAreExactlyTheListedOnes() {
        QFETCH(int, language);
        const LanguageCase& lang = languageCases()[language];
        const QString failures =
            failingRows(lang.catalogue(), [&](const QString& english, const QString& text) {
                // Works in both directions: a listed key that got translated fails, and so does an
                // unlisted key that still equals its translation. "RF OFF" must stay unchanged in
                // French, where it is listed, and must differ in German, where it is not.
                return (text == english) == lang.equalRows.contains(english);
            });
        QVERIFY2(failures.isEmpty(), qPrintable(failures));
    }

    void quotedRowsAreExact_data() { addLanguageRows(); }
    void quotedRowsAreExact() {
        QFETCH(int, language);
        const LanguageCase& lang = languageCases()[language];
        const int column = languageColumn(lang.code);
        for (const QuotedRow& row : kQuotedRows)
            QCOMPARE(lang.catalogue().value(catalogueKey(row.key)), literalText(row.texts[column]));
        for (const SingleRow& row : kSingleRows) {
            // Wrapping both sides compares the characters; a plain == on two const char pointers
            // would compare addresses.
            if (QLatin1String(row.code) == QLatin1String(lang.code))
                QCOMPARE(lang.catalogue().value(catalogueKey(row.key)), literalText(row.text));
        }
    }

    void translationsKeepTheFormOfTheirKey_data() { addLanguageRows(); }
    // Checks what surrounds the words: blanks at the edges, trailing dots, ampersands, line breaks
    // and the quoted sample row. Three keys have a form of their own and are fetched up front to
    // be told apart inside the check.
    void translationsKeepTheFormOfTheirKey() {
        QFETCH(int, language);
        const TranslationCatalogue& catalogue = languageCases()[language].catalogue();
        // Anchored at both ends, with link and colour fixed. The two free parts exclude <, > and
        // &, so a translation cannot add a tag or another entity.
        static const QRegularExpression markup("^<span style=\"color:#d35400\">[^<>&]+</span> "
                                               "&middot; <a href=\"update\">[^<>&]+</a>$");
        const QString markupKey = catalogueKey(u"<span style=\"color:#d35400\">Old firmware:");
        const QString stepsKey = catalogueKey(u"1. Put the Brelix in DFU mode:");
        const QString sampleKey = catalogueKey(u"Rows as \"433.920000,-85.25\" without header");
        const QString failures =
            failingRows(catalogue, [&](const QString& english, const QString& text) {
                // Blanks at the edges belong to the key, since such texts are joined to others,
                // for example "Connecting to " with a port name. One blank must stay one blank,
                // and two are refused. front() and back() need at least one character, so this
                // relies on keys and translations not being empty.
                const bool sameEdges = text.front().isSpace() == english.front().isSpace() &&
                                       text.back().isSpace() == english.back().isSpace() &&
                                       !text.startsWith("  ") && !text.endsWith("  ");
                // Requires three plain dots wherever the key ends in them, and refuses the single
                // ellipsis character U+2026 anywhere in the text.
                const bool dots = text.endsWith("...") == english.endsWith("...") &&
                                  !text.contains(QChar(0x2026));
                // The markup key needs an ampersand for its entity, so it is matched against the
                // full pattern; other translations may not contain one at all.
                const bool mnemonics =
                    english == markupKey ? markup.match(text).hasMatch() : !text.contains('&');
                // The steps text must keep its three numbered lines in order of numbering, one per
                // line. Any other translation must stay on one line.
                const bool lines = english == stepsKey
                                       ? text.split('\n').size() == 3 && text.startsWith("1. ") &&
                                             text.contains("\n2. ") && text.contains("\n3. ")
                                       : !text.contains('\n');
                // The sample must keep its decimal points and comma even in languages that write a
                // decimal comma, because it shows the layout of the rows.
                const bool sample = english != sampleKey || text.contains("\"433.920000,-85.25\"");
                return sameEdges && dots && mnemonics && lines && sample;
            });
        QVERIFY2(failures.isEmpty(), qPrintable(failures));
    }

    void translationsKeepNamesNumbersAndDeviceLabels_data() { addLanguageRows(); }
    // Checks that words and numbers which must not be translated survive. Most conditions have the
    // form "the key lacks it, or the translation has it", so they bind only the rows whose key
    // contains the word.
    void translationsKeepNamesNumbersAndDeviceLabels() {
        QFETCH(int, language);
        const TranslationCatalogue& catalogue = languageCases()[language].catalogue();
        // Words the device or other programs show; the user must find them as they are.
        static const QStringList labels = {"LOW",
                                           "HIGH",
                                           "OUTPUT",
                                           "EXT GAIN",
                                           "START BURST",
                                           "HARM",
                                           "DFU",
                                           "USB",
                                           "CSV",
                                           "CTCSS",
                                           "PNG",
                                           "JPEG",
                                           "Wireless Workbench",
                                           "`ui`",
                                           "Torvi accurate / Torvi cleanest"};
        // Matches ON as a whole word in capitals, not the same letters inside a longer word.
        static const QRegularExpression onWord("\\bON\\b");
        const QString rfSwitch = catalogueKey(u"RF OFF");
        const QString failures =
            failingRows(catalogue, [&](const QString& english, const QString& text) {
                if (english == rfSwitch)
                    return true; // the RF switch label is translated in some languages
                const bool device = !english.contains("Brelix") || text.contains("Brelix");
                // The counts must be equal, so the name may neither be dropped from the
                // translation nor added to it.
                const bool edition = english.count("Torvi") == text.count("Torvi");
                // The translation may hold more numbers than the key but not fewer. Separators are
                // not compared: 433,920000 in place of 433.920000 passes here, and the sample
                // check in translationsKeepTheFormOfTheirKey catches it for the sample key.
                const bool numbers = containsAllOf(digitRuns(text), digitRuns(english));
                const bool versions =
                    !english.contains("v1.4-") || english.count("v1.4-") == text.count("v1.4-");
                // Unlike the labels below, ON is checked in both directions: a translation may not
                // bring it in where the key has none.
                bool named = onWord.match(english).hasMatch() == onWord.match(text).hasMatch();
                for (const QString& label : labels)
                    named = named && (!english.contains(label) || text.contains(label));
                return device && edition && numbers && versions && named;
            });
        QVERIFY2(failures.isEmpty(), qPrintable(failures));
    }

    // Key names as the language's keyboards print them.
    void keyboardKeysUseLocalNames_data() {
        // The columns must be declared before the first row, and each row must stream its values
        // in this order.
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("local");
        // The language number is a position in languageCases(), not an id of the language table,
        // where German is 8 and not 1.
        const auto add = [](const char* name, int language, const char* english,
                            const char* local) {
            QTest::newRow(name) << language << QString(english) << QString::fromUtf8(local);
        };
        // Where both names are equal, the row checks that the word is kept untranslated.
        add("zh Enter", 0, "Enter", "Enter");
        add("de Del", 1, "Del", "Entf");
        add("de Ctrl", 1, "Ctrl", "Strg");
        add("fr Enter", 2, "Enter", "Entrée");
        add("fr Esc", 2, "Esc", "Échap");
        add("fr Del", 2, "Del", "Suppr");
        add("es Enter", 3, "Enter", "Intro");
        add("es Del", 3, "Del", "Supr");
        add("pt Enter", 4, "Enter", "Enter");
    }
    void keyboardKeysUseLocalNames() {
        QFETCH(int, language);
        QFETCH(QString, english);
        QFETCH(QString, local);
        // The word boundaries keep "Del" from matching "Delta", while "Ctrl" is still found in
        // "Ctrl+S".
        const QRegularExpression word("\\b" + english + "\\b");
        // Counts the keys that contain the word. If none did, the check below would accept each
        // row without testing anything, so the test also demands a count above zero.
        int rows = 0;
        const QString failures = failingRows(
            languageCases()[language].catalogue(), [&](const QString& key, const QString& text) {
                if (!word.match(key).hasMatch())
                    return true;
                ++rows;
                // The local name must appear and the English one must be gone: "Ctrl+S" to
                // "Strg+S" passes for German. When both names are the same, the second half is
                // skipped because it would contradict the first.
                return text.contains(local) && (local == english || !word.match(text).hasMatch());
            });
        QVERIFY(rows > 0);
        QVERIFY2(failures.isEmpty(), qPrintable(failures));
    }

    void chineseUsesFullWidthPunctuationAndSpacing() {
        // Three cases are refused: ASCII punctuation followed by a blank, ASCII parentheses, and a
        // full stop before white space or the end. The lookbehind exempts a stop that follows a
        // digit or another stop, so "1. " and the dots of "CSV..." pass.
        static const QRegularExpression asciiPunctuation("[,;:!?] |[()]|(?<![.\\d])\\.(\\s|$)");
        const QStringList separators = namedKeys({u"; semicolon", u", comma"});
        const QString failures =
            failingRows(translationCatalogueZh(), [&](const QString& english, const QString& text) {
                // The separator keys start with the character they name.
                QString body = separators.contains(english) ? text.mid(1) : text;
                // The semicolon of the entity is followed by a blank and would count as ASCII
                // punctuation, so the entity is first replaced by the character it stands for.
                body.replace("&middot;", QString::fromUtf8("·"));
                bool spaced = true;
                // Starts at 1 because each character is compared with the one before it; a body of
                // one character has no pair to check.
                for (qsizetype c = 1; c < body.size(); ++c) {
                    // Han characters and ASCII letters or digits may not touch, in either order.
                    // "保存 CSV..." passes thanks to the blank, and without it the row would fail.
                    if ((isHan(body[c - 1]) && isAsciiAlnum(body[c])) ||
                        (isAsciiAlnum(body[c - 1]) && isHan(body[c])))
                        spaced = false;
                }
                // A translation without a single Han character is accepted only if it equals its
                // key, as with "CW".
                const bool han = text == english || std::any_of(text.begin(), text.end(), isHan);
                return spaced && han && !asciiPunctuation.match(body).hasMatch();
            });
        QVERIFY2(failures.isEmpty(), qPrintable(failures));
    }

    void frenchPutsANoBreakSpaceBeforeDoublePunctuation() {
        // Refuses an ordinary blank before any of the four marks, since a line could break there.
        static const QRegularExpression plainSpace(" [:;!?]");
        // Refuses a colon or semicolon that ends a word without a no-break space before it. A
        // colon inside a token, as in 12:30, is not followed by white space and passes. A mark at
        // the very start has no character before it and passes too.
        static const QRegularExpression unspaced("[^\\x{00A0}][:;](\\s|$)");
        const QString failures =
            failingRows(translationCatalogueFr(), [](const QString&, const QString& shown) {
                // replace() changes the string in place, so it works on a copy. Left as it is, the
                // entity's semicolon would match the unspaced pattern.
                const QString text = QString(shown).replace("&middot;", QString::fromUtf8("·"));
                return !plainSpace.match(text).hasMatch() && !unspaced.match(text).hasMatch();
            });
        QVERIFY2(failures.isEmpty(), qPrintable(failures));
        // A positive example: the patterns above only refuse wrong forms, while this one requires
        // the no-break space in a known row.
        QVERIFY(translationCatalogueFr()
                    .value(catalogueKey(u"0: bursts continuously;"))
                    .contains(QString::fromUtf8("0\u00A0:")));
    }

    void germanWritesRfAsHf() {
        static const QRegularExpression rf("\\bRF\\b");
        const QString failures =
            failingRows(translationCatalogueDe(), [](const QString& english, const QString& text) {
                // Keys without RF as a separate word pass at once. For the others the abbreviation
                // must be replaced, as in "RF OFF" to "HF AUS"; a text that merely drops RF fails.
                return !rf.match(english).hasMatch() ||
                       (!rf.match(text).hasMatch() && text.contains("HF"));
            });
        QVERIFY2(failures.isEmpty(), qPrintable(failures));
    }

    void portugueseUsesBrazilianTerms() {
        const QStringList european = {"ecrã", "ficheiro", "Guardar", "Eliminar", "Apagar tudo"};
        const QString failures =
            failingRows(translationCataloguePt(), [&](const QString&, const QString& text) {
                for (const QString& word : european) {
                    // Matches parts of words in any case, so "ficheiro" also catches "Ficheiros".
                    // The row "Save CSV..." shows the difference: Spanish has "Guardar",
                    // Portuguese "Salvar".
                    if (text.contains(word, Qt::CaseInsensitive))
                        return false;
                }
                return true;
            });
        QVERIFY2(failures.isEmpty(), qPrintable(failures));
    }
};

// No widgets are used, so the variant without a GUI application is enough. The moc file is
// included below because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(CatalogueTest)
#include "test_catalogues.moc"
