#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// One interface language: its fixed id, two-letter code (ASCII) and own name (UTF-8).
struct LanguageEntry {
    int id;
    const char* code;
    const char* nativeName;
};

inline constexpr int kLanguageCount = 12;

// The interface languages in the order the settings dialog lists them; id == row.
extern const LanguageEntry languageTable[kLanguageCount];

// The language table as a list, built on first use.
const QList<LanguageEntry>& languages();

// The native names in table order.
QStringList languageNames();

// The code of the language with this id, "en" for an unknown id.
QString languageCode(int id);

// The id named by the first subtag of a tag such as "de", "pt_BR" or "zh-Hant-TW"; 0 otherwise.
int languageFromCode(const QString& tag);

// The first non-English language of a preference list; with an empty list the locale name decides.
int languageFromUiLanguages(const QStringList& uiLanguages, const QString& localeName);

// The language chosen from the operating system's interface languages, or 0.
int systemLanguage();

// The process-wide interface language; any int is stored, ids outside 0..11 act as English.
int currentLanguage();
void setCurrentLanguage(int id);

// The text in the current language, or the text itself. A miss that holds "&" is
// looked up once more with every "&" removed.
QString translate(const QString& text);
