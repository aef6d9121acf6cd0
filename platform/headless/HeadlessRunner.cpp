#include "platform/headless/HeadlessRunner.h"

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "engine/app/Application.h"
#include "engine/automation/EngineAutomationHost.h"
#include "engine/automation/PropertyListJson.h"
#include "engine/automation/RunnerOptions.h"
#include "engine/automation/Script.h"
#include "engine/automation/ScriptExecutor.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/io/FileUtils.h"
#include "engine/io/UserDefault.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "platform/gallery/GalleryScene.h"
#include "platform/headless/HeadlessHost.h"

// The game's application object, defined by the game library when it is linked (the same
// hook the desktop host uses).
engine::Application* createGameApplication() __attribute__((weak));

namespace platform {

namespace {

namespace fs = std::filesystem;

// Runs that do not set them still reproduce: a fixed seed and a fixed morning clock.
constexpr std::uint32_t kDefaultSeed = 1;
constexpr engine::ScriptDateTime kDefaultClock{2026, 1, 1, 10, 0, 0};

// Until the game's start-up exists, a run shows the engine gallery with its own images.
engine::Scene* galleryStartScene() { return gallery::createGalleryScene(); }

std::string galleryResourceRoot() {
#ifdef CF_SOURCE_DIR
    return std::string(CF_SOURCE_DIR) + "/tests/fixtures/render";
#else
    return "tests/fixtures/render";
#endif
}

HeadlessStartScene& startSceneFactory() {
    static HeadlessStartScene factory = galleryStartScene;
    return factory;
}

void printError(const std::string& message) { std::cerr << "carrotfield: " << message << '\n'; }

// The folder the game's files are read from: --resources, else a "resources" folder beside
// the executable or above it (an installed game), else the source tree's.
std::string findResourceRoot(const std::string& given) {
    if (!given.empty()) return given;
    std::error_code code;
    fs::path exe = fs::read_symlink("/proc/self/exe", code);
    if (!code) {
        for (fs::path dir = exe.parent_path(); !dir.empty() && dir != dir.root_path();
             dir = dir.parent_path()) {
            if (fs::is_directory(dir / "resources", code)) return (dir / "resources").string();
        }
    }
#ifdef CF_SOURCE_DIR
    return std::string(CF_SOURCE_DIR) + "/resources";
#else
    return "resources";
#endif
}

// A fresh settings store for a run without --data-dir, so a script never touches the
// player's own progress; removed when the run ends.
class TemporaryDirectory {
public:
    TemporaryDirectory() {
        std::string pattern = (fs::temp_directory_path() / "carrotfield-run-XXXXXX").string();
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        if (mkdtemp(buffer.data())) m_path = buffer.data();
    }
    ~TemporaryDirectory() {
        std::error_code code;
        if (!m_path.empty()) fs::remove_all(m_path, code);
    }
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

int dumpPlist(std::string path) {
    std::error_code code;
    if (!fs::exists(path, code)) {
        // A bare table name ("CarrotType.plist") is looked up where the game looks for it.
        engine::FileUtils& files = engine::FileUtils::getInstance();
        files.setResourceRoot(findResourceRoot(""));
        if (engine::FileUtils::isSafeRelativeName(path)) {
            std::string found = files.fullPathForFilename(path);
            if (!found.empty()) path = found;
        }
    }
    std::string json, error;
    if (!engine::propertyListFileToJson(path, json, error)) {
        printError(error);
        return 1;
    }
    std::cout << json << '\n';
    return std::cout.good() ? 0 : 1;
}

bool writeScreenshot(const HeadlessHost& host, const std::string& path, std::string& error,
                     int& width, int& height) {
    std::error_code code;
    fs::path parent = fs::path(path).parent_path();
    if (!parent.empty()) fs::create_directories(parent, code);
    if (!host.saveScreenshot(path)) {
        error = "cannot write the screenshot \"" + path + "\"";
        return false;
    }
    width = host.width();
    height = host.height();
    return true;
}

class Run {
public:
    Run(const engine::RunnerOptions& options) : m_options(options) {}

    int execute() {
        std::string label = m_options.script == "-" ? "standard input" : m_options.script;
        std::vector<engine::ScriptCommand> commands;
        if (m_options.script != "-") {
            // A file is checked whole before anything runs (its words, and its touches, which
            // depend on the script alone), so a mistake near the end does not cost a long run.
            std::ifstream file(m_options.script, std::ios::binary);
            if (!file) {
                printError("cannot open the script \"" + m_options.script + "\"");
                return 1;
            }
            std::ostringstream text;
            text << file.rdbuf();
            engine::ScriptError error;
            if (!engine::parseScript(text.str(), commands, error) ||
                !engine::checkScript(commands, error)) {
                printError(label + ", " + error.describe());
                return 1;
            }
        }
        if (!start()) return 1;

        engine::ScriptExecutor executor(m_automation, std::cout);
        engine::ScriptError error;
        bool failed = false;
        auto runOne = [&](const engine::ScriptCommand& command) {
            engine::ScriptExecutor::Status status = executor.execute(command, error);
            if (status == engine::ScriptExecutor::Status::Failed) {
                printError(label + ", " + error.describe());
                failed = true;
            }
            return status == engine::ScriptExecutor::Status::Continue;
        };
        if (m_options.script == "-") {
            // Standard input runs line by line, so a driving process can read each answer
            // before it writes the next command.
            std::string line;
            int lineNumber = 0;
            while (std::getline(std::cin, line)) {
                engine::ScriptLineResult result = engine::parseScriptLine(line, ++lineNumber);
                if (result.error) {
                    printError(label + ", " + result.error->describe());
                    failed = true;
                    break;
                }
                if (result.command && !runOne(*result.command)) break;
            }
        } else {
            for (const engine::ScriptCommand& command : commands) {
                if (!runOne(command)) break;
            }
        }
        if (!finish()) failed = true;
        if (!std::cout.good()) {
            printError("cannot write to standard output");
            return 1;
        }
        return failed ? 1 : 0;
    }

private:
    bool start() {
        engine::Application* application = engine::Application::getInstance();
        // The gallery stays reachable as a developer option, even with the game linked in.
        if (!application && createGameApplication && !m_options.gallery)
            application = createGameApplication();
        // The gallery reads its own images unless told otherwise.
        if (application || !m_options.resourceRoot.empty()) {
            engine::FileUtils::getInstance().setResourceRoot(
                findResourceRoot(m_options.resourceRoot));
        } else {
            engine::FileUtils::getInstance().setResourceRoot(galleryResourceRoot());
        }

        std::string dataDirectory = m_options.dataDirectory;
        if (dataDirectory.empty()) {
            if (m_temporary.path().empty()) {
                printError("cannot make a temporary data directory");
                return false;
            }
            dataDirectory = m_temporary.path();
        }
        std::string error;
        if (!m_automation.setDataDirectory(dataDirectory, error)) {
            printError(error);
            return false;
        }
        m_automation.setSeed(m_options.seed.value_or(kDefaultSeed));
        m_automation.setClock(m_options.clock.value_or(kDefaultClock));

        if (!m_host.start()) {
            printError("cannot start the off-screen GL context (EGL, surfaceless)");
            return false;
        }
        m_automation.setScreenshotFunction(
            [this](const std::string& path, std::string& problem, int& width, int& height) {
                return writeScreenshot(m_host, path, problem, width, height);
            });

        if (application) {
            if (application->run() != 0) {
                printError("the application failed to launch");
                return false;
            }
        } else {
            engine::Scene* scene = startSceneFactory()();
            if (!scene) {
                printError("the start scene could not be made");
                return false;
            }
            engine::Director::getInstance()->runWithScene(scene);
        }
        m_started = true;
        if (!m_options.startScene.empty()) {
            std::string problem;
            if (!m_automation.startScene(m_options.startScene, {}, problem)) {
                printError(problem);
                return false;
            }
        }
        return true;
    }

    // Ends the run; false when the settings store could not be saved.
    bool finish() {
        if (!m_started) return true;
        engine::Director::getInstance()->end();
        engine::AutoreleasePool::current().drain();
#if defined(__SANITIZE_ADDRESS__)
        // Check for leaks while the GL driver is still loaded: its one-time allocations are
        // still reachable then, and would be reported as leaks once it is unloaded.
        __lsan_do_leak_check();
#endif
        m_host.stop();
        // Save, then close the store (setting its path again closes it), so nothing writes
        // into the data folder after the run, which may be a temporary one about to go.
        engine::UserDefault& store = engine::UserDefault::getInstance();
        bool saved = store.flush();
        if (!saved) printError("the settings store could not be saved");
        store.setStorePath(store.getStorePath());
        return saved;
    }

    const engine::RunnerOptions& m_options;
    TemporaryDirectory m_temporary;
    engine::EngineAutomationHost m_automation;
    HeadlessHost m_host;
    bool m_started = false;
};

}  // namespace

bool isHeadlessCommandLine(int argc, const char* const* argv) {
    return engine::wantsHeadlessRunner(argc, argv);
}

void setHeadlessStartScene(HeadlessStartScene factory) {
    startSceneFactory() = factory ? factory : galleryStartScene;
}

int runHeadless(int argc, char** argv) {
    engine::RunnerOptions options;
    std::string error;
    if (!engine::parseRunnerOptions(argc, argv, options, error)) {
        printError(error);
        std::cerr << engine::runnerUsage();
        return 2;
    }
    if (options.help) {
        std::cout << engine::runnerUsage();
        return 0;
    }
    if (!options.dumpPlist.empty()) return dumpPlist(options.dumpPlist);
    if (!options.headless || options.script.empty()) {
        printError("a headless run needs --headless and --script FILE|-");
        std::cerr << engine::runnerUsage();
        return 2;
    }
    Run run(options);
    return run.execute();
}

}  // namespace platform
