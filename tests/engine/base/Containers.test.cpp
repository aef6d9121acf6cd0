/*
 * Checks the string-keyed dictionary, the array, string conversions and the autorelease pool
 * through their public calls. Strings made with create() are never released by hand: they wait in
 * the current thread's pool, and a test that cares when they go brackets them with push() and
 * pop(). The last two tests compare live-object counts from before and after such a bracket, so an
 * object that outlives its pool shows up as a difference.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/base/Array.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Boxes.h"
#include "engine/base/Dictionary.h"

using namespace engine;

namespace {

// Walks the dictionary's own iterator, so comparing the result checks the order as well as the set
// of keys.
std::vector<std::string> keysOf(const Dictionary& dictionary) {
    std::vector<std::string> keys;
    for (const auto& entry : dictionary) keys.push_back(entry.first);
    return keys;
}

// The containers on their own; the test world counts what they leave alive.
using ContainersTest = ::testing::Test;

}  // namespace

TEST_F(ContainersTest, DictionaryIteratesInInsertionOrderAndMovesReplacedKeysToTheEnd) {
    struct Case {
        std::vector<std::pair<std::string, std::string>> sets;
        std::vector<std::string> expectedKeys;
        std::string key;
        std::string expectedValue;
    };
    // The last row traced: a, b, c are set; setting b again gives a, c, b; setting a again gives
    // c, b, a. Key b then holds its later value, 4.
    const std::vector<Case> cases = {
        {{{"b", "1"}, {"a", "2"}, {"c", "3"}}, {"b", "a", "c"}, "a", "2"},
        {{{"1", "x"}, {"2", "y"}, {"1", "z"}}, {"2", "1"}, "1", "z"},
        {{{"k", "v"}, {"k", "w"}, {"k", "u"}}, {"k"}, "k", "u"},
        {{{"a", "1"}, {"b", "2"}, {"c", "3"}, {"b", "4"}, {"a", "5"}}, {"c", "b", "a"}, "b", "4"},
    };
    for (const Case& c : cases) {
        Dictionary* dictionary = Dictionary::create();
        for (const auto& [key, value] : c.sets) dictionary->setObject(String::create(value), key);
        EXPECT_EQ(keysOf(*dictionary), c.expectedKeys);
        // An ASSERT, because the next check dereferences this pointer.
        ASSERT_NE(dictionary->stringForKey(c.key), nullptr);
        EXPECT_EQ(dictionary->stringForKey(c.key)->getString(), c.expectedValue);
        // A replaced key counts once: the five sets of the last row leave three entries.
        EXPECT_EQ(dictionary->count(), c.expectedKeys.size());
    }
}

TEST_F(ContainersTest, DictionaryRemovalAndNullValues) {
    Dictionary* dictionary = Dictionary::create();
    dictionary->setObject(String::create("1"), "a");
    dictionary->setObject(String::create("2"), "b");
    // Setting null on a present key removes it, which leaves b alone.
    dictionary->setObject(nullptr, "a");
    EXPECT_EQ(keysOf(*dictionary), std::vector<std::string>{"b"});
    dictionary->removeObjectForKey("missing");
    EXPECT_EQ(dictionary->objectForKey("missing"), nullptr);
    EXPECT_EQ(dictionary->allKeys()->count(), 1u);
}

TEST_F(ContainersTest, ReplacingAValueByItselfKeepsItAlive) {
    Dictionary* dictionary = Dictionary::create();
    auto* value = new String();  // only the dictionary will own it
    dictionary->setObject(value, "k");
    // The test gives up the reference it got from new, so the dictionary's is the last one.
    value->release();
    // The stored object becomes its own replacement. If the old value were released before the new
    // one was retained, its count would drop from 1 to 0 and it would be destroyed during the
    // call.
    dictionary->setObject(dictionary->objectForKey("k"), "k");
    EXPECT_EQ(dictionary->objectForKey("k"), value);
    EXPECT_EQ(value->referenceCount(), 1u);
}

TEST_F(ContainersTest, StringConversions) {
    struct Case {
        const char* text;
        bool boolean;
        int integer;
    };
    // The two conversions are independent: "true" is true but reads as 0, and "12abc" reads its
    // leading digits as 12.
    for (const Case& c : std::vector<Case>{{"", false, 0},
                                           {"0", false, 0},
                                           {"false", false, 0},
                                           {"FALSE", false, 0},
                                           {"true", true, 0},
                                           {"1", true, 1},
                                           {"-42", true, -42},
                                           {"12abc", true, 12}}) {
        EXPECT_EQ(String::create(c.text)->boolValue(), c.boolean) << c.text;
        EXPECT_EQ(String::create(c.text)->intValue(), c.integer) << c.text;
    }
}

TEST_F(ContainersTest, ArrayRetainsItsObjects) {
    Array* array = Array::create();
    array->retain();
    {
        // Popping this inner pool drops the strings' creation references, so afterwards only the
        // array keeps them alive.
        AutoreleasePool::push();
        array->addObject(String::create("a"));
        // Null is not stored, hence a count of 2 below after three insertions.
        array->addObject(nullptr);
        array->insertObject(String::create("b"), 0);
        AutoreleasePool::pop();
    }
    ASSERT_EQ(array->count(), 2u);
    EXPECT_EQ(array->at<String>(0)->getString(), "b");
    // An index past the end gives null.
    EXPECT_EQ(array->objectAtIndex(5), nullptr);
    array->removeObjectAtIndex(0);
    EXPECT_EQ(array->at<String>(0)->getString(), "a");
    array->release();
}

// A helper thread's objects wait in its own pool, drained there; the main thread's pool is
// not touched (helpers parse files while the main thread goes on).
TEST_F(ContainersTest, EachThreadAutoreleasesIntoItsOwnPool) {
    AutoreleasePool& mine = AutoreleasePool::current();
    const std::size_t mineBefore = mine.objectCount();
    long alive = -1;
    const long before = Object::liveObjectCount();
    std::thread helper([&] {
        AutoreleasePool::push();
        for (int i = 0; i < 5; ++i) String::create("x");
        // Read before pop(), while the five strings still wait in the helper's pool.
        alive = static_cast<long>(AutoreleasePool::current().objectCount());
        AutoreleasePool::pop();
    });
    // The join must come before the checks: it makes the helper's write to alive visible here.
    helper.join();
    EXPECT_EQ(alive, 5);
    EXPECT_EQ(mine.objectCount(), mineBefore);
    EXPECT_EQ(Object::liveObjectCount(), before);
}

TEST_F(ContainersTest, PoolDrainReleasesAutoreleasedObjects) {
    long before = Object::liveObjectCount();
    // A pool of the test's own, so that pop() releases just the ten strings made after it.
    AutoreleasePool::push();
    for (int i = 0; i < 10; ++i) String::create("x");
    EXPECT_EQ(Object::liveObjectCount(), before + 10);
    AutoreleasePool::pop();
    EXPECT_EQ(Object::liveObjectCount(), before);
}
