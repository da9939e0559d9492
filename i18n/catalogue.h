#pragma once

#include <QHash>
#include <QString>

// English interface text -> translation in one language. Built once, never changed.
using TranslationCatalogue = QHash<QString, QString>;

inline constexpr int kCatalogueKeyCount = 259;

// The English keys in key order (catalogue_keys.cpp). One table serves every catalogue.
extern const char16_t* const kCatalogueKeys[kCatalogueKeyCount];

using CatalogueTexts = const char16_t* const[kCatalogueKeyCount];

// Pairs translation i with key i. The strings refer to the literals without copying them.
TranslationCatalogue buildCatalogue(CatalogueTexts& translations);

// A string that refers to a static literal and owns nothing.
QString literalText(const char16_t* text);
