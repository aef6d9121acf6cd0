#pragma once

#include <jni.h>

#include <optional>
#include <string>

#include "engine/host/HostCall.h"

namespace platform {

/// The host-call facility on the host's Java VM: each call finds the class and the static
/// method by name and signature at that moment (FindClass, GetStaticMethodID) and calls it.
/// A class or method that cannot be found reports "missing" and leaves no Java exception
/// pending; so does an exception the method throws. Calls come on the GL thread, which the
/// VM is asked to attach when it is not attached yet.
class JniHostCall : public engine::HostCallBackend {
public:
    explicit JniHostCall(JavaVM* vm) : m_vm(vm) {}

    bool callStaticVoidMethod(const std::string& className, const std::string& methodName,
                              const std::string& signature) override;
    std::optional<bool> callStaticBooleanMethod(const std::string& className,
                                                const std::string& methodName,
                                                const std::string& signature) override;

private:
    /// The calling thread's environment, or null when the VM cannot give one.
    JNIEnv* environment() const;
    /// The class and method, or false with no exception pending.
    bool find(JNIEnv* env, const std::string& className, const std::string& methodName,
              const std::string& signature, jclass& type, jmethodID& method) const;

    JavaVM* m_vm;
};

}  // namespace platform
