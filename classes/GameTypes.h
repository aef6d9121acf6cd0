/*
 * Gives the numeric codes of the data tables names that the rest of the code can compare, and
 * bundles the results of one round in a plain struct. The row classes cast table numbers straight
 * to these types without a range check.
 */
#pragma once

#include <cstdint>

// The game's enumerations keep the names and values that the data tables use.

enum GamePlayTimeType : std::int32_t {
    GamePlayTimeTypeMorning = 0,
    GamePlayTimeTypeEvening = 1,
    GamePlayTimeTypeNight = 2,
};

enum CarrotGrowthStageType : std::int32_t {
    CarrotGrowthStageTypeSeedling = 0,
    CarrotGrowthStageTypeMature = 1,
    CarrotGrowthStageTypeWither = 2,
};

enum CarrotSpecialEffectType : std::int32_t {
    CarrotSpecialEffectTypeAddTime = 0,
    CarrotSpecialEffectTypePower = 1,
};

enum CarrotGenerateRuleType : std::int32_t {
    CarrotGenerateRuleTypeDefault = 0,
    CarrotGenerateRuleTypeSeedlingStreak = 1,
    CarrotGenerateRuleTypeCombo = 2,
    CarrotGenerateRuleTypeWitherStreak = 3,
    CarrotGenerateRuleTypeLastCarrot = 4,
    CarrotGenerateRuleTypeInterval = 5,
    CarrotGenerateRuleTypeDateFrom = 6,
    CarrotGenerateRuleTypeDateUntil = 7,
    CarrotGenerateRuleTypeTimeAtLeast = 8,
    CarrotGenerateRuleTypeTimeAtMost = 9,
    CarrotGenerateRuleTypePowerCount = 10,
    CarrotGenerateRuleTypeTimeCarrotCount = 11,
    CarrotGenerateRuleTypeRoundEnd = 12,
};

// Numbering starts at 1, so a stored 0 matches no enumerator.
enum StatusEffectType : std::int32_t {
    StatusEffectTypeMultipleScore = 1,
    StatusEffectTypeSlowGrowth = 2,
    StatusEffectTypeAutoCard = 3,
    StatusEffectTypeLongMature = 4,
};

// ItemTypeManager files an item by this value. A row with another number, such as 2, lands in
// neither dictionary but still takes a place in the index.
enum ItemGainType : std::uint32_t {
    ItemGainTypePlain = 0,
    ItemGainTypeRandom = 1,
};

// Unsigned like the table value it is cast from; 0 matches no enumerator.
enum ItemFunctionType : std::uint32_t {
    ItemFunctionTypeStatus = 1,
    ItemFunctionTypeInstant = 2,
};

/// The seven figures a finished round hands to the score screen.
struct GameRoundTotals {
    unsigned pullScore = 0;
    unsigned seedlingCount = 0;
    unsigned matureCount = 0;
    unsigned witherCount = 0;
    unsigned cardCount = 0;
    unsigned maxCombo = 0;
    unsigned gainedDiamondCount = 0;
};
