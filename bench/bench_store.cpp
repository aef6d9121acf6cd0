// Main-thread cost of settings changes and of the end-of-frame save, which only hands the
// changes to the background writer; the durable flush is measured for comparison.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/io/UserDefault.h"

namespace {

class TempStore {
public:
    TempStore() {
        char pattern[] = "/tmp/cf-bench-store-XXXXXX";
        m_dir = ::mkdtemp(pattern);
        m_store.setStorePath(m_dir);
        for (int i = 0; i < 60; ++i)
            m_keys.push_back("gameUserDefaultItemCountKey_" + std::to_string(1000 + i));
        for (const std::string& key : m_keys) m_store.setIntegerForKey(key, 0);
        m_store.flush();
    }
    ~TempStore() {
        m_store.onExit();
        std::filesystem::remove_all(m_dir);
    }
    engine::UserDefault& store() { return m_store; }
    const std::vector<std::string>& keys() const { return m_keys; }

private:
    std::string m_dir;
    engine::UserDefault m_store;
    std::vector<std::string> m_keys;
};

// One changed value and the frame end that hands it to the writer.
void BM_ChangeAndFrameEnd(benchmark::State& state) {
    TempStore temp;
    engine::UserDefault& store = temp.store();
    int value = 0;
    for (auto _ : state) {
        store.setStringForKey("gameUserDefaultDiamondKey", std::to_string(++value));
        store.onFrameEnd();
    }
}
BENCHMARK(BM_ChangeAndFrameEnd);

// The player record rewrites a whole group of 60 keys of which one changed, then the frame
// ends.
void BM_GroupRewriteAndFrameEnd(benchmark::State& state) {
    TempStore temp;
    engine::UserDefault& store = temp.store();
    const std::vector<std::string>& keys = temp.keys();
    int value = 0;
    for (auto _ : state) {
        ++value;
        for (std::size_t i = 0; i < keys.size(); ++i) {
            store.setIntegerForKey(keys[i], i == 7 ? value : 0);
        }
        store.onFrameEnd();
    }
}
BENCHMARK(BM_GroupRewriteAndFrameEnd);

// For comparison only: a durable flush waits for two fsyncs and a rename.
void BM_DurableFlush(benchmark::State& state) {
    TempStore temp;
    engine::UserDefault& store = temp.store();
    int value = 0;
    for (auto _ : state) {
        store.setIntegerForKey("login_get_count", ++value);
        store.flush();
    }
}
BENCHMARK(BM_DurableFlush)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
