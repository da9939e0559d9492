/*
 * Maps between language ids, codes and names, and looks up interface texts in the current
 * language. languageTable feeds the id, code and name lookups, while catalogueOf ties the same ids
 * to the catalogue functions, so a new language needs an entry in both. systemLanguage only works
 * out an id; nothing changes until setCurrentLanguage stores one, which translate then reads on
 * each call.
 */
#include "i18n/languages.h"

#include "i18n/catalogues.h"

#include <QLocale>

const LanguageEntry languageTable[kLanguageCount] = {
    {0, "en", "English"},  {1, "zh", "中文"},        {2, "es", "Español"},
    {3, "fr", "Français"}, {4, "pt", "Português"},   {5, "ru", "Русский"},
    {6, "ja", "日本語"},   {7, "ko", "한국어"},      {8, "de", "Deutsch"},
    {9, "pl", "Polski"},   {10, "uk", "Українська"}, {11, "nl", "Nederlands"},
};

namespace {

int currentLanguageId = 0;

const TranslationCatalogue& emptyCatalogue() {
    static const TranslationCatalogue catalogue;
    return catalogue;
}

// The case numbers must match the ids in languageTable. Id 0 and unknown ids get the empty
// catalogue, where every lookup misses and translate hands back its input.
const TranslationCatalogue& catalogueOf(int id) {
    switch (id) {
    case 1:
        return translationCatalogueZh();
    case 2:
        return translationCatalogueEs();
    case 3:
        return translationCatalogueFr();
    case 4:
        return translationCataloguePt();
    case 5:
        return translationCatalogueRu();
    case 6:
        return translationCatalogueJa();
    case 7:
        return translationCatalogueKo();
    case 8:
        return translationCatalogueDe();
    case 9:
        return translationCataloguePl();
    case 10:
        return translationCatalogueUk();
    case 11:
        return translationCatalogueNl();
    default:
        return emptyCatalogue();
    }
}

} // namespace

const QList<LanguageEntry>& languages() {
    static const QList<LanguageEntry> list(std::begin(languageTable), std::end(languageTable));
    return list;
}

QStringList languageNames() {
    QStringList names;
    for (const LanguageEntry& entry : languages())
        names.append(QString::fromUtf8(entry.nativeName));
    return names;
}

QString languageCode(int id) {
    for (const LanguageEntry& entry : languages()) {
        if (entry.id == id)
            return QString::fromLatin1(entry.code);
    }
    return QStringLiteral("en");
}

int languageFromCode(const QString& tag) {
    // " pt_BR " becomes "pt-br", whose first section "pt" gives id 4.
    const QString normal = tag.trimmed().toLower().replace(u'_', u'-');
    if (normal.isEmpty())
        return 0;
    const QString first = normal.section(u'-', 0, 0);
    for (const LanguageEntry& entry : languages()) {
        if (first == QLatin1String(entry.code))
            return entry.id;
    }
    return 0;
}

int languageFromUiLanguages(const QStringList& uiLanguages, const QString& localeName) {
    if (uiLanguages.isEmpty())
        return languageFromCode(localeName);
    for (const QString& tag : uiLanguages) {
        // English does not end the search: a later tag may name another language.
        if (const int id = languageFromCode(tag); id != 0)
            return id;
    }
    // Reached when the tags name only English or languages outside the table; both end as English.
    return 0;
}

int systemLanguage() {
    const QLocale system = QLocale::system();
    return languageFromUiLanguages(system.uiLanguages(), system.name());
}

int currentLanguage() {
    return currentLanguageId;
}

void setCurrentLanguage(int id) {
    currentLanguageId = id;
}

QString translate(const QString& text) {
    // English returns here, before any catalogue is built.
    if (currentLanguageId == 0)
        return text;
    const TranslationCatalogue& catalogue = catalogueOf(currentLanguageId);
    if (const auto hit = catalogue.constFind(text); hit != catalogue.cend())
        return hit.value();
    // "&Save" can thus find an entry for "Save". The exact text was tried first, so a key that
    // itself holds "&" wins.
    if (text.contains(u'&')) {
        QString stripped = text;
        stripped.remove(u'&');
        if (const auto hit = catalogue.constFind(stripped); hit != catalogue.cend())
            return hit.value();
    }
    return text;
}
