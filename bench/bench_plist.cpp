// Reading speed of the property-list reader on a generated table of about 1 MB.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/base/AutoreleasePool.h"
#include "engine/io/PropertyList.h"

namespace {

// Rows shaped like the game's tables: ids, names, numbers, flags and frame lists.
std::string makeTable(std::size_t targetBytes) {
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
        "\t<key>carrotSeedlings</key>\n\t<array>\n";
    // Size is tested only between rows, so the last row is always whole and the text ends past
    // targetBytes by up to one row plus the closing tags.
    for (int row = 1; xml.size() < targetBytes; ++row) {
        std::string id = std::to_string(1000 + row);
        // Row 1 gives id 1001, delay 0.11, score 10 and true; row 10 gives 1010, 0.10, 100 and
        // false.
        xml += "\t\t<dict>\n\t\t\t<key>carrotSeedlingTypeID</key>\n\t\t\t<string>" + id +
               "</string>\n\t\t\t<key>metaName</key>\n\t\t\t<string>seedling_" + id +
               ".plist</string>\n\t\t\t<key>growUpFramesDelayTime</key>\n\t\t\t<real>0.1" +
               std::to_string(row % 10) + "</real>\n\t\t\t<key>score</key>\n\t\t\t<integer>" +
               std::to_string(row * 10) + "</integer>\n\t\t\t<key>needSpecialEffect</key>\n\t\t\t" +
               (row % 2 ? "<true/>" : "<false/>") +
               "\n\t\t\t<key>description</key>\n\t\t\t<string>胡萝卜 &amp; friends</string>\n"
               "\t\t\t<key>growUpFrames</key>\n\t\t\t<array>\n";
        for (int frame = 0; frame < 6; ++frame) {
            xml +=
                "\t\t\t\t<string>seedling_" + id + "_" + std::to_string(frame) + ".png</string>\n";
        }
        xml += "\t\t\t</array>\n\t\t</dict>\n";
    }
    xml += "\t</array>\n</dict>\n</plist>\n";
    return xml;
}

void BM_ReadPropertyList1MB(benchmark::State& state) {
    // Built once before the timed loop, so generating the text does not count towards the reading
    // time.
    const std::string xml = makeTable(1u << 20);
    for (auto _ : state) {
        // A pool per iteration lets pop() drain whatever the parse autoreleased, so objects don't
        // pile up across iterations; that release is timed too.
        engine::AutoreleasePool::push();
        std::string error;
        // Keeps the compiler from discarding a result that nothing else reads.
        benchmark::DoNotOptimize(engine::parsePropertyList(xml, &error));
        engine::AutoreleasePool::pop();
    }
    // Uses the real length, not the 1,048,576 requested, so the overshoot counts in the
    // throughput.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * xml.size()));
    state.counters["bytes"] = static_cast<double>(xml.size());
}
BENCHMARK(BM_ReadPropertyList1MB)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
