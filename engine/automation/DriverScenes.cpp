/*
 * Keeps a table from scene names to factories and makes scenes from it. The game fills it through
 * registerDriverScene(), and makeDriverScene() looks a name up, runs its factory and turns a
 * failure into one readable message.
 */
#include "engine/automation/DriverScenes.h"

#include <map>

namespace engine {
namespace {

// Built on first use, so registering during static initialisation works whatever the order of the
// files.
std::map<std::string, DriverSceneFactory>& registry() {
    static std::map<std::string, DriverSceneFactory> factories;
    return factories;
}

}  // namespace

void registerDriverScene(const std::string& name, DriverSceneFactory factory) {
    registry()[name] = std::move(factory);
}

void clearDriverScenes() { registry().clear(); }

std::vector<std::string> driverSceneNames() {
    std::vector<std::string> names;
    for (const auto& entry : registry()) names.push_back(entry.first);
    return names;
}

Scene* makeDriverScene(const std::string& name, const std::vector<std::string>& arguments,
                       std::string& error) {
    auto found = registry().find(name);
    // An empty factory counts as unknown, since calling an empty std::function throws.
    if (found == registry().end() || !found->second) {
        std::string known;
        for (const std::string& each : driverSceneNames())
            known += (known.empty() ? "" : ", ") + each;
        error = "unknown scene \"" + name + "\"" +
                (known.empty() ? " (none registered)" : " (known: " + known + ")");
        return nullptr;
    }
    std::string problem;
    Scene* scene = found->second(arguments, problem);
    if (!scene) {
        error = "scene \"" + name + "\" could not start" + (problem.empty() ? "" : ": " + problem);
    }
    return scene;
}

}  // namespace engine
