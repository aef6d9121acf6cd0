/*
 * Carries out the automation driver's commands on the running engine: it steps frames, injects
 * touches, fixes the clock and random seed, starts scenes and reports state as JSON. Construction
 * installs a recording sound backend and a log sink, which gather sound calls and log lines until
 * writeSounds and writeLog hand them over and forget them. Frames, touches and lifecycle events go
 * through HostRunner. Clock, seed, scene starts and screenshots are also passed to its session
 * recorder when there is one.
 */
#include "engine/automation/EngineAutomationHost.h"

#include <charconv>
#include <filesystem>
#include <memory>
#include <string_view>
#include <system_error>

#include "engine/app/Application.h"
#include "engine/audio/RecordingSoundBackend.h"
#include "engine/audio/SimpleAudioEngine.h"
#include "engine/automation/DriverScenes.h"
#include "engine/automation/JsonWriter.h"
#include "engine/automation/NodeJson.h"
#include "engine/base/LiveObjectRegister.h"
#include "engine/base/Object.h"
#include "engine/base/ParseNumber.h"
#include "engine/host/HostRunner.h"
#include "engine/host/SessionRecorder.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/io/FileUtils.h"
#include "engine/io/UserDefault.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionScene.h"
#include "engine/system/DeviceClock.h"
#include "engine/system/RandomSource.h"

namespace engine {

namespace {

const char* levelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug: return "debug";
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    // Reached only by a value outside the four levels above.
    return "unknown";
}

// True when one or more letters a to z, directly followed by '=', begin at `at`. "loop=false"
// qualifies; "2.mp3" and "=x" do not. A position at or past the end gives false without reading
// the text.
bool isKeyStart(std::string_view text, std::size_t at) {
    std::size_t i = at;
    while (i < text.size() && text[i] >= 'a' && text[i] <= 'z') ++i;
    return i > at && i < text.size() && text[i] == '=';
}

// The recorder writes "playEffect id=3 file=pull.mp3 loop=false"; a value runs to the next
// " key=" so file names may hold spaces.
void writeSoundCall(JsonWriter& json, std::string_view line) {
    // For the line above, this writes call "playEffect", id 3, file "pull.mp3" and loop false. A
    // line without a space, such as "stopAllEffects", gives only the call.
    std::size_t space = line.find(' ');
    json.beginObject().key("call").value(line.substr(0, space));
    std::size_t at = space == std::string_view::npos ? line.size() : space + 1;
    while (at < line.size()) {
        std::size_t equals = line.find('=', at);
        std::string_view key = "value";  // a bare argument, as in "setEffectsVolume 0.50"
        std::size_t valueStart = at;
        // Finding some '=' is not enough, since it may belong to a later pair; the text at this
        // very position must be a key. Otherwise the rest is read as a bare value.
        if (equals != std::string_view::npos && isKeyStart(line, at)) {
            key = line.substr(at, equals - at);
            valueStart = equals + 1;
        }
        // A space ends the value only when another key follows: in "file=big pull.mp3 loop=true"
        // the first space is kept, the second ends the name.
        std::size_t end = valueStart;
        while (end < line.size() && !(line[end] == ' ' && isKeyStart(line, end + 1))) ++end;
        std::string_view value = line.substr(valueStart, end - valueStart);
        json.key(key);
        double number = 0;
        // Only a value that is a number from end to end counts, so "3" becomes a number while
        // "3.mp3" stays text.
        const bool whole = !value.empty() && parseDoublePrefix(value, number) == value.size();
        // File names are exempt from conversion, so a file called "12" or "true" is still written
        // as a string.
        if (key != "file" && (value == "true" || value == "false")) {
            json.value(value == "true");
        } else if (key != "file" && whole) {
            json.value(number);
        } else {
            json.value(value);
        }
        // Skips the space before the next key. After the last value this lands past the end, which
        // stops the loop.
        at = end + 1;
    }
    json.endObject();
}

}  // namespace

EngineAutomationHost::EngineAutomationHost() {
    auto recorder = std::make_unique<RecordingSoundBackend>();
    // The pointer is taken before ownership moves to the sound engine, because the recorder is
    // still needed just below.
    RecordingSoundBackend* installed = recorder.get();
    SoundEngine::getInstance().setBackend(std::move(recorder));
    installed->takeCalls();  // the volumes the engine hands every new backend
    // Stamps each line with the director's frame count, so that it can be matched to a step, then
    // passes it on to the sink that was there before. The lock covers only the append, so the
    // earlier sink runs without holding it.
    m_previousSink = setLogSink([this](LogLevel level, const std::string& line) {
        {
            std::lock_guard<std::mutex> lock(m_logMutex);
            m_log.push_back({level, Director::getInstance()->getTotalFrames(), line});
        }
        if (m_previousSink) m_previousSink(level, line);
    });
}

EngineAutomationHost::~EngineAutomationHost() {
    // Null puts the silent backend in place, not the one that was set before this host was made.
    SoundEngine::getInstance().setBackend(nullptr);
    // The installed sink captures this object, so it must be gone before the members it uses are
    // destroyed.
    setLogSink(m_previousSink);
}

void EngineAutomationHost::stepFrame() { HostRunner::getInstance().step(); }

// Translates the phase by name, so the two enums need not share their numeric values. The location
// is in design coordinates.
void EngineAutomationHost::dispatchTouch(ScriptTouchPhase phase, int finger, Vec2 location) {
    TouchPhase hostPhase = TouchPhase::Began;
    switch (phase) {
        case ScriptTouchPhase::Began: hostPhase = TouchPhase::Began; break;
        case ScriptTouchPhase::Moved: hostPhase = TouchPhase::Moved; break;
        case ScriptTouchPhase::Ended: hostPhase = TouchPhase::Ended; break;
        case ScriptTouchPhase::Cancelled: hostPhase = TouchPhase::Cancelled; break;
    }
    HostRunner::getInstance().touchAtDesign(hostPhase, finger, location);
}

// Copies field by field without checking ranges, so a value such as month 13 passes through
// unchanged.
LocalDateTime toLocalDateTime(const ScriptDateTime& t) {
    LocalDateTime local;
    local.year = t.year;
    local.month = t.month;
    local.day = t.day;
    local.hour = t.hour;
    local.minute = t.minute;
    local.second = t.second;
    return local;
}

// Fixes the device clock at the given time and, if a session is being recorded, notes the same
// time there so that the recording holds it too.
void EngineAutomationHost::setClock(const ScriptDateTime& t) {
    DeviceClock::getInstance().setFixedLocalTime(toLocalDateTime(t));
    if (SessionRecorder* recorder = HostRunner::getInstance().recorder())
        recorder->clock(toLocalDateTime(t));
}

void EngineAutomationHost::setSeed(std::uint32_t seed) {
    // The seed is set first and then recorded, in the same way as the clock.
    RandomSource::getInstance().setSeed(seed);
    if (SessionRecorder* recorder = HostRunner::getInstance().recorder()) recorder->seed(seed);
}

bool EngineAutomationHost::setDataDirectory(const std::string& directory, std::string& error) {
    std::error_code code;
    // Missing parent directories are made too. An existing directory is no error, which is why the
    // error code is checked here and not the returned bool.
    std::filesystem::create_directories(directory, code);
    // The second test catches a path that exists but is not a directory. It runs only if creation
    // reported no error, so the first error's text survives for the message.
    if (code || !std::filesystem::is_directory(directory, code)) {
        error = "cannot use " + FileUtils::quotedPathForMessage(directory) +
                " as the data directory" + (code ? ": " + code.message() : std::string());
        return false;
    }
    UserDefault& store = UserDefault::getInstance();
    store.setStorePath(directory);
    // Asked after setStorePath because the answer concerns the directory just chosen.
    if (store.isLockedOut()) {
        error = "the data directory " + FileUtils::quotedPathForMessage(directory) +
                " is in use by another game";
        return false;
    }
    return true;
}

void EngineAutomationHost::enterBackground() { HostRunner::getInstance().enterBackground(); }

void EngineAutomationHost::enterForeground() { HostRunner::getInstance().enterForeground(); }

void EngineAutomationHost::pressBack() { HostRunner::getInstance().backPressed(); }

void EngineAutomationHost::writeScene(JsonWriter& json) {
    // During a change of screen the running scene is the transition itself, so "scene" names the
    // transition and "incoming" the screen it leads to. At other times null is passed for
    // "incoming".
    Scene* scene = Director::getInstance()->getRunningScene();
    json.beginObject().key("scene");
    writeClassName(json, scene);
    json.key("incoming");
    auto* transition = dynamic_cast<TransitionScene*>(scene);
    writeClassName(json, transition ? transition->getInScene() : nullptr);
    json.endObject();
}

bool EngineAutomationHost::startScene(const std::string& name,
                                      const std::vector<std::string>& arguments,
                                      std::string& error) {
    // A refused start returns before anything is recorded or replaced, so the running scene stays
    // and `error` holds the factory's reason.
    Scene* scene = makeDriverScene(name, arguments, error);
    if (!scene) return false;
    // A change of screen this replaces leaves its next screen's pictures decoding, and the
    // started screen, drawn in this frame, may show them: they must be in first.
    TextureCache::getInstance()->finishPendingLoads();
    if (SessionRecorder* recorder = HostRunner::getInstance().recorder())
        recorder->startScene(name, arguments);
    // The scene is autoreleased and a frame ends by draining the pool, so the director must have
    // it before the step below.
    Director::getInstance()->replaceScene(scene);
    // The change takes effect in a frame, so the scene runs (and is drawn) when this returns.
    stepFrame();
    return true;
}

// Writes the running scene and what writeNodeJson reports for it, under "tree".
void EngineAutomationHost::writeTree(JsonWriter& json) {
    json.beginObject().key("tree");
    writeNodeJson(json, Director::getInstance()->getRunningScene());
    json.endObject();
}

// Searches from the running scene by image or by text. Matches are written with the same function
// as the tree; no match gives an empty "nodes" array.
void writeFindJson(JsonWriter& json, bool byImage, const std::string& what) {
    const Node* root = Director::getInstance()->getRunningScene();
    std::vector<const Node*> found =
        byImage ? findNodesByImage(root, what) : findNodesByText(root, what);
    json.beginObject().key("nodes").beginArray();
    for (const Node* node : found) writeNodeJson(json, node);
    json.endArray().endObject();
}

void EngineAutomationHost::writeLog(JsonWriter& json) {
    std::vector<LogLine> lines;
    {
        std::lock_guard<std::mutex> lock(m_logMutex);
        // Swapping takes the lines and empties the log in one short step, so each line is reported
        // once and other threads can go on logging while the JSON is written.
        lines.swap(m_log);
    }
    json.beginObject().key("log").beginArray();
    for (const LogLine& line : lines) {
        json.beginObject()
            .key("frame")
            .value(line.frame)
            .key("level")
            .value(levelName(line.level))
            .key("text")
            .value(line.text)
            .endObject();
    }
    json.endArray().endObject();
}

// Writes each stored key with its type and value, turning the stored text back into a JSON value
// of that type.
void writeStoreJson(JsonWriter& json) {
    json.beginObject().key("store").beginObject();
    for (const auto& [key, value] : UserDefault::getInstance().entries()) {
        json.key(key).beginObject().key("type");
        switch (value.type) {
            case SettingsType::Bool:
                // Text other than "true" is reported as false.
                json.value("bool").key("value").value(value.text == "true");
                break;
            case SettingsType::Integer: {
                json.value("integer").key("value");
                long long number = 0;
                // The number must use up the whole text: "42" is written as the number 42, while
                // "42x" stops at the x and is written as text. A number too large for long long
                // also falls back to text.
                auto [end, ec] = std::from_chars(value.text.data(),
                                                 value.text.data() + value.text.size(), number);
                // The store holds decimal text; anything else is shown as it is.
                if (ec == std::errc() && end == value.text.data() + value.text.size()) {
                    json.value(number);
                } else {
                    json.value(value.text);
                }
                break;
            }
            case SettingsType::String: json.value("string").key("value").value(value.text); break;
        }
        json.endObject();
    }
    json.endObject().endObject();
}

void EngineAutomationHost::writeSounds(JsonWriter& json) {
    json.beginObject().key("sounds").beginArray();
    // Gives null when another backend has been set since; the array is then empty.
    auto* recorder = dynamic_cast<RecordingSoundBackend*>(SoundEngine::getInstance().getBackend());
    if (recorder) {
        // Taking the calls also forgets them, so each report covers only what happened since the
        // last one.
        for (const std::string& call : recorder->takeCalls()) writeSoundCall(json, call);
    }
    json.endArray().endObject();
}

void EngineAutomationHost::writeObjects(JsonWriter& json, bool byClass) {
    // Every frame ends by draining the autorelease pool, so between commands this is what the
    // scene, the caches and the managers hold.
    json.beginObject().key("objects").value(Object::liveObjectCount());
    // The total is written either way; the breakdown by class and the cache sizes are added only
    // on request.
    if (byClass) {
        json.key("classes").beginObject();
        for (const auto& [name, count] : LiveObjectRegister::countsByClass()) {
            json.key(name).value(count);
        }
        json.endObject();
        // What the caches hold, bounded by the images and atlases the game ships: the part
        // of the count that may grow as screens show art for the first time.
        TextureCache* textures = TextureCache::getInstance();
        json.key("cached")
            .beginObject()
            .key("textures")
            .value(static_cast<long>(textures->textureCount()))
            .key("regions")
            .value(static_cast<long>(textures->loadedRegionCount()))
            .key("frames")
            .value(static_cast<long>(SpriteFrameCache::getInstance()->frameCount()))
            .endObject();
    }
    json.endObject();
}

bool EngineAutomationHost::writeScreenshot(const std::string& path, std::string& error, int& width,
                                           int& height) {
    // The callback is empty in a run without a renderer, which is reported as an error instead of
    // being called.
    if (!m_screenshot) {
        error = "screenshots need a renderer, and this run has none";
        return false;
    }
    if (!m_screenshot(path, error, width, height)) return false;
    // Recorded only after the picture was made, so a failed attempt leaves no entry in the
    // session.
    if (SessionRecorder* recorder = HostRunner::getInstance().recorder())
        recorder->screenshot(path);
    return true;
}

void EngineAutomationHost::writeGame(JsonWriter& json) { writeGameJson(json); }

// Forwards to a free function, since the search needs nothing from this object.
void EngineAutomationHost::writeFind(JsonWriter& json, bool byImage, const std::string& what) {
    writeFindJson(json, byImage, what);
}

// The store is process-wide, so this too forwards to a function that needs no host.
void EngineAutomationHost::writeStore(JsonWriter& json) { writeStoreJson(json); }

}  // namespace engine
