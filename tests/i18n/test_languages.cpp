/*
 * Tests the language table, the choice of a language from tags and system settings, and the lookup
 * of texts in the chosen language. Ids are positions in the table, with 0 for English, which is
 * also the answer when nothing matches. setCurrentLanguage() changes state shared by the whole
 * program, and translate() reads it, so a test sets the language before it translates and
 * cleanup() puts it back to English.
 */
#include "i18n/catalogues.h"
#include "i18n/languages.h"

#include <QTest>

class LanguagesTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this after each test function and each data row, so a language set by one row
    // cannot leak into the next.
    void cleanup() { setCurrentLanguage(0); }

    void tableRowsAndCodes() {
        QCOMPARE(languages().size(), kLanguageCount);
        // The id must equal the position, since ids are used as indexes, as in byId further down.
        for (int row = 0; row < languages().size(); ++row)
            QCOMPARE(languages()[row].id, row);
        const QStringList names = languageNames();
        // Written as a number, so adding a language fails here until the expected names are looked
        // at again.
        QCOMPARE(names.size(), 12);
        QCOMPARE(names.first(), QString("English"));
        QCOMPARE(names[1], QString::fromUtf8("中文"));
        QCOMPARE(names[10], QString::fromUtf8("Українська"));
        QCOMPARE(names.last(), QString("Nederlands"));
        QCOMPARE(languageCode(5), QString("ru"));
        QCOMPARE(languageCode(8), QString("de"));
        // The last id is 11. Ids on either side of the table, 12 and -1, must give the English
        // code.
        QCOMPARE(languageCode(12), QString("en"));
        QCOMPARE(languageCode(-1), QString("en"));
        // Each code must lead back to its own id. The :: is needed because the test slot of the
        // same name hides the global function inside this class.
        for (int id = 0; id < kLanguageCount; ++id)
            QCOMPARE(::languageFromCode(languageCode(id)), id);
    }

    void languageFromCode_data() {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<int>("id");
        // Combines three rules in one tag: blanks around it are dropped, case is ignored, and an
        // underscore separates like a dash.
        QTest::newRow("trimmed, case, underscore") << " ZH_cn " << 1;
        QTest::newRow("pt-BR") << "pt-BR" << 4;
        QTest::newRow("pt_BR") << "pt_BR" << 4;
        QTest::newRow("script and region") << "zh-Hant-TW" << 1;
        QTest::newRow("uk-UA") << "uk-UA" << 10;
        QTest::newRow("upper case") << "DE" << 8;
        // For unusable tags the expected 0 is the fallback, the same value that "en" gives.
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("blank") << "   " << 0;
        QTest::newRow("unknown") << "xx" << 0;
        QTest::newRow("english") << "en" << 0;
        QTest::newRow("english region") << "en-GB" << 0;
        // The part before the first dash is empty here, and the "de" after it must not be used in
        // its place.
        QTest::newRow("leading dash") << "-de" << 0;
        QTest::newRow("other language") << "nb-NO" << 0;
        // The first part has to match as a whole: neither the longer "deu" nor the shorter "d" may
        // be taken for "de".
        QTest::newRow("longer first subtag") << "deu" << 0;
        QTest::newRow("prefix only") << "d" << 0;
    }
    void languageFromCode() {
        QFETCH(QString, tag);
        QFETCH(int, id);
        QCOMPARE(::languageFromCode(tag), id);
    }

    void languageFromUiLanguages_data() {
        QTest::addColumn<QStringList>("uiLanguages");
        QTest::addColumn<QString>("localeName");
        QTest::addColumn<int>("id");
        // The English entry is passed over and the search goes on to de-DE, so a user with both
        // gets German.
        QTest::newRow("english does not end the search")
            << QStringList{"en-US", "de-DE"} << "en_US" << 8;
        // The locale name counts only when the list is empty. Here it says German, yet the result
        // stays English.
        QTest::newRow("english only") << QStringList{"en-US"} << "de_DE" << 0;
        QTest::newRow("numeric region") << QStringList{"es-419"} << "C" << 2;
        // nb-NO matches nothing and is skipped, then fr-CA is found before "de" is reached, so the
        // order of the list decides.
        QTest::newRow("first match wins") << QStringList{"nb-NO", "fr-CA", "de"} << "C" << 3;
        QTest::newRow("empty list uses locale name") << QStringList{} << "ja_JP" << 6;
        QTest::newRow("empty list, unknown locale") << QStringList{} << "C" << 0;
    }
    void languageFromUiLanguages() {
        QFETCH(QStringList, uiLanguages);
        QFETCH(QString, localeName);
        QFETCH(int, id);
        QCOMPARE(::languageFromUiLanguages(uiLanguages, localeName), id);
    }

    // The rows cover the two steps of the lookup: first the text as it is, then, if that misses,
    // the text without its ampersands. If both miss, the original text must come back unchanged.
    void translate_data() {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("english keeps mnemonic") << 0 << "&File"
                                                << "&File";
        QTest::newRow("english keeps key") << 0 << "File"
                                           << "File";
        QTest::newRow("german key") << 8 << "File"
                                    << "Datei";
        // "&File" is not a key, but "File" is. The translation then comes without a mnemonic.
        QTest::newRow("german mnemonic retry") << 8 << "&File"
                                               << "Datei";
        QTest::newRow("german two ampersands") << 8 << "F&il&e"
                                               << "Datei";
        QTest::newRow("german dots") << 8 << "Save CSV..."
                                     << "CSV speichern...";
        QTest::newRow("case differs") << 8 << "save csv..."
                                      << "save csv...";
        // Neither case nor blanks are adjusted, so one trailing blank is enough to miss the key
        // "Save CSV...".
        QTest::newRow("trailing blank") << 8 << "Save CSV... "
                                        << "Save CSV... ";
        // Neither "A&B" nor "AB" is a key. The result must be the original with its ampersand, not
        // the stripped form used for the second attempt.
        QTest::newRow("no key either way") << 8 << "A&B"
                                           << "A&B";
        QTest::newRow("not a key in chinese") << 1 << "A&B"
                                              << "A&B";
        QTest::newRow("empty") << 8 << ""
                               << "";
        QTest::newRow("french prefix keeps blank")
            << 3 << QString::fromUtf8("Generator · ") << QString::fromUtf8("Générateur · ");
        QTest::newRow("prefix without blank")
            << 3 << QString::fromUtf8("Generator ·") << QString::fromUtf8("Generator ·");
        QTest::newRow("suffix key not shown but translated")
            << 1 << " s" << QString::fromUtf8(" 秒");
        // The text must be looked up unchanged first: removing the ampersand would turn "&middot;"
        // into "middot;" and the key would be missed.
        QTest::newRow("markup key found directly")
            << 8 << QString::fromUtf8(kCatalogueKeysUtf8Markup())
            << translationCatalogueDe().value(QString::fromUtf8(kCatalogueKeysUtf8Markup()));
        QTest::newRow("entity but not the key") << 8 << "a &middot; b"
                                                << "a &middot; b";
        QTest::newRow("carriage returns miss")
            << 8 << QString("1. a\r\n2. b") << QString("1. a\r\n2. b");
        // 12 is one past the last id. Like -1 below, it must behave as English and leave the text
        // alone.
        QTest::newRow("id above table") << 12 << "File"
                                        << "File";
        QTest::newRow("negative id") << -1 << "&File"
                                     << "&File";
    }
    void translate() {
        QFETCH(int, language);
        QFETCH(QString, text);
        QFETCH(QString, expected);
        setCurrentLanguage(language);
        // The id must be returned as it was set, also for the rows with 12 and -1.
        QCOMPARE(currentLanguage(), language);
        QCOMPARE(::translate(text), expected);
    }

    void eachIdSelectsItsCatalogue_data() {
        QTest::addColumn<int>("language");
        // Starts at 1 because English has no catalogue; its entry in byId is a null pointer that
        // must not be called.
        for (int id = 1; id < kLanguageCount; ++id)
            QTest::newRow(qPrintable(languageCode(id))) << id;
    }
    void eachIdSelectsItsCatalogue() {
        using Function = const TranslationCatalogue& (*)();
        // The position in this list is the language id, so the order must follow the language
        // table. A language added without an entry here would leave a null pointer at the end.
        static const Function byId[kLanguageCount] = {
            nullptr,
            translationCatalogueZh,
            translationCatalogueEs,
            translationCatalogueFr,
            translationCataloguePt,
            translationCatalogueRu,
            translationCatalogueJa,
            translationCatalogueKo,
            translationCatalogueDe,
            translationCataloguePl,
            translationCatalogueUk,
            translationCatalogueNl,
        };
        QFETCH(int, language);
        const Function function = byId[language];
        setCurrentLanguage(language);
        for (const QString& key :
             {QString("&File"), QString("Brelix battery"), QString("Language")})
            QCOMPARE(::translate(key), function().value(QString(key).remove('&')));
        // Built once: every call hands out the same object.
        QCOMPARE(&function(), &function());
    }

private:
    // Must match the catalogue key letter for letter, because lookups are exact; if the key
    // changes, this text has to change with it.
    static const char* kCatalogueKeysUtf8Markup() {
        return "<span style=\"color:#d35400\">Old firmware: may stop answering over USB</span> "
               "&middot; <a href=\"update\">Update the firmware</a>";
    }
};

QTEST_GUILESS_MAIN(LanguagesTest)
#include "test_languages.moc"
