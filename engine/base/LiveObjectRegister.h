#pragma once

#include <map>
#include <string>

namespace engine {

/// A register of live engine objects by class, to trace a growing Object::liveObjectCount()
/// to what grows. While it is on, every new object is entered in it (objects made before are
/// not), at the price of a lock per object made and deleted; the automation driver turns it
/// on before the game starts.
class LiveObjectRegister {
public:
    static void setEnabled(bool on);
    static bool enabled();
    /// The registered objects alive right now by class name (namespaces dropped), by name.
    static std::map<std::string, long> countsByClass();
};

}  // namespace engine
