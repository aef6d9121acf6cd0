/*
 * Follows objects from construction to destruction and checks the tallies the register keeps for
 * their classes. The register is switched and read through static functions, so its state is
 * shared by the whole process, and the test leaves it switched off. Counts come from countOf,
 * which asks for fresh tallies on each call.
 */
#include "engine/base/LiveObjectRegister.h"

#include <gtest/gtest.h>

#include "engine/base/Object.h"
#include "engine/base/Ref.h"

using namespace engine;

namespace {

struct Marker : Object {};
namespace inner {
struct Nested : Object {};
}  // namespace inner

long countOf(const char* name) {
    auto counts = LiveObjectRegister::countsByClass();
    auto found = counts.find(name);
    return found == counts.end() ? 0 : found->second;
}

TEST(LiveObjectRegister, CountsObjectsMadeWhileOnByClassUntilTheyGo) {
    Ref<Marker> before = adopt(new Marker());
    LiveObjectRegister::setEnabled(true);
    {
        Ref<Marker> a = adopt(new Marker());
        Ref<Marker> b = adopt(new Marker());
        Ref<inner::Nested> nested = adopt(new inner::Nested());
        EXPECT_EQ(countOf("Marker"), 2) << "one made before the register is not in it";
        EXPECT_EQ(countOf("Nested"), 1) << "namespaces are dropped";
        // Dropping the only reference destroys this object at once, so the tally falls from 2 to 1
        // inside the scope.
        b = nullptr;
        EXPECT_EQ(countOf("Marker"), 1);
    }
    EXPECT_EQ(countOf("Marker"), 0);
    EXPECT_EQ(countOf("Nested"), 0);

    // Off forgets; an object made while on and freed while off does not linger.
    Ref<Marker> late = adopt(new Marker());
    LiveObjectRegister::setEnabled(false);
    late = nullptr;
    LiveObjectRegister::setEnabled(true);
    EXPECT_EQ(countOf("Marker"), 0);
    LiveObjectRegister::setEnabled(false);
    EXPECT_TRUE(LiveObjectRegister::countsByClass().empty());
}

}  // namespace
