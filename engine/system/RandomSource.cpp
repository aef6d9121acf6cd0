/*
 * Produces a repeatable number sequence from one 64-bit state, which each draw advances by a
 * multiply and an add.
 */
#include "engine/system/RandomSource.h"

#include <chrono>

namespace engine {

namespace {
constexpr std::uint64_t kMultiplier = 6364136223846793005ull;
constexpr std::uint64_t kIncrement = 1442695040888963407ull;  // odd: full period
}  // namespace

RandomSource& RandomSource::getInstance() {
    static RandomSource source;
    return source;
}

RandomSource::RandomSource() {
    setSeed(
        static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()));
}

void RandomSource::setSeed(std::uint64_t seed) {
    m_seed = seed;
    // The usual PCG seeding: step once, mix the seed in, step again.
    m_state = 0;
    next32();
    m_state += seed;
    next32();
}

std::uint32_t RandomSource::next32() {
    // The result is mixed from the state before the step.
    std::uint64_t old = m_state;
    m_state = old * kMultiplier + kIncrement;
    auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
    auto rot = static_cast<std::uint32_t>(old >> 59u);
    // The mask turns a left shift of 32, undefined for this type, into 0 when rot is 0.
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

// Dropping the lowest bit keeps the value non-negative as a signed integer.
std::int32_t RandomSource::next31() { return static_cast<std::int32_t>(next32() >> 1); }

}  // namespace engine
