#pragma once

#include <cstdint>

namespace engine {

/// The game's one source of randomness: a small deterministic generator (PCG32), so the
/// same seed gives the same run. Seeded from the real clock at start; tests and the
/// automation driver set the seed. Main thread only.
class RandomSource {
public:
    /// The process-wide source.
    static RandomSource& getInstance();

    /// Restarts the sequence from `seed`.
    void setSeed(std::uint64_t seed);
    std::uint64_t getSeed() const { return m_seed; }
    /// Next integer in [0, 2^31 - 1].
    std::int32_t next31();
    /// next31() / 2^31: a value in [0, 1).
    double nextUnit() { return next31() / 2147483648.0; }

    RandomSource();

private:
    std::uint32_t next32();
    std::uint64_t m_seed = 0;
    std::uint64_t m_state = 0;
};

}  // namespace engine
