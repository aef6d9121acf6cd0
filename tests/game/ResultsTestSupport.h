#pragma once

#include <string>
#include <vector>

#include "PiecesTestSupport.h"
#include "UserDataManager.h"
#include "engine/audio/RecordingSoundBackend.h"

namespace results_test {

/// A scene test on the shipped tables and art (every atlas page indexed, as start-up does)
/// with an empty player record in a store folder of its own, sound calls recorded and the
/// random source seeded.
class ResultsTest : public pieces_test::SceneTest {
protected:
    void SetUp() override;
    void TearDown() override;

    UserDataManager* record() { return UserDataManager::sharedUserDataManager(); }
    /// Sound calls since the last call ("playEffect id=3 file=x.mp3 loop=false").
    std::vector<std::string> takeSounds();
    /// True when an effect of `file` is among `calls`.
    static bool playedEffect(const std::vector<std::string>& calls, const std::string& file);

    /// A finger's touch through the dispatcher (design points).
    static void touchDown(engine::Vec2 at, int finger = 3);
    static void touchMove(engine::Vec2 at, int finger = 3);
    static void touchUp(engine::Vec2 at, int finger = 3);

    /// Live engine objects once the pool has drained.
    long settledObjectCount();

private:
    std::string m_storeDirectory;
    engine::RecordingSoundBackend* m_sounds = nullptr;
};

}  // namespace results_test
