/*
 * Calls static Java methods by name through JNI. Each call gets the current thread's environment,
 * resolves class and method with find, invokes the method, then clears any exception and releases
 * the class reference.
 */
#include "platform/android/jni/JniHostCall.h"

namespace platform {

namespace {

// True when a Java exception was pending; it is cleared either way.
bool clearException(JNIEnv* env) {
    if (!env->ExceptionCheck()) return false;
    env->ExceptionClear();
    return true;
}

}  // namespace

// A JNIEnv belongs to one thread, so it is fetched for each call and not stored. A detached thread
// is attached first; null means that there is no VM or that it refused.
JNIEnv* JniHostCall::environment() const {
    if (!m_vm) return nullptr;
    void* env = nullptr;
    jint status = m_vm->GetEnv(&env, JNI_VERSION_1_4);
    if (status == JNI_EDETACHED) {
        if (m_vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) != JNI_OK)
            return nullptr;
    } else if (status != JNI_OK) {
        return nullptr;
    }
    return static_cast<JNIEnv*>(env);
}

// On success the caller owns the local reference in type and must delete it; on failure nothing is
// left to release.
bool JniHostCall::find(JNIEnv* env, const std::string& className, const std::string& methodName,
                       const std::string& signature, jclass& type, jmethodID& method) const {
    type = env->FindClass(className.c_str());
    // A failed lookup leaves a Java exception pending, and most JNI calls are not allowed until it
    // is cleared.
    if (clearException(env) || !type) return false;
    method = env->GetStaticMethodID(type, methodName.c_str(), signature.c_str());
    if (clearException(env) || !method) {
        env->DeleteLocalRef(type);
        return false;
    }
    return true;
}

bool JniHostCall::callStaticVoidMethod(const std::string& className, const std::string& methodName,
                                       const std::string& signature) {
    JNIEnv* env = environment();
    jclass type = nullptr;
    jmethodID method = nullptr;
    if (!env || !find(env, className, methodName, signature, type, method)) return false;
    env->CallStaticVoidMethod(type, method);
    // What the host's method throws stays in the host: the game goes on.
    clearException(env);
    env->DeleteLocalRef(type);
    return true;
}

std::optional<bool> JniHostCall::callStaticBooleanMethod(const std::string& className,
                                                         const std::string& methodName,
                                                         const std::string& signature) {
    JNIEnv* env = environment();
    jclass type = nullptr;
    jmethodID method = nullptr;
    if (!env || !find(env, className, methodName, signature, type, method)) return std::nullopt;
    jboolean answer = env->CallStaticBooleanMethod(type, method);
    // Checked before the answer is used, because the returned value means nothing after a throw;
    // the caller gets nullopt, distinct from a real false.
    bool threw = clearException(env);
    env->DeleteLocalRef(type);
    if (threw) return std::nullopt;
    return answer != JNI_FALSE;
}

}  // namespace platform
