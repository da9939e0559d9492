#pragma once

#include "i18n/catalogue.h"

// One catalogue function per language; each builds its catalogue on first call and
// returns the same object afterwards. Thread-safe through the function-local static.
const TranslationCatalogue& translationCatalogueZh();
const TranslationCatalogue& translationCatalogueEs();
const TranslationCatalogue& translationCatalogueFr();
const TranslationCatalogue& translationCataloguePt();
const TranslationCatalogue& translationCatalogueRu();
const TranslationCatalogue& translationCatalogueJa();
const TranslationCatalogue& translationCatalogueKo();
const TranslationCatalogue& translationCatalogueDe();
const TranslationCatalogue& translationCataloguePl();
const TranslationCatalogue& translationCatalogueUk();
const TranslationCatalogue& translationCatalogueNl();
