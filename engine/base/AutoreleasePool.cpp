#include "engine/base/AutoreleasePool.h"

#include <algorithm>
#include <memory>
#include <thread>

#include "engine/base/Object.h"

namespace engine {

namespace {
// One stack per thread: a helper that builds objects (parsing files for the main thread) fills
// and drains its own pools, never the main thread's. The first thread to use pools (the main
// one) keeps a plain static, reachable for leak checkers that do not scan thread storage.
using PoolStack = std::vector<std::unique_ptr<AutoreleasePool>>;

// Made only on the threads that use it: the first thread never registers its clean-up.
PoolStack& threadStack() {
    thread_local PoolStack stack;
    return stack;
}

PoolStack& poolStack() {
    static const std::thread::id first = std::this_thread::get_id();
    static PoolStack firstStack;
    PoolStack& stack = std::this_thread::get_id() == first ? firstStack : threadStack();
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
