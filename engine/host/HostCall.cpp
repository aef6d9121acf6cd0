/*
 * Calls host methods looked up by class name, method name and signature. The static calls of
 * HostCall go to the backend that is set, or else to the built-in registry. The registry keeps its
 * methods in one map under a mutex: registering checks the signature against the kind of function,
 * and calling copies the function under the lock and runs it after the lock is released. A refused
 * registration is logged, while a failed lookup only shows in the return value.
 */
#include "engine/host/HostCall.h"

#include "engine/base/Log.h"

namespace engine {

namespace {

// Null selects the registry, so calls work before any backend is set.
HostCallBackend* g_backend = nullptr;

// Accepts exactly an empty argument list and the wanted return letter: for 'Z', "()Z" passes while
// "()V" and "(I)Z" fail. The size is tested first so that the indexing stays in range.
bool signatureMatches(const std::string& signature, char returnType) {
    return signature.size() == 3 && signature[0] == '(' && signature[1] == ')' &&
           signature[2] == returnType;
}

}  // namespace

bool HostCallRegistry::registerStaticVoidMethod(const std::string& className,
                                                const std::string& methodName,
                                                const std::string& signature,
                                                std::function<void()> method) {
    // An empty function is refused as well, because calling one later would throw, and because an
    // empty member of Method means that the entry is of the other kind.
    if (!signatureMatches(signature, 'V') || !method) {
        ENGINE_LOG_ERROR("HostCall: cannot register %s.%s%s as a method returning nothing",
                         className.c_str(), methodName.c_str(), signature.c_str());
        return false;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    // The signature is part of the key, so a "()V" and a "()Z" method of the same name can exist
    // side by side. Registering the same three strings again replaces the function.
    m_methods[Key{className, methodName, signature}] = Method{std::move(method), nullptr};
    return true;
}

bool HostCallRegistry::registerStaticBooleanMethod(const std::string& className,
                                                   const std::string& methodName,
                                                   const std::string& signature,
                                                   std::function<bool()> method) {
    if (!signatureMatches(signature, 'Z') || !method) {
        ENGINE_LOG_ERROR("HostCall: cannot register %s.%s%s as a method returning a boolean",
                         className.c_str(), methodName.c_str(), signature.c_str());
        return false;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_methods[Key{className, methodName, signature}] = Method{nullptr, std::move(method)};
    return true;
}

bool HostCallRegistry::unregisterStaticMethod(const std::string& className,
                                              const std::string& methodName,
                                              const std::string& signature) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // A call already under way is not stopped by this, since it runs its own copy of the function.
    return m_methods.erase(Key{className, methodName, signature}) != 0;
}

void HostCallRegistry::unregisterAllStaticMethods() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_methods.clear();
}

bool HostCallRegistry::hasStaticMethod(const std::string& className, const std::string& methodName,
                                       const std::string& signature) const {
    // The answer holds only while the lock does: another thread may unregister the method before
    // it is called, so callers should still check the result of the call.
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_methods.count(Key{className, methodName, signature}) != 0;
}

bool HostCallRegistry::callStaticVoidMethod(const std::string& className,
                                            const std::string& methodName,
                                            const std::string& signature) {
    std::function<void()> method;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto found = m_methods.find(Key{className, methodName, signature});
        // The second test catches a signature of the other kind: asking here for a registered
        // "()Z" method finds the entry, but its voidMethod is empty, so it counts as not found.
        if (found == m_methods.end() || !found->second.voidMethod) return false;
        method = found->second.voidMethod;  // a copy, so the method may unregister itself
    }
    // Run without the lock, because std::mutex is not recursive and a method that registers,
    // unregisters or calls another one would block on it.
    method();
    return true;
}

std::optional<bool> HostCallRegistry::callStaticBooleanMethod(const std::string& className,
                                                              const std::string& methodName,
                                                              const std::string& signature) {
    std::function<bool()> method;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto found = m_methods.find(Key{className, methodName, signature});
        if (found == m_methods.end() || !found->second.boolMethod) return std::nullopt;
        method = found->second.boolMethod;
    }
    // The caller gets three outcomes: nothing, true or false. An optional holding false still
    // tests as true, so the value itself must be read.
    return method();
}

HostCallRegistry& HostCall::registry() {
    static HostCallRegistry instance;
    return instance;
}

void HostCall::setBackend(HostCallBackend* backend) { g_backend = backend; }

bool HostCall::callStaticVoidMethod(const std::string& className, const std::string& methodName,
                                    const std::string& signature) {
    // Chosen anew on each call, so a change of backend takes effect from the next call.
    HostCallBackend* backend = g_backend ? g_backend : &registry();
    return backend->callStaticVoidMethod(className, methodName, signature);
}

std::optional<bool> HostCall::callStaticBooleanMethod(const std::string& className,
                                                      const std::string& methodName,
                                                      const std::string& signature) {
    HostCallBackend* backend = g_backend ? g_backend : &registry();
    return backend->callStaticBooleanMethod(className, methodName, signature);
}

}  // namespace engine
