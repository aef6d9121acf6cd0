#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <new>

namespace engine {

/// Base of every engine object: an intrusive reference count.
/// A new object starts with a count of 1, owned by whoever created it; factories hand that
/// reference to the autorelease pool so callers receive autoreleased objects.
class Object {
public:
    Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    /// Engine objects come from the ObjectHeap (see there why).
    static void* operator new(std::size_t bytes);
    static void operator delete(void* object, std::size_t bytes) noexcept;
    /// Over-aligned subclasses take the global allocator's aligned form.
    static void* operator new(std::size_t bytes, std::align_val_t alignment);
    static void operator delete(void* object, std::size_t bytes,
                                std::align_val_t alignment) noexcept;

    /// Adds one reference.
    void retain();
    /// Drops one reference; the object is deleted when the count reaches zero.
    void release();
    /// Hands one reference to the current autorelease pool, dropped when the pool drains
    /// (after every frame). Returns this for chaining.
    Object* autorelease();

    unsigned int referenceCount() const { return m_referenceCount; }
    /// A process-unique id, handy for logs and automation output.
    std::uint64_t objectId() const { return m_objectId; }

    /// Number of engine objects alive right now; tests use it to prove that nothing leaks.
    static long liveObjectCount();

private:
    unsigned int m_referenceCount = 1;
    std::uint64_t m_objectId;
};

/// Creates T with `new`, runs init(args...) and returns it autoreleased, or nullptr when
/// init fails. The usual body of a `create` factory.
template <class T, class... Args>
T* createAutoreleased(Args&&... args) {
    T* object = new T();
    if (object->init(static_cast<Args&&>(args)...)) {
        object->autorelease();
        return object;
    }
    delete object;
    return nullptr;
}

/// The same with a named initialiser (a member pointer, or a callable taking T* first for an
/// overloaded one): creates T with `new`, runs init(object, args...) and returns it
/// autoreleased, or nullptr when it fails. Every factory makes its object one of
/// these two ways.
template <class T, class Init, class... Args>
T* createAutoreleasedBy(Init init, Args&&... args) {
    T* object = new T();
    if (std::invoke(init, object, static_cast<Args&&>(args)...)) {
        object->autorelease();
        return object;
    }
    delete object;
    return nullptr;
}

}  // namespace engine
