#include "engine/base/AutoreleasePool.h"

#include <algorithm>
#include <memory>

#include "engine/base/Object.h"

namespace engine {

namespace {
// One stack per thread: a helper that builds objects (parsing files for the main thread) fills
// and drains its own pools, never the main thread's.
std::vector<std::unique_ptr<AutoreleasePool>>& poolStack() {
    thread_local std::vector<std::unique_ptr<AutoreleasePool>> stack;
    if (stack.empty()) stack.push_back(std::make_unique<AutoreleasePool>());
    return stack;
}
}  // namespace

AutoreleasePool& AutoreleasePool::current() { return *poolStack().back(); }

void AutoreleasePool::push() { poolStack().push_back(std::make_unique<AutoreleasePool>()); }

void AutoreleasePool::pop() {
    auto& stack = poolStack();
    stack.back()->drain();
    if (stack.size() > 1) stack.pop_back();
}

void AutoreleasePool::addObject(Object* object) { m_objects.push_back(object); }

void AutoreleasePool::drain() {
    // A release may run a destructor that autoreleases again; keep going until empty.
    while (!m_objects.empty()) {
        std::vector<Object*> batch;
        batch.swap(m_objects);
        for (Object* object : batch) object->release();
    }
}

bool AutoreleasePool::contains(const Object* object) const {
    return std::find(m_objects.begin(), m_objects.end(), object) != m_objects.end();
}

}  // namespace engine
