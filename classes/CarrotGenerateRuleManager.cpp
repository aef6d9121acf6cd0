/*
 * Sorts the generation rules into three dictionaries, one per time of day. load() reads the file
 * once and runs the same row reader over three of its keys; each row goes through
 * carrotGenerateRuleGroupDataFromDictionary(), which builds the group with its rules, and the
 * result is stored under its group ID.
 */
#include "CarrotGenerateRuleManager.h"

#include "SharedInstance.h"

#include "TableReader.h"

namespace {
const char* const kCarrotGenerateRuleFile = "CarrotGenerateRule.plist";
SharedInstance<CarrotGenerateRuleManager> s_sharedCarrotGenerateRule;
}  // namespace

CarrotGenerateRuleManager* CarrotGenerateRuleManager::sharedCarrotGenerateRuleManager() {
    return s_sharedCarrotGenerateRule.get([] { return new CarrotGenerateRuleManager(); },
                                          [](CarrotGenerateRuleManager* made) { made->load(); });
}

void CarrotGenerateRuleManager::resetForTesting() { s_sharedCarrotGenerateRule.reset(); }

CarrotGenerateRuleGroupData* CarrotGenerateRuleManager::carrotGenerateRuleGroupDataFromDictionary(
    const engine::Dictionary* dictionary) {
    engine::String* id = tableString(dictionary, "ruleGroupTypeID");
    if (!id) return nullptr;
    auto* group =
        CarrotGenerateRuleGroupData::create(id, tableString(dictionary, "carrotSeedlingTypeID"));
    // A group without a rule array is still returned, with a rule count of 0.
    if (engine::Array* rules = tableArray(dictionary, "generateRules")) {
        for (const auto& element : *rules) {
            auto* rule = dynamic_cast<engine::Dictionary*>(element.get());
            if (!rule) continue;
            // The type number is cast without a range check, so an unlisted one is kept as it
            // stands.
            group->addCarrotGenerateRule(CarrotGenerateRuleData::create(
                static_cast<CarrotGenerateRuleType>(tableInteger(rule, "ruleType")),
                tableString(rule, "value")));
        }
    }
    return group;
}

void CarrotGenerateRuleManager::load() {
    // All three are created before the rows are read, so counts and lookups also work for a time
    // of day that has none.
    m_morning = engine::Dictionary::create();
    m_evening = engine::Dictionary::create();
    m_night = engine::Dictionary::create();
    engine::Dictionary* root = loadTableFile(kCarrotGenerateRuleFile);
    const std::pair<const char*, engine::Dictionary*> times[] = {
        {"morningRules", m_morning}, {"eveningRules", m_evening}, {"nightRules", m_night}};
    for (const auto& [key, groups] : times) {
        // The lambda copies the pointer through an initialiser because C++17 does not allow a
        // structured binding to be captured by its plain name.
        readTableRows(root, key, kCarrotGenerateRuleFile,
                      [groups = groups](const engine::Dictionary* row) {
                          auto* group = carrotGenerateRuleGroupDataFromDictionary(row);
                          if (group)
                              groups->setObject(group, group->getRuleGroupTypeID()->getString());
                      });
    }
}
