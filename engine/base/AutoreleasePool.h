#pragma once

#include <vector>

namespace engine {

class Object;

/// The pool that autoreleased objects wait in until the end of the frame.
/// Pools nest: `push` starts an inner pool (tests use it), `pop` drains and removes it. Each
/// thread has its own pools; a helper thread drains what it autoreleased before it ends.
class AutoreleasePool {
public:
    /// The calling thread's innermost pool; there is always one.
    static AutoreleasePool& current();
    /// Starts a new innermost pool.
    static void push();
    /// Drains the innermost pool and removes it; the outermost pool is only drained.
    static void pop();

    void addObject(Object* object);
    /// Releases every object added since the last drain (objects added while draining are
    /// released too).
    void drain();
    std::size_t objectCount() const { return m_objects.size(); }
    bool contains(const Object* object) const;

private:
    std::vector<Object*> m_objects;
};

}  // namespace engine
