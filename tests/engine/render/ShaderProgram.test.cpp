/*
 * Builds shader programs from deliberately bad and good GLSL, checking build()'s result, the
 * program id and the captured log for each failing stage, with logging on and off.
 */
#include <gtest/gtest.h>

#include "engine/render/ShaderProgram.h"
#include "support/LogCapture.h"
#include "support/RenderTestSupport.h"

using namespace engine;

namespace {

using ShaderProgramTest = testsupport::RenderTest;

// A program that fails builds nothing and says why, unless its caller is a helper thread that
// must not log (the window host's warm-up of the driver).
TEST_F(ShaderProgramTest, AFailedBuildLogsItsReasonUnlessAskedNotTo) {
    const std::string broken = "void main() { this is not GLSL; }";
    // Declaring and calling a function without defining it is legal when a stage is compiled, so
    // this source gets past the compiler and fails only at link.
    const std::string unlinked =
        "void helperNeverDefined();\nvoid main() { helperNeverDefined(); }";
    struct Case {
        const char* what;
        std::string vertex;
        std::string fragment;
        const char* message;
    } cases[] = {
        {"vertex stage", broken, textureColorFragmentShader(), "shader: compile failed"},
        {"fragment stage", textureColorVertexShader(), broken, "shader: compile failed"},
        {"link", unlinked, textureColorFragmentShader(), "shader: link failed"},
    };
    for (const Case& c : cases) {
        for (bool logFailure : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (logFailure ? ", logged" : ", quiet"));
            // Made anew in each pass, so a message logged in the true pass can't be counted in the
            // quiet one.
            testsupport::LogCapture log;
            ShaderProgram program(c.vertex, c.fragment);
            EXPECT_FALSE(program.build(logFailure));
            EXPECT_EQ(program.program(), 0u);
            // The streamed lines[0] is evaluated only when the expectation fails, that is when a
            // line exists, so an empty log is never indexed.
            if (logFailure)
                EXPECT_TRUE(log.contains(c.message));
            else
                EXPECT_TRUE(log.lines.empty()) << log.lines[0];
        }
    }
    // The same quiet flag with two valid stages must succeed, which ties the failures above to the
    // sources.
    ShaderProgram good(textureColorVertexShader(), textureColorFragmentShader());
    EXPECT_TRUE(good.build(false));
    EXPECT_NE(good.program(), 0u);
}

}  // namespace
