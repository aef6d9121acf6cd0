#include "engine/base/Object.h"

#include <atomic>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"

namespace engine {

namespace {
std::atomic<long> g_liveObjects{0};
std::atomic<std::uint64_t> g_nextObjectId{1};
}  // namespace

Object::Object() : m_objectId(g_nextObjectId++) { ++g_liveObjects; }

Object::~Object() { --g_liveObjects; }

void Object::retain() {
    ENGINE_ASSERT(m_referenceCount > 0, "retain of a deleted object");
    ++m_referenceCount;
}

void Object::release() {
    ENGINE_ASSERT(m_referenceCount > 0, "release of a deleted object");
    if (--m_referenceCount == 0) delete this;
}

Object* Object::autorelease() {
    AutoreleasePool::current().addObject(this);
    return this;
}

long Object::liveObjectCount() { return g_liveObjects.load(); }

}  // namespace engine
