/*
 * Checks for each of six languages that two threads racing into the first call of a catalogue
 * function receive the same fully filled object, and that a later call returns that object again.
 */
#include "i18n/catalogue.h"
#include "i18n/catalogues.h"

#include <QTest>

#include <array>
#include <atomic>
#include <thread>

// Runs in its own process so that no catalogue is built before the first test.
namespace {

using CatalogueFunction = const TranslationCatalogue& (*)();

const std::array<std::pair<const char*, CatalogueFunction>, 6> kFunctions = {{
    {"ru", translationCatalogueRu},
    {"ja", translationCatalogueJa},
    {"ko", translationCatalogueKo},
    {"pl", translationCataloguePl},
    {"uk", translationCatalogueUk},
    {"nl", translationCatalogueNl},
}};

} // namespace

class CatalogueFirstCallTest : public QObject {
    Q_OBJECT

private slots:
    void concurrentFirstCallsShareOneCatalogue_data() {
        QTest::addColumn<int>("index");
        for (int i = 0; i < int(kFunctions.size()); ++i)
            QTest::newRow(kFunctions[size_t(i)].first) << i;
    }
    void concurrentFirstCallsShareOneCatalogue() {
        QFETCH(int, index);
        const CatalogueFunction function = kFunctions[size_t(index)].second;
        std::atomic<int> ready{0};
        const TranslationCatalogue* seen[2] = {nullptr, nullptr};
        auto call = [&](int slot) {
            ready.fetch_add(1);
            // Each thread counts itself in and spins until the other has done so, which brings the
            // two calls close together; without the wait, one thread could finish building before
            // the other starts.
            while (ready.load() < 2) {
            }
            seen[slot] = &function();
        };
        std::thread first(call, 0);
        std::thread second(call, 1);
        first.join();
        second.join();
        // Read after both joins, so each thread's write to its own slot is visible here.
        QVERIFY(seen[0] != nullptr);
        QCOMPARE(seen[0], seen[1]);
        QCOMPARE(seen[0]->size(), kCatalogueKeyCount);
        QCOMPARE(&function(), seen[0]);
    }
};

QTEST_GUILESS_MAIN(CatalogueFirstCallTest)
#include "test_catalogue_first_call.moc"
