// Loading every shipped table from resources/, as start-up does (budget: 20 ms in all).
#include <benchmark/benchmark.h>

#include "AlbumTypeManager.h"
#include "CardTypeManager.h"
#include "CarrotGenerateRuleManager.h"
#include "CarrotSeedlingTypeManager.h"
#include "CarrotTypeManager.h"
#include "ItemTypeManager.h"
#include "MapTypeManager.h"
#include "RankTypeManager.h"
#include "StatusTypeManager.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/io/FileUtils.h"

namespace {

// Drops all nine table singletons together, so that the next shared call on each has to build its
// manager and load its table again; a manager missing from this list would be loaded in the first
// pass and merely looked up in later ones.
void resetAll() {
    CarrotTypeManager::resetForTesting();
    CarrotSeedlingTypeManager::resetForTesting();
    CarrotGenerateRuleManager::resetForTesting();
    ItemTypeManager::resetForTesting();
    StatusTypeManager::resetForTesting();
    MapTypeManager::resetForTesting();
    CardTypeManager::resetForTesting();
    RankTypeManager::resetForTesting();
    AlbumTypeManager::resetForTesting();
}

void BM_LoadAllTables(benchmark::State& state) {
    engine::FileUtils::getInstance().setResourceRoot(CF_SOURCE_DIR "/resources");
    for (auto _ : state) {
        // A pool for each pass: the autoreleased rows made while loading are let go at pop(),
        // rather than piling up over the iterations.
        engine::AutoreleasePool::push();
        // Runs inside the timed loop, so from the second pass on the figure also includes freeing
        // the previous pass's tables.
        resetAll();
        // DoNotOptimize keeps the otherwise unused result, and so the call that loads the table,
        // from being optimised away.
        benchmark::DoNotOptimize(CarrotTypeManager::sharedCarrotTypeManager());
        benchmark::DoNotOptimize(CarrotSeedlingTypeManager::sharedCarrotSeedlingTypeManager());
        benchmark::DoNotOptimize(CarrotGenerateRuleManager::sharedCarrotGenerateRuleManager());
        benchmark::DoNotOptimize(ItemTypeManager::sharedItemTypeManager());
        benchmark::DoNotOptimize(StatusTypeManager::sharedStatusTypeManager());
        benchmark::DoNotOptimize(MapTypeManager::sharedMapTypeManager());
        benchmark::DoNotOptimize(CardTypeManager::sharedCardTypeManager());
        benchmark::DoNotOptimize(RankTypeManager::sharedRankTypeManager());
        benchmark::DoNotOptimize(AlbumTypeManager::sharedAlbumTypeManager());
        engine::AutoreleasePool::pop();
    }
    resetAll();
}
BENCHMARK(BM_LoadAllTables)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
