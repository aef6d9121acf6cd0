#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "engine/automation/NodeJson.h"
#include "engine/automation/ScriptExecutor.h"
#include "engine/base/Log.h"
#include "engine/system/DeviceClock.h"

namespace engine {

/// A script's local time (`clock`, `--clock`) as the device clock takes it.
LocalDateTime toLocalDateTime(const ScriptDateTime& localTime);

/// The driver's `find` and `store` answers, which need no automation host (a browser page's
/// test hook asks them of the running game; `game` is writeGameJson, NodeJson.h).
void writeFindJson(JsonWriter& json, bool byImage, const std::string& what);
void writeStoreJson(JsonWriter& json);

/// Binds the script executor to the engine: frames through Director::mainLoop, touches
/// through the director's touch dispatcher, the device clock, the random source, the
/// settings store, the sound engine's recording and the log.
///
/// While it lives it captures every log line (and still passes each on to the previous
/// sink) and the sound engine plays through a recorder, whose calls the sounds query shows. Main
/// thread only; create it after the director and before the first frame.
class EngineAutomationHost : public AutomationHost {
public:
    /// Writes a PNG of the frame last drawn; supplied by the host that owns the GL context.
    using ScreenshotFunction =
        std::function<bool(const std::string& path, std::string& error, int& width, int& height)>;

    EngineAutomationHost();
    ~EngineAutomationHost() override;
    EngineAutomationHost(const EngineAutomationHost&) = delete;
    EngineAutomationHost& operator=(const EngineAutomationHost&) = delete;

    /// Without one, the screenshot command fails with a clear error.
    void setScreenshotFunction(ScreenshotFunction function) { m_screenshot = std::move(function); }

    void stepFrame() override;
    void dispatchTouch(ScriptTouchPhase phase, int finger, Vec2 location) override;
    void setClock(const ScriptDateTime& localTime) override;
    void setSeed(std::uint32_t seed) override;
    bool setDataDirectory(const std::string& directory, std::string& error) override;
    void enterBackground() override;
    void enterForeground() override;
    void pressBack() override;
    bool startScene(const std::string& name, const std::vector<std::string>& arguments,
                    std::string& error) override;
    void writeScene(JsonWriter& json) override;
    void writeGame(JsonWriter& json) override;
    void writeTree(JsonWriter& json) override;
    void writeFind(JsonWriter& json, bool byImage, const std::string& what) override;
    void writeStore(JsonWriter& json) override;
    void writeSounds(JsonWriter& json) override;
    void writeLog(JsonWriter& json) override;
    void writeObjects(JsonWriter& json, bool byClass) override;
    bool writeScreenshot(const std::string& path, std::string& error, int& width,
                         int& height) override;

private:
    struct LogLine {
        LogLevel level;
        unsigned long frame;
        std::string text;
    };

    ScreenshotFunction m_screenshot;
    LogSink m_previousSink;
    std::mutex m_logMutex;  // a line may be logged from another thread
    std::vector<LogLine> m_log;
};

}  // namespace engine
