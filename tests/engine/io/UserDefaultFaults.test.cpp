/*
 * Runs the store on a fake file system that can fail a chosen operation, and checks which state is
 * found after reopening. One store saves state 0 undisturbed, a second applies the later steps
 * while the fault is armed, and a third opens once the fault is cleared. What the third one holds
 * is looked up in a list of states computed without the store, so its position there can be
 * compared with the last flush that returned true.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/io/FakeStoreFileSystem.h"
#include "engine/io/LogCapture.h"
#include "engine/io/UserDefault.h"

using engine::SettingsMap;
using engine::SettingsType;
using engine::UserDefault;
using testing_io::FakeStoreFileSystem;
using Op = FakeStoreFileSystem::Op;
using Mode = FakeStoreFileSystem::Mode;

namespace {

const char* const kDir = "/data";
const char* const kGarbage = "damaged copy that must never be written over";

// text is the value in its written form, so a step can both drive the setters and serve as the
// expected entry. For a Bool the setter looks at the first letter alone.
struct Step {
    const char* key;
    SettingsType type;
    const char* text;
};

// Each state changes several keys at once, so a half-applied save would be visible.
const std::vector<std::vector<Step>> kSteps = {
    {{"a", SettingsType::Integer, "1"},
     {"b", SettingsType::String, "x"},
     {"c", SettingsType::Bool, "true"}},
    {{"a", SettingsType::Integer, "2"}, {"d", SettingsType::String, "new"}},
    {{"b", SettingsType::String, "y"}, {"c", SettingsType::Bool, "false"}},
    {{"a", SettingsType::Integer, "3"},
     {"e", SettingsType::Integer, "5"},
     {"d", SettingsType::String, ""}},
};

void apply(UserDefault& store, const std::vector<Step>& steps) {
    for (const Step& step : steps) {
        if (step.type == SettingsType::Bool) store.setBoolForKey(step.key, step.text[0] == 't');
        if (step.type == SettingsType::Integer)
            store.setIntegerForKey(step.key, std::stoi(step.text));
        if (step.type == SettingsType::String) store.setStringForKey(step.key, step.text);
    }
}

SettingsMap contents(UserDefault& store) {
    SettingsMap map;
    for (auto& [key, value] : store.entries()) map[key] = value;
    return map;
}

// states[k] is what the store holds after the first k+1 steps.
std::vector<SettingsMap> expectedStates() {
    // The map carries over from step to step, so keys that a step leaves out keep their earlier
    // value: states[1] is a=2, b=x, c=true, d=new.
    std::vector<SettingsMap> states;
    SettingsMap map;
    for (const auto& steps : kSteps) {
        for (const Step& step : steps) map[step.key] = {step.type, step.text};
        states.push_back(map);
    }
    return states;
}

// Looks at the data under any name, because the store may move the damaged file aside.
bool garbageSurvives(const FakeStoreFileSystem& files) {
    for (const auto& [name, data] : files.files()) {
        if (data == kGarbage) return true;
    }
    return false;
}

}  // namespace

// Every failure of every file operation, once, for ever or as a crash (power cut or killed
// process): the store reopens holding one whole state, at least the last one whose flush
// returned true, and a damaged file that was found is never written over.
TEST(UserDefaultFaults, EveryFailingOperationLeavesTheOldOrTheNewState) {
    const std::vector<SettingsMap> states = expectedStates();
    testing_io::LogCapture quiet;
    int cases = 0;
    for (int op = 0; op < static_cast<int>(Op::Count); ++op) {
        for (Mode mode : {Mode::FailOnce, Mode::FailForever, Mode::Crash}) {
            for (int nth = 1; nth <= 4; ++nth) {
                for (bool powerCut : {false, true}) {
                    // A power cut matters only to the reboot after a crash, so the other modes run
                    // once. That makes four variants: FailOnce, FailForever, and Crash with and
                    // without the cut.
                    if (mode != Mode::Crash && powerCut) continue;
                    for (bool damaged : {false, true}) {
                        SCOPED_TRACE("op " + std::to_string(op) + " mode " +
                                     std::to_string(static_cast<int>(mode)) + " nth " +
                                     std::to_string(nth) + (powerCut ? " power cut" : "") +
                                     (damaged ? " damaged slot" : ""));
                        ++cases;
                        auto files = std::make_shared<FakeStoreFileSystem>();
                        {
                            UserDefault store(files);
                            store.setStorePath(kDir);
                            apply(store, kSteps[0]);
                            ASSERT_TRUE(store.flush());
                        }
                        if (damaged) files->placeFile("/data/settings-b.store", kGarbage);
                        // Armed before the second store opens, so the fault can strike while it
                        // opens as well as while it saves.
                        files->injectFault(static_cast<Op>(op), nth, mode);
                        // State 0 was flushed above, so index 0 is the lower bound even if no
                        // later flush succeeds.
                        std::size_t lastFlushed = 0;
                        {
                            UserDefault store(files);
                            store.setStorePath(kDir);
                            for (std::size_t k = 1; k < kSteps.size(); ++k) {
                                apply(store, kSteps[k]);
                                if (store.flush()) lastFlushed = k;
                                // Whatever the disk did, the running game sees its changes.
                                EXPECT_EQ(contents(store), states[k]);
                            }
                        }
                        if (mode == Mode::Crash) files->reboot(powerCut);
                        // The fault goes before the reopening, so that the third store shows what
                        // is on disk and not a new failure.
                        files->clearFault();
                        UserDefault reopened(files);
                        reopened.setStorePath(kDir);
                        SettingsMap found = contents(reopened);
                        std::size_t index = 0;
                        while (index < states.size() && states[index] != found) ++index;
                        ASSERT_LT(index, states.size()) << "a mix of states was saved";
                        // A later state than the last confirmed one is allowed, since a flush may
                        // report failure after its data reached the disk.
                        EXPECT_GE(index, lastFlushed);
                        // One passing failure must cost nothing in the end: the last state, index
                        // 3, has to be on disk once the second store is gone, even if a flush in
                        // between returned false.
                        if (mode == Mode::FailOnce) {
                            EXPECT_EQ(index, states.size() - 1);
                        }
                        if (damaged) {
                            EXPECT_TRUE(garbageSurvives(*files));
                        }
                    }
                }
            }
        }
    }
    EXPECT_EQ(cases, 6 * 4 * 4 * 2);
}
