#include "i18n/catalogue.h"

#include <QList>

#include <string>
#include <utility>

QString literalText(const char16_t* text) {
    const auto length = static_cast<qsizetype>(std::char_traits<char16_t>::length(text));
    return QString::fromRawData(reinterpret_cast<const QChar*>(text), length);
}

TranslationCatalogue buildCatalogue(const CatalogueTexts& translations) {
    QList<std::pair<QString, QString>> pairs;
    pairs.reserve(kCatalogueKeyCount);
    for (int i = 0; i < kCatalogueKeyCount; ++i)
        pairs.append({literalText(kCatalogueKeys[i]), literalText(translations[i])});
    // The range constructor reserves room for all pairs first, then inserts them in order.
    return TranslationCatalogue(pairs.cbegin(), pairs.cend());
}
