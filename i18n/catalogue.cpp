#include "i18n/catalogue.h"

#include <QList>
#include <QPair>

#include <string>

QString literalText(const char16_t* text) {
    const auto length = static_cast<qsizetype>(std::char_traits<char16_t>::length(text));
    return QString::fromRawData(reinterpret_cast<const QChar*>(text), length);
}

TranslationCatalogue buildCatalogue(CatalogueTexts& translations) {
    QList<QPair<QString, QString>> pairs;
    pairs.reserve(kCatalogueKeyCount);
    for (int i = 0; i < kCatalogueKeyCount; ++i)
        pairs.append({literalText(kCatalogueKeys[i]), literalText(translations[i])});
    TranslationCatalogue catalogue;
    catalogue.reserve(pairs.size());
    for (const auto& pair : pairs)
        catalogue.insert(pair.first, pair.second);
    return catalogue;
}
