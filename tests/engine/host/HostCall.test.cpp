/*
 * Registers functions under a class name, method name and signature, then calls them through the
 * static HostCall functions. Those calls go to a backend, which is the shared registry unless a
 * test sets another one. A void call reports whether a method was found and run, while a boolean
 * call returns an optional, so a method that answers false differs from a missing one.
 */
#include "engine/host/HostCall.h"

#include <gtest/gtest.h>

#include "engine/io/LogCapture.h"

using engine::HostCall;
using engine::HostCallRegistry;

namespace {

const char* const kBridge = "org/example/HostBridge";

class HostCallTest : public ::testing::Test {
protected:
    // The registry outlives each test, and registered functions may capture a test's locals by
    // reference, so they must not remain for the next test.
    void TearDown() override { HostCall::registry().unregisterAllStaticMethods(); }
};

TEST_F(HostCallTest, FindsMethodsByClassNameAndSignatureAtTheMomentOfTheCall) {
    HostCallRegistry& registry = HostCall::registry();
    int exits = 0;
    ASSERT_TRUE(registry.registerStaticVoidMethod(kBridge, "exitGame", "()V", [&] { ++exits; }));
    ASSERT_TRUE(
        registry.registerStaticBooleanMethod(kBridge, "isJniMusic", "()Z", [] { return false; }));

    EXPECT_TRUE(HostCall::callStaticVoidMethod(kBridge, "exitGame", "()V"));
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(HostCall::callStaticBooleanMethod(kBridge, "isJniMusic", "()Z"), false);

    // Anything that differs in class, name, signature or kind is missing.
    EXPECT_FALSE(HostCall::callStaticVoidMethod("org/example/Other", "exitGame", "()V"));
    EXPECT_FALSE(HostCall::callStaticVoidMethod(kBridge, "gameAbout", "()V"));
    EXPECT_FALSE(HostCall::callStaticVoidMethod(kBridge, "exitGame", "()Z"));
    // This signature is registered, but for a boolean method; a void call does not run it and
    // discard the answer.
    EXPECT_FALSE(HostCall::callStaticVoidMethod(kBridge, "isJniMusic", "()Z"));
    EXPECT_EQ(HostCall::callStaticBooleanMethod(kBridge, "exitGame", "()V"), std::nullopt);
    EXPECT_EQ(exits, 1);

    // Lookups happen per call: a method that goes away is missing from then on.
    EXPECT_TRUE(registry.unregisterStaticMethod(kBridge, "exitGame", "()V"));
    EXPECT_FALSE(registry.unregisterStaticMethod(kBridge, "exitGame", "()V"));
    EXPECT_FALSE(HostCall::callStaticVoidMethod(kBridge, "exitGame", "()V"));
    // Registering the same key again replaces the earlier function, so the answer changes from
    // false to true.
    registry.registerStaticBooleanMethod(kBridge, "isJniMusic", "()Z", [] { return true; });
    EXPECT_EQ(HostCall::callStaticBooleanMethod(kBridge, "isJniMusic", "()Z"), true);
}

TEST_F(HostCallTest, AMethodMayUnregisterItselfWhileItRuns) {
    HostCallRegistry& registry = HostCall::registry();
    int calls = 0;
    // The function erases its own entry during the call. The first call still succeeds, and the
    // second finds nothing, which leaves the count at 1.
    registry.registerStaticVoidMethod(kBridge, "moreGame", "()V", [&] {
        ++calls;
        HostCall::registry().unregisterStaticMethod(kBridge, "moreGame", "()V");
    });
    EXPECT_TRUE(HostCall::callStaticVoidMethod(kBridge, "moreGame", "()V"));
    EXPECT_FALSE(HostCall::callStaticVoidMethod(kBridge, "moreGame", "()V"));
    EXPECT_EQ(calls, 1);
}

TEST_F(HostCallTest, SignaturesThatDoNotFitTheFunctionAreRefused) {
    testing_io::LogCapture log;
    HostCallRegistry& registry = HostCall::registry();
    // The cases are a boolean return for a void function, an int parameter for a function without
    // any, a void return for a boolean function, and an empty function. Each refusal logs one
    // error and stores nothing.
    EXPECT_FALSE(registry.registerStaticVoidMethod(kBridge, "a", "()Z", [] {}));
    EXPECT_FALSE(registry.registerStaticVoidMethod(kBridge, "b", "(I)V", [] {}));
    EXPECT_FALSE(registry.registerStaticBooleanMethod(kBridge, "c", "()V", [] { return true; }));
    EXPECT_FALSE(registry.registerStaticVoidMethod(kBridge, "d", "()V", nullptr));
    EXPECT_EQ(log.errors().size(), 4u);
    EXPECT_FALSE(registry.hasStaticMethod(kBridge, "a", "()Z"));
}

TEST_F(HostCallTest, ABackendCanReplaceTheRegistry) {
    struct Missing : engine::HostCallBackend {
        bool callStaticVoidMethod(const std::string&, const std::string&,
                                  const std::string&) override {
            ++asked;
            return false;
        }
        std::optional<bool> callStaticBooleanMethod(const std::string&, const std::string&,
                                                    const std::string&) override {
            ++asked;
            return std::nullopt;
        }
        int asked = 0;
    } missing;
    HostCall::registry().registerStaticVoidMethod(kBridge, "exitGame", "()V", [] {});
    HostCall::setBackend(&missing);
    EXPECT_FALSE(HostCall::callStaticVoidMethod(kBridge, "exitGame", "()V"));
    EXPECT_EQ(HostCall::callStaticBooleanMethod(kBridge, "isJniMusic", "()Z"), std::nullopt);
    EXPECT_EQ(missing.asked, 2);
    // Null brings the registry back with its entries intact, so the method registered before the
    // swap runs again. It also drops the pointer to the local backend before that goes out of
    // scope.
    HostCall::setBackend(nullptr);
    EXPECT_TRUE(HostCall::callStaticVoidMethod(kBridge, "exitGame", "()V"));
}

}  // namespace
