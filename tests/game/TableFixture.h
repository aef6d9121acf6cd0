#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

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
#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "support/TestWorld.h"

/// Drops every table singleton so that the next use loads the tables again.
inline void resetTableManagers() {
    CarrotTypeManager::resetForTesting();
    CarrotSeedlingTypeManager::resetForTesting();
    CarrotGenerateRuleManager::resetForTesting();
    MapTypeManager::resetForTesting();
    StatusTypeManager::resetForTesting();
    ItemTypeManager::resetForTesting();
    RankTypeManager::resetForTesting();
    CardTypeManager::resetForTesting();
    AlbumTypeManager::resetForTesting();
}

/// In the test world: points the file lookup at `directory` (relative to the source tree) and
/// reloads the tables from there on their next use; collects error lines (and passes every
/// line on, so a failed assertion still fails the test).
class TableTest : public testsupport::TestWorld {
protected:
    void useTables(const std::string& directory) {
        engine::FileUtils::getInstance().setResourceRoot(std::string(CF_SOURCE_DIR) + "/" +
                                                         directory);
        resetTableManagers();
    }
    void useFixture(const std::string& name) { useTables("tests/fixtures/tables/" + name); }

    void SetUp() override {
        testsupport::TestWorld::SetUp();
        m_previousSink =
            engine::setLogSink([this](engine::LogLevel level, const std::string& line) {
                if (level == engine::LogLevel::Error) errors.push_back(line);
                if (m_previousSink) m_previousSink(level, line);
            });
    }
    void TearDown() override {
        engine::setLogSink(m_previousSink);
        testsupport::TestWorld::TearDown();
    }

    std::vector<std::string> errors;

private:
    engine::LogSink m_previousSink;
};
