#include "i18n/catalogue.h"
#include "i18n/catalogues.h"

#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include <algorithm>
#include <functional>

namespace {

using CatalogueFunction = const TranslationCatalogue& (*)();

struct LanguageCase {
    const char* code;
    CatalogueFunction catalogue;
    QList<int> equalRows;
};

const QList<LanguageCase>& languageCases() {
    static const QList<LanguageCase> cases = {
        {"zh",
         translationCatalogueZh,
         {42, 44, 48, 50, 52, 54, 65, 72, 74, 76, 85, 104, 109, 118, 133, 135, 137, 161, 165}},
        {"de",
         translationCatalogueDe,
         {39, 42, 44,  46,  48,  50,  52,  54,  56,  57,  60,  65,  67,  70,  72,  74,  76,  85,
          92, 93, 102, 104, 109, 118, 119, 122, 131, 133, 135, 137, 149, 183, 205, 206, 221, 222}},
        {"fr", translationCatalogueFr, {11,  12,  13,  14,  34,  39,  42,  44,  48,  50,
                                        52,  54,  56,  65,  67,  72,  74,  76,  85,  95,
                                        102, 104, 109, 118, 120, 121, 122, 127, 133, 135,
                                        137, 149, 161, 165, 176, 205, 206, 214}},
        {"es", translationCatalogueEs, {11,  12,  13,  14,  34,  42,  44,  48,  50,  52,  54,
                                        56,  65,  67,  72,  74,  76,  85,  102, 104, 109, 118,
                                        122, 133, 135, 137, 149, 161, 165, 205, 206}},
        {"pt", translationCataloguePt, {11,  12,  13,  14,  42,  44,  48,  50,  52,  54,  56,
                                        65,  67,  72,  74,  76,  85,  102, 104, 109, 118, 122,
                                        133, 135, 137, 149, 161, 165, 176, 205, 206}},
    };
    return cases;
}

// Rows whose translation is fixed: key index, then zh, de, fr, es, pt.
struct QuotedRow {
    int key;
    const char16_t* texts[5];
};

const QuotedRow kQuotedRows[] = {
    {0, {u"Brelix 电池", u"Brelix-Akku", u"Batterie Brelix", u"Batería Brelix", u"Bateria Brelix"}},
    {34, {u"射频关", u"HF AUS", u"RF OFF", u"RF OFF", u"RF DESL"}},
    {87, {u"连接", u"Verbinden", u"Connecter", u"Conectar", u"Conectar"}},
    {154, {u"文件", u"Datei", u"Fichier", u"Archivo", u"Arquivo"}},
    {159,
     {u"保存 CSV...", u"CSV speichern...", u"Enreg. CSV...", u"Guardar CSV...", u"Salvar CSV..."}},
    {161, {u"Ctrl+S", u"Strg+S", u"Ctrl+S", u"Ctrl+S", u"Ctrl+S"}},
    {165, {u"Ctrl+C", u"Strg+C", u"Ctrl+C", u"Ctrl+C", u"Ctrl+C"}},
    {183, {u"发生器 · ", u"Generator · ", u"Générateur · ", u"Generador · ", u"Gerador · "}},
    {186, {u"断开连接", u"Trennen", u"Déconnecter", u"Desconectar", u"Desconectar"}},
    {197, {u"设置", u"Einstellungen", u"Paramètres", u"Ajustes", u"Configurações"}},
    {238, {u"语言", u"Sprache", u"Langue", u"Idioma", u"Idioma"}},
};

// Rows fixed for one language only.
struct SingleRow {
    const char* code;
    int key;
    const char16_t* text;
};

const SingleRow kSingleRows[] = {
    {"de", 240,
     u"<span style=\"color:#d35400\">Alte Firmware: antwortet evtl. nicht über USB</span> &middot; "
     u"<a href=\"update\">Firmware aktualisieren</a>"},
    {"de", 63, u"Spanne"},
    {"fr", 63, u"Étendue"},
};

int languageColumn(const QString& code) {
    const QStringList order = {"zh", "de", "fr", "es", "pt"};
    return int(order.indexOf(code));
}

QString key(int index) {
    return literalText(kCatalogueKeys[index]);
}

// Runs a check over all rows and collects the rows that fail it.
QString failingRows(const TranslationCatalogue& catalogue,
                    const std::function<bool(int, const QString&, const QString&)>& rowOk) {
    QStringList failures;
    for (int i = 0; i < kCatalogueKeyCount; ++i) {
        const QString english = key(i);
        const QString translation = catalogue.value(english);
        if (!rowOk(i, english, translation))
            failures.append(QString::number(i) + ": " + translation);
    }
    return failures.join("\n");
}

QStringList digitRuns(const QString& text) {
    static const QRegularExpression digits("\\d+");
    QStringList runs;
    for (auto it = digits.globalMatch(text); it.hasNext();)
        runs.append(it.next().captured());
    runs.sort();
    return runs;
}

bool containsAllOf(QStringList have, const QStringList& need) {
    for (const QString& run : need) {
        if (!have.removeOne(run))
            return false;
    }
    return true;
}

bool isHan(QChar c) {
    return c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF;
}

bool isAsciiAlnum(QChar c) {
    return c.unicode() < 128 && c.isLetterOrNumber();
}

} // namespace

class CatalogueTest : public QObject {
    Q_OBJECT

private:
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
        QCOMPARE(unique.size(), kCatalogueKeyCount);
        QCOMPARE(key(0), QString("Brelix battery"));
        QCOMPARE(key(183), QString::fromUtf8("Generator · "));
        QCOMPARE(key(254).count(u'\n'), 2);
        QVERIFY(key(240).contains("&middot;"));
        QCOMPARE(key(258).left(12), QString("Wait between"));
    }

    void catalogueHasExactlyTheKeys_data() { addLanguageRows(); }
    void catalogueHasExactlyTheKeys() {
        QFETCH(int, language);
        const LanguageCase& lang = languageCases()[language];
        const TranslationCatalogue& catalogue = lang.catalogue();
        QCOMPARE(&lang.catalogue(), &catalogue);
        QCOMPARE(catalogue.size(), kCatalogueKeyCount);
        QVERIFY2(failingRows(catalogue,
                             [&](int, const QString& english, const QString& translation) {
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
            failingRows(lang.catalogue(), [&](int i, const QString& english, const QString& text) {
                return (text == english) == lang.equalRows.contains(i);
            });
        QVERIFY2(failures.isEmpty(), qPrintable(failures));
    }

    void quotedRowsAreExact_data() { addLanguageRows(); }
    void quotedRowsAreExact() {
        QFETCH(int, language);
        const LanguageCase& lang = languageCases()[language];
        const int column = languageColumn(lang.code);
        for (const QuotedRow& row : kQuotedRows)
            QCOMPARE(lang.catalogue().value(key(row.key)), literalText(row.texts[column]));
        for (const SingleRow& row : kSingleRows) {
            if (QLatin1String(row.code) == QLatin1String(lang.code))
                QCOMPARE(lang.catalogue().value(key(row.key)), literalText(row.text));
        }
    }

    void translationsKeepTheFormOfTheirKey_data() { addLanguageRows(); }
    void translationsKeepTheFormOfTheirKey() {
        QFETCH(int, language);
        const TranslationCatalogue& catalogue = languageCases()[language].catalogue();
        static const QRegularExpression markup("^<span style=\"color:#d35400\">[^<>&]+</span> "
                                               "&middot; <a href=\"update\">[^<>&]+</a>$");
        const QString failures = failingRows(catalogue, [](int i, const QString& english,
                                                           const QString& text) {
            const bool sameEdges = text.front().isSpace() == english.front().isSpace() &&
                                   text.back().isSpace() == english.back().isSpace() &&
                                   !text.startsWith("  ") && !text.endsWith("  ");
            const bool dots =
                text.endsWith("...") == english.endsWith("...") && !text.contains(QChar(0x2026));
            const bool mnemonics = i == 240 ? markup.match(text).hasMatch() : !text.contains('&');
            const bool lines = i == 254 ? text.split('\n').size() == 3 && text.startsWith("1. ") &&
                                              text.contains("\n2. ") && text.contains("\n3. ")
                                        : !text.contains('\n');
            const bool sample = i != 236 || text.contains("\"433.920000,-85.25\"");
            return sameEdges && dots && mnemonics && lines && sample;
        });
        QVERIFY2(failures.isEmpty(), qPrintable(failures));
    }

    void translationsKeepNamesNumbersAndDeviceLabels_data() { addLanguageRows(); }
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
        static const QRegularExpression onWord("\\bON\\b");
        const QString failures =
            failingRows(catalogue, [](int i, const QString& english, const QString& text) {
                if (i == 34)
                    return true; // the RF switch label is translated in some languages
                const bool device = !english.contains("Brelix") || text.contains("Brelix");
                const bool edition = english.count("Torvi") == text.count("Torvi");
                const bool numbers = containsAllOf(digitRuns(text), digitRuns(english));
                const bool versions =
                    !english.contains("v1.4-") || english.count("v1.4-") == text.count("v1.4-");
                bool named = onWord.match(english).hasMatch() == onWord.match(text).hasMatch();
                for (const QString& label : labels)
                    named = named && (!english.contains(label) || text.contains(label));
                return device && edition && numbers && versions && named;
            });
        QVERIFY2(failures.isEmpty(), qPrintable(failures));
    }

    // Key names as the language's keyboards print them.
    void keyboardKeysUseLocalNames_data() {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("local");
        const auto add = [](const char* name, int language, const char* english,
                            const char* local) {
            QTest::newRow(name) << language << QString(english) << QString::fromUtf8(local);
        };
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
        const QRegularExpression word("\\b" + english + "\\b");
        int rows = 0;
        const QString failures =
            failingRows(languageCases()[language].catalogue(), [&](int, const QString& key,
                                                                   const QString& text) {
                if (!word.match(key).hasMatch())
                    return true;
                ++rows;
                return text.contains(local) && (local == english || !word.match(text).hasMatch());
            });
        QVERIFY(rows > 0);
        QVERIFY2(failures.isEmpty(), qPrintable(failures));
    }

    void chineseUsesFullWidthPunctuationAndSpacing() {
        static const QRegularExpression asciiPunctuation("[,;:!?] |[()]|(?<![.\\d])\\.(\\s|$)");
        const QString failures = failingRows(
            translationCatalogueZh(), [](int i, const QString& english, const QString& text) {
                // Keys 231 and 232 start with the separator character they name.
                QString body = (i == 231 || i == 232) ? text.mid(1) : text;
                body.replace("&middot;", QString::fromUtf8("·"));
                bool spaced = true;
                for (qsizetype c = 1; c < body.size(); ++c) {
                    if ((isHan(body[c - 1]) && isAsciiAlnum(body[c])) ||
                        (isAsciiAlnum(body[c - 1]) && isHan(body[c])))
                        spaced = false;
                }
                const bool han = text == english || std::any_of(text.begin(), text.end(), isHan);
                return spaced && han && !asciiPunctuation.match(body).hasMatch();
            });
        QVERIFY2(failures.isEmpty(), qPrintable(failures));
    }

    void frenchPutsANoBreakSpaceBeforeDoublePunctuation() {
        static const QRegularExpression plainSpace(" [:;!?]");
        static const QRegularExpression unspaced("[^\\x{00A0}][:;](\\s|$)");
        const QString failures =
            failingRows(translationCatalogueFr(), [](int, const QString&, const QString& shown) {
                const QString text = QString(shown).replace("&middot;", QString::fromUtf8("·"));
                return !plainSpace.match(text).hasMatch() && !unspaced.match(text).hasMatch();
            });
        QVERIFY2(failures.isEmpty(), qPrintable(failures));
        QVERIFY(translationCatalogueFr().value(key(81)).contains(QString::fromUtf8("0\u00A0:")));
    }

    void germanWritesRfAsHf() {
        static const QRegularExpression rf("\\bRF\\b");
        const QString failures = failingRows(
            translationCatalogueDe(), [](int, const QString& english, const QString& text) {
                return !rf.match(english).hasMatch() ||
                       (!rf.match(text).hasMatch() && text.contains("HF"));
            });
        QVERIFY2(failures.isEmpty(), qPrintable(failures));
    }

    void portugueseUsesBrazilianTerms() {
        const QStringList european = {"ecrã", "ficheiro", "Guardar", "Eliminar", "Apagar tudo"};
        const QString failures =
            failingRows(translationCataloguePt(), [&](int, const QString&, const QString& text) {
                for (const QString& word : european) {
                    if (text.contains(word, Qt::CaseInsensitive))
                        return false;
                }
                return true;
            });
        QVERIFY2(failures.isEmpty(), qPrintable(failures));
    }
};

QTEST_GUILESS_MAIN(CatalogueTest)
#include "test_catalogues.moc"
