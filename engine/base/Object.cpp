/*
 * Counts references and live objects, gives out ids and keeps the optional register of live
 * addresses. The constructor and destructor keep the live count and the register in step. The last
 * release deletes the object, which runs the destructor and then the class's own operator delete,
 * so the memory goes back to ObjectHeap.
 */
#include "engine/base/Object.h"

#include <cxxabi.h>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <typeinfo>
#include <unordered_set>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/LiveObjectRegister.h"
#include "engine/base/Log.h"
#include "engine/base/ObjectHeap.h"

namespace engine {

namespace {
std::atomic<long> g_liveObjects{0};
std::atomic<std::uint64_t> g_nextObjectId{1};

std::atomic<bool> g_registerOn{false};
// Set when the register is first turned on and never cleared. Until then destructors skip the
// lock; afterwards they go on erasing even while new objects are not entered, so no dead address
// stays behind.
std::atomic<bool> g_registerUsed{false};

struct LiveRegister {
    std::mutex mutex;
    std::unordered_set<const Object*> objects;
};

// Never destroyed: objects held by statics outlive every other static.
LiveRegister& liveRegister() {
    static LiveRegister* instance = new LiveRegister;
    return *instance;
}

std::string readableClassName(const std::type_info& type) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    // When demangling fails the raw type name is used; free accepts the null pointer.
    std::string name = status == 0 && demangled ? demangled : type.name();
    std::free(demangled);
    // "engine::Sprite" and "Sprite" read the same in the driver's trees; keep the last part.
    std::size_t scope = name.rfind("::");
    return scope == std::string::npos ? name : name.substr(scope + 2);
}
}  // namespace

Object::Object() : m_objectId(g_nextObjectId++) {
    ++g_liveObjects;
    if (g_registerOn.load(std::memory_order_relaxed)) {
        LiveRegister& live = liveRegister();
        std::lock_guard<std::mutex> lock(live.mutex);
        live.objects.insert(this);
    }
}

Object::~Object() {
    --g_liveObjects;
    // Once on, every deletion looks itself up: objects made before the switch are simply absent.
    if (g_registerUsed.load(std::memory_order_relaxed)) {
        LiveRegister& live = liveRegister();
        std::lock_guard<std::mutex> lock(live.mutex);
        live.objects.erase(this);
    }
}

void Object::retain() {
    ENGINE_ASSERT(m_referenceCount > 0, "retain of a deleted object");
    ++m_referenceCount;
}

void Object::release() {
    ENGINE_ASSERT(m_referenceCount > 0, "release of a deleted object");
    // A count of 2 drops to 1 and the object stays; 1 drops to 0 and it is gone, so no member may
    // be touched after this line.
    if (--m_referenceCount == 0) delete this;
}

Object* Object::autorelease() {
    AutoreleasePool::current().addObject(this);
    return this;
}

long Object::liveObjectCount() { return g_liveObjects.load(); }

void LiveObjectRegister::setEnabled(bool on) {
    // Raised first, so that entering does not start before destructors are told to erase.
    if (on) g_registerUsed.store(true);
    g_registerOn.store(on);
    if (!on) {
        LiveRegister& live = liveRegister();
        std::lock_guard<std::mutex> lock(live.mutex);
        // Turning the register on again starts from nothing: survivors of the earlier period are
        // not entered again.
        live.objects.clear();
    }
}

bool LiveObjectRegister::enabled() { return g_registerOn.load(); }

std::map<std::string, long> LiveObjectRegister::countsByClass() {
    LiveRegister& live = liveRegister();
    std::lock_guard<std::mutex> lock(live.mutex);
    std::map<std::string, long> counts;
    // typeid gives the object's actual class because Object has virtual methods. The lock is held
    // throughout, so a registered object being deleted on another thread waits at its erase and
    // its memory is not freed during the loop.
    for (const Object* object : live.objects) ++counts[readableClassName(typeid(*object))];
    return counts;
}

void* Object::operator new(std::size_t bytes) { return ObjectHeap::allocate(bytes); }

void Object::operator delete(void* object, std::size_t bytes) noexcept {
    // The virtual destructor makes `bytes` the size of the derived class, the same as at
    // allocation. A 40-byte object therefore returns to the 48-byte class it came from.
    ObjectHeap::deallocate(object, bytes);
}

void* Object::operator new(std::size_t bytes, std::align_val_t alignment) {
    return ::operator new(bytes, alignment);
}

void Object::operator delete(void* object, std::size_t bytes, std::align_val_t alignment) noexcept {
    ::operator delete(object, bytes, alignment);
}

}  // namespace engine
