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

/// Points the file lookup at `directory` (relative to the source tree) and reloads the tables
/// from there on their next use; captures error lines; restores everything afterwards.
class TableTest : public ::testing::Test {
protected:
    void useTables(const std::string& directory) {
        engine::FileUtils::getInstance().setResourceRoot(std::string(CF_SOURCE_DIR) + "/" +
                                                         directory);
        resetTableManagers();
    }
    void useFixture(const std::string& name) { useTables("tests/fixtures/tables/" + name); }

    void SetUp() override {
        engine::AutoreleasePool::push();
        m_previousSink =
            engine::setLogSink([this](engine::LogLevel level, const std::string& line) {
                if (level == engine::LogLevel::Error) errors.push_back(line);
            });
    }
    void TearDown() override {
        resetTableManagers();
        engine::FileUtils::getInstance().setResourceRoot("");
        engine::setLogSink(m_previousSink);
        engine::AutoreleasePool::pop();
    }

    std::vector<std::string> errors;

private:
    engine::LogSink m_previousSink;
};
