#include "platform/headless/HeadlessRunner.h"

#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "engine/automation/EngineAutomationHost.h"
#include "engine/automation/PropertyListJson.h"
#include "engine/automation/Script.h"
#include "engine/automation/ScriptExecutor.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/LiveObjectRegister.h"
#include "engine/host/HostRunner.h"
#include "engine/host/SessionRecorder.h"
#include "engine/io/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "platform/HostSetup.h"
#include "platform/RunnerOptions.h"
#include "platform/gallery/GalleryScene.h"
#include "platform/headless/HeadlessHost.h"

namespace platform {

namespace {

namespace fs = std::filesystem;

// Runs that do not set them still reproduce: a fixed seed and a fixed morning clock.
constexpr std::uint32_t kDefaultSeed = 1;
constexpr engine::ScriptDateTime kDefaultClock{2026, 1, 1, 10, 0, 0};

// A run without the game shows the engine gallery with its own images.
engine::Scene* galleryStartScene() { return gallery::createGalleryScene(); }

HeadlessStartScene& startSceneFactory() {
    static HeadlessStartScene factory = galleryStartScene;
    return factory;
}

void printError(const std::string& message) { std::cerr << "carrotfield: " << message << '\n'; }

// A fresh settings store for a run without --data-dir, so a script never touches the
// player's own progress. It is made only when such a run starts, and removed when the run
// ends, however it ends: a watcher in a process group of its own (so a terminal's Ctrl-C or a
// kill of this group spares it) waits for this process's end of a pipe to close, which the
// kernel does when the process dies, even by SIGKILL, then removes the folder.
class TemporaryDirectory {
public:
    TemporaryDirectory() = default;
    TemporaryDirectory(const TemporaryDirectory&) = delete;
    TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;
    ~TemporaryDirectory() {
        std::error_code code;
        if (!m_path.empty()) fs::remove_all(m_path, code);
        if (m_watcherPipe >= 0) ::close(m_watcherPipe);
        if (m_watcher > 0) ::waitpid(m_watcher, nullptr, 0);
    }

    /// Makes the folder and its watcher; false with `error` when either cannot be made.
    bool make(std::string& error) {
        std::string pattern = (fs::temp_directory_path() / "carrotfield-run-XXXXXX").string();
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        if (!mkdtemp(buffer.data())) {
            error = "cannot make a temporary data directory";
            return false;
        }
        m_path = buffer.data();
        if (!startWatcher()) {
            error = "cannot watch the temporary data directory \"" + m_path + "\"";
            return false;
        }
        return true;
    }
    const std::string& path() const { return m_path; }

private:
    bool startWatcher() {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0) return false;
        posix_spawn_file_actions_t actions;
        posix_spawnattr_t attributes;
        posix_spawn_file_actions_init(&actions);
        posix_spawnattr_init(&attributes);
        // The read end becomes the watcher's standard input (dup2 drops close-on-exec there);
        // it writes nowhere, so it never holds a caller's output pipe open.
        posix_spawn_file_actions_adddup2(&actions, ends[0], 0);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        posix_spawnattr_setpgroup(&attributes, 0);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
        // The folder is an argument, never part of the command text.
        std::string folder = m_path;
        char shell[] = "/bin/sh", flag[] = "-c", name[] = "carrotfield-run-watcher";
        char command[] = "cat >/dev/null; exec rm -rf -- \"$1\"";
        char* argv[] = {shell, flag, command, name, folder.data(), nullptr};
        pid_t pid = -1;
        int failed = posix_spawn(&pid, shell, &actions, &attributes, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
        ::close(ends[0]);
        if (failed != 0) {
            ::close(ends[1]);
            return false;
        }
        m_watcher = pid;
        m_watcherPipe = ends[1];
        return true;
    }

    std::string m_path;
    int m_watcherPipe = -1;  // this process's end; its close tells the watcher to remove
    pid_t m_watcher = -1;
};

int dumpPlist(std::string path) {
    std::error_code code;
    if (!fs::exists(path, code)) {
        // A bare table name ("CarrotType.plist") is looked up where the game looks for it.
        engine::FileUtils& files = engine::FileUtils::getInstance();
        files.setResourceRoot(gameResourceRoot(""));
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

bool writeScreenshot(HeadlessHost& host, const std::string& path, std::string& error, int& width,
                     int& height) {
    std::error_code code;
    fs::path parent = fs::path(path).parent_path();
    if (!parent.empty()) fs::create_directories(parent, code);
    if (!host.saveScreenshot(path)) {
        error = "cannot write the screenshot " + engine::FileUtils::quotedPathForMessage(path);
        return false;
    }
    width = host.width();
    height = host.height();
    return true;
}

class Run {
public:
    Run(const platform::RunnerOptions& options, GameStart game)
        : m_options(options), m_game(game) {}

    int execute() {
        std::string label = m_options.script == "-" ? "standard input" : m_options.script;
        std::vector<engine::ScriptCommand> commands;
        if (!m_options.script.empty() && m_options.script != "-") {
            // A file is checked whole before anything runs (its words, and its touches, which
            // depend on the script alone), so a mistake near the end does not cost a long run.
            std::ifstream file(m_options.script, std::ios::binary);
            if (!file) {
                printError("cannot open the script " +
                           engine::FileUtils::quotedPathForMessage(m_options.script));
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
        // Seed and clock lines at the top of a file set the device up before the game starts,
        // as --seed and --clock do: a recorded session starts with them, and the game's start
        // may already draw from the random source or read the clock.
        std::size_t first = 0;
        for (; first < commands.size(); ++first) {
            const engine::ScriptCommand& command = commands[first];
            if (command.kind == engine::ScriptCommandKind::Seed) {
                m_seed = command.seed;
            } else if (command.kind == engine::ScriptCommandKind::Clock) {
                m_clock = command.clock;
            } else {
                break;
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
            for (std::size_t i = first; i < commands.size(); ++i) {
                if (!runOne(commands[i])) break;
            }
        }
        // --frames and --quit-after step on after the script (or in place of one).
        long frames = m_options.frames.value_or(0);
        if (m_options.quitAfter)
            frames = std::max(frames, static_cast<long>(std::lround(*m_options.quitAfter * 60)));
        if (!failed) {
            for (long i = 0; i < frames; ++i) m_automation.stepFrame();
        }
        if (!failed && !m_options.screenshot.empty()) {
            std::string problem;
            int width = 0, height = 0;
            if (!writeScreenshot(m_host, m_options.screenshot, problem, width, height)) {
                printError(problem);
                failed = true;
            } else if (engine::SessionRecorder* recorder =
                           engine::HostRunner::getInstance().recorder()) {
                recorder->screenshot(m_options.screenshot);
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
        engine::HostStartOptions start = hostStartOptions(m_options, m_game, startSceneFactory());
        if (start.dataDirectory.empty()) {
            std::string error;
            m_temporary.emplace();
            if (!m_temporary->make(error)) {
                printError(error);
                return false;
            }
            start.dataDirectory = m_temporary->path();
        }
        // The data folder is checked here too, for a message on the command line's terms.
        std::string error;
        if (!m_automation.setDataDirectory(start.dataDirectory, error)) {
            printError(error);
            return false;
        }
        // The script's own lines win over the command line's; a run that sets neither still
        // reproduces.
        start.seed = m_seed.value_or(m_options.seed.value_or(kDefaultSeed));
        start.clock =
            engine::toLocalDateTime(m_clock.value_or(m_options.clock.value_or(kDefaultClock)));
        // The automation host records sounds: the runner keeps its backend.
        engine::HostRunner& runner = engine::HostRunner::getInstance();
        // The GL driver loads beside the runner's start.
        m_host.openDisplayAhead();
        if (!runner.start(std::move(start))) return false;
        m_started = true;
        if (!m_options.record.empty() && !runner.startRecording(m_options.record, error)) {
            printError(error);
            return false;
        }
        // Scripts look at few frames (screenshots); the rest need no fill.
        m_host.setScreenOnDemand(true);
        if (!m_host.start()) {
            printError(runner.renderer()
                           ? "the game failed to start"
                           : "cannot start the off-screen GL context (EGL, surfaceless)");
            return false;
        }
        m_automation.setScreenshotFunction(
            [this](const std::string& path, std::string& problem, int& width, int& height) {
                return writeScreenshot(m_host, path, problem, width, height);
            });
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
        m_started = false;
        engine::HostRunner& runner = engine::HostRunner::getInstance();
#if defined(__SANITIZE_ADDRESS__)
        // Check for leaks while the GL driver is still loaded: its one-time allocations are
        // still reachable then, and would be reported as leaks once it is unloaded.
        engine::Director::getInstance()->end();
        engine::AutoreleasePool::current().drain();
        __lsan_do_leak_check();
#endif
        bool saved = runner.stop();
        m_host.stop();
        if (!saved) printError("the settings store could not be saved");
        return saved;
    }

    const platform::RunnerOptions& m_options;
    GameStart m_game;
    std::optional<std::uint32_t> m_seed;  // from the script's first lines
    std::optional<engine::ScriptDateTime> m_clock;
    std::optional<TemporaryDirectory> m_temporary;  // only without --data-dir
    engine::EngineAutomationHost m_automation;
    HeadlessHost m_host;
    bool m_started = false;
};

}  // namespace

bool isHeadlessCommandLine(int argc, const char* const* argv) {
    return platform::wantsHeadlessRunner(argc, argv);
}

void setHeadlessStartScene(HeadlessStartScene factory) {
    startSceneFactory() = factory ? factory : galleryStartScene;
}

int runHeadless(int argc, char** argv, GameStart game) {
    platform::RunnerOptions options;
    std::string error;
    if (!platform::parseRunnerOptions(argc, argv, options, error)) {
        printError(error);
        std::cerr << platform::runnerUsage();
        return platform::kExitUsage;
    }
    return runHeadless(options, game);
}

int runHeadless(const platform::RunnerOptions& options, GameStart game) {
    if (int code = handleCommonOptions(options); code >= 0) return code;
    if (!options.dumpPlist.empty()) return dumpPlist(options.dumpPlist);
    if (!options.headless || (options.script.empty() && !options.frames && !options.quitAfter)) {
        printError("a headless run needs --headless and --script FILE|- (or --frames N)");
        std::cerr << platform::runnerUsage();
        return platform::kExitUsage;
    }
    // Before the game starts, so that `objects classes` sees every object it makes.
    engine::LiveObjectRegister::setEnabled(true);
    Run run(options, game);
    return run.execute();
}

}  // namespace platform
