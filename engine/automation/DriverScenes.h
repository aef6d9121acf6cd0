#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {

class Scene;

/// Makes a screen for the driver's `start NAME ARGUMENT…` (and `--start NAME`): an
/// autoreleased scene, or nullptr with `error` saying what was wrong with the arguments.
using DriverSceneFactory =
    std::function<Scene*(const std::vector<std::string>& arguments, std::string& error)>;

/// Registers (or replaces) the factory for `name`, usually the scene's class name. The game
/// registers its screens at start-up; main thread only.
void registerDriverScene(const std::string& name, DriverSceneFactory factory);
/// Removes every registration (for tests).
void clearDriverScenes();
/// The registered names, sorted.
std::vector<std::string> driverSceneNames();
/// The scene `name` makes from `arguments`; nullptr with `error` for an unknown name or a
/// factory that refused.
Scene* makeDriverScene(const std::string& name, const std::vector<std::string>& arguments,
                       std::string& error);

}  // namespace engine
