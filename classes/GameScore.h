#pragma once

#include <cstdint>

/// The multiplier of the longest combo in the final score: 1 for 0–50, 2 for 51–100, 3 for
/// 101–150, 4 for 151–200, 5 for 201–300, 6 for 301–500, 7 for 501–799, 8 from 800.
std::uint32_t comboMultiplier(std::uint32_t maxCombo);

/// A round's final score: pull score + diamonds found + longest combo × its multiplier, in
/// unsigned 32-bit arithmetic (it wraps, as the record has always stored it).
std::uint32_t finalScore(std::uint32_t pullScore, std::uint32_t gainedDiamondCount,
                         std::uint32_t maxCombo);
