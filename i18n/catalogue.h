#pragma once

#include <QHash>
#include <QString>

#include <array>
#include <cstddef>

// English interface text -> translation in one language. Built once, never changed.
using TranslationCatalogue = QHash<QString, QString>;

inline constexpr int kCatalogueKeyCount = 259;

// One text per key, in key order. A table is written as {{ rows }} and must hold exactly one
// row per key: a missing or extra row does not compile, where a plain array would leave the
// last text empty or cut one off.
class CatalogueTexts {
public:
    template <std::size_t Rows> constexpr CatalogueTexts(const char16_t* const (&texts)[Rows]) {
        static_assert(Rows == kCatalogueKeyCount,
                      "a catalogue table needs exactly one row per key, in key order");
        for (std::size_t i = 0; i < Rows && i < rows.size(); ++i)
            rows[i] = texts[i];
    }

    constexpr const char16_t* operator[](int index) const { return rows[std::size_t(index)]; }
    constexpr auto begin() const { return rows.begin(); }
    constexpr auto end() const { return rows.end(); }

private:
    std::array<const char16_t*, kCatalogueKeyCount> rows{};
};

// The English keys in key order (catalogue_keys.cpp). One table serves every catalogue.
extern const CatalogueTexts kCatalogueKeys;

// Pairs translation i with key i. The strings refer to the literals without copying them.
TranslationCatalogue buildCatalogue(const CatalogueTexts& translations);

// A string that refers to a static literal and owns nothing.
QString literalText(const char16_t* text);
