#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <tuple>

namespace engine {

/// Finds a static method of the host by class name, method name and signature at the moment of
/// the call, and calls it. Signatures use the host VM's notation: "()V" returns nothing, "()Z"
/// returns a boolean. A method that cannot be found is reported to the caller, never logged,
/// so callers decide their fallback.
class HostCallBackend {
public:
    virtual ~HostCallBackend() = default;
    /// Calls a "()V" method; false when it cannot be found.
    virtual bool callStaticVoidMethod(const std::string& className, const std::string& methodName,
                                      const std::string& signature) = 0;
    /// Calls a "()Z" method; nothing when it cannot be found.
    virtual std::optional<bool> callStaticBooleanMethod(const std::string& className,
                                                        const std::string& methodName,
                                                        const std::string& signature) = 0;
};

/// The host on desktop and in tests: methods registered by name and signature.
class HostCallRegistry : public HostCallBackend {
public:
    /// Registers (or replaces) a method; false (logged) when the signature does not take no
    /// arguments and return void ("()V") or a boolean ("()Z") as the function does.
    bool registerStaticVoidMethod(const std::string& className, const std::string& methodName,
                                  const std::string& signature, std::function<void()> method);
    bool registerStaticBooleanMethod(const std::string& className, const std::string& methodName,
                                     const std::string& signature, std::function<bool()> method);
    /// Removes a method; false when there was none.
    bool unregisterStaticMethod(const std::string& className, const std::string& methodName,
                                const std::string& signature);
    void unregisterAllStaticMethods();
    bool hasStaticMethod(const std::string& className, const std::string& methodName,
                         const std::string& signature) const;

    /// A method may unregister itself or others while it runs.
    bool callStaticVoidMethod(const std::string& className, const std::string& methodName,
                              const std::string& signature) override;
    std::optional<bool> callStaticBooleanMethod(const std::string& className,
                                                const std::string& methodName,
                                                const std::string& signature) override;

private:
    using Key = std::tuple<std::string, std::string, std::string>;
    struct Method {
        std::function<void()> voidMethod;
        std::function<bool()> boolMethod;
    };

    mutable std::mutex m_mutex;
    std::map<Key, Method> m_methods;
};

/// The process-wide entry point the game's host bridge calls go through.
class HostCall {
public:
    /// The registry used while no other backend is set.
    static HostCallRegistry& registry();
    /// Routes calls to `backend` (not owned; it must outlive its use); null restores the
    /// registry. The Android host sets its VM-backed backend here.
    static void setBackend(HostCallBackend* backend);

    static bool callStaticVoidMethod(const std::string& className, const std::string& methodName,
                                     const std::string& signature);
    static std::optional<bool> callStaticBooleanMethod(const std::string& className,
                                                       const std::string& methodName,
                                                       const std::string& signature);
};

}  // namespace engine
