/*
 * Builds Shader objects from vertex and fragment files written into a temporary folder, then asks
 * the GL driver what each constructor produced: each stage's type and source, the link status, the
 * output location, the attached stages, and whether deleting the Shader frees all three objects.
 * Failure cases run as death tests whose child calls asNonInteractiveChild and then constructs a
 * Shader; each expects exit code 1 and a message on standard error, and some also check which
 * failure is reported first. A parameterised suite compiles and links ten shader pairs read from
 * paths relative to the working directory.
 */
#include "render/Light.h"
#include "render/Shader.h"

#include "support/GlContext.h"
#include "support/TempDir.h"

#include <gmock/gmock.h>

#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <utility>

using ::testing::AllOf;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// Minimal GLSL 330 stages: the vertex stage takes one vec3 input and the fragment stage writes one
// output named fragColor, which the first test expects at location 0.
const char* vertexSource = "#version 330 core\nin vec3 position;\nvoid main() { gl_Position = vec4(position, 1.0); }\n";
const char* fragmentSource = "#version 330 core\nout vec4 fragColor;\nvoid main() { fragColor = vec4(1.0); }\n";

class ShaderTest : public GlTest {
protected:
    // Threadsafe death tests start the test binary afresh for the child instead of forking, so the
    // child goes through this suite setup again rather than inheriting the parent's state.
    static void SetUpTestSuite()
    {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        GlTest::SetUpTestSuite();
    }
    TempDir files;
    Light light;
};

// Inside a death test: fatal messages go to standard output, but the matcher reads standard
// error, and standard input must not be a terminal (so the key wait is skipped).
void asNonInteractiveChild()
{
    dup2(STDERR_FILENO, STDOUT_FILENO);
    const int devNull = open("/dev/null", O_RDONLY);
    dup2(devNull, STDIN_FILENO);
}

TEST_F(ShaderTest, BuildsALinkedProgramWithFragColorOnOutputZero)
{
    const Shader shader(files.write("a.vertex", vertexSource), files.write("a.fragment", fragmentSource), &light);
    // Each stage holds its own file's text, in its own place.
    const auto stage = [](GLuint name) {
        GLint type = 0;
        glGetShaderiv(name, GL_SHADER_TYPE, &type);
        // The buffer is zero-filled and larger than either source here, so the copy comes back
        // whole and terminated.
        char source[512] = {};
        glGetShaderSource(name, sizeof source, nullptr, source);
        return std::make_pair(type, std::string(source));
    };
    EXPECT_EQ(stage(shader.vertexShader), std::make_pair(GLint{GL_VERTEX_SHADER}, std::string(vertexSource)));
    EXPECT_EQ(stage(shader.fragmentShader), std::make_pair(GLint{GL_FRAGMENT_SHADER}, std::string(fragmentSource)));
    EXPECT_EQ(shader.light, &light);
    // -1 is GL's value for "no uniform location", and a freshly built Shader holds it.
    EXPECT_EQ(shader.modelLocation, -1);
    GLint linked = GL_FALSE;
    glGetProgramiv(shader.program, GL_LINK_STATUS, &linked);
    EXPECT_EQ(linked, GL_TRUE);
    EXPECT_EQ(glGetFragDataLocation(shader.program, "fragColor"), 0);
    GLint attached = 0;
    glGetProgramiv(shader.program, GL_ATTACHED_SHADERS, &attached);
    EXPECT_EQ(attached, 2);
}

TEST_F(ShaderTest, ReleaseDeletesProgramAndStages)
{
    // Allocated with new so the object names can be read first and queried after an explicit
    // delete.
    auto* shader = new Shader(files.write("a.vertex", vertexSource), files.write("a.fragment", fragmentSource), &light);
    const GLuint program = shader->program;
    const GLuint vertex = shader->vertexShader;
    const GLuint fragment = shader->fragmentShader;
    delete shader;
    EXPECT_FALSE(glIsProgram(program));
    EXPECT_FALSE(glIsShader(vertex));
    EXPECT_FALSE(glIsShader(fragment));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(ShaderTest, TwoProgramsFromTheSameFilesAreIndependent)
{
    const std::string v = files.write("a.vertex", vertexSource);
    const std::string f = files.write("a.fragment", fragmentSource);
    Shader first(v, f, &light);
    const Shader second(v, f, &light);
    // Only first is non-const; writing its field must leave the second's untouched, and the two
    // programs must differ.
    first.modelLocation = 3;
    EXPECT_NE(first.program, second.program);
    EXPECT_EQ(second.modelLocation, -1);
}

TEST_F(ShaderTest, MissingVertexFileIsFatalBeforeTheFragmentFileIsOpened)
{
    // Paths inside the temporary folder that are never written, so opening either fails.
    const std::string missing = files.path() + "/missing.vertex";
    const std::string alsoMissing = files.path() + "/missing.fragment";
    // The message must carry the number reported for the failed stage. The other stage's number
    // must be absent, so the fragment file is never tried. No path may appear, checked through the
    // word "missing" that both paths contain.
    EXPECT_EXIT((asNonInteractiveChild(), Shader(missing, alsoMissing, &light)), ::testing::ExitedWithCode(1),
                AllOf(HasSubstr("Failed to open shader file: 35633\n"), Not(HasSubstr("35632")),
                      Not(HasSubstr("missing"))));
}

TEST_F(ShaderTest, MissingFragmentFileIsFatal)
{
    const std::string v = files.write("a.vertex", vertexSource);
    EXPECT_EXIT((asNonInteractiveChild(), Shader(v, files.path() + "/missing.fragment", &light)),
                ::testing::ExitedWithCode(1), HasSubstr("Failed to open shader file: 35632\n"));
}

TEST_F(ShaderTest, BrokenVertexStageIsReportedBeforeAMissingFragmentFile)
{
    // Compiling fails on this body, and the regex wants the compile message followed by the
    // driver's log containing "error". The fragment stage's number must not appear, because the
    // process ends before that file is opened.
    const std::string v = files.write("bad.vertex", "#version 330 core\nvoid main() { this is not glsl }\n");
    EXPECT_EXIT((asNonInteractiveChild(), Shader(v, files.path() + "/missing.fragment", &light)),
                ::testing::ExitedWithCode(1),
                AllOf(::testing::ContainsRegex("Failed to compile shader\n.*error"), Not(HasSubstr("35632"))));
}

TEST_F(ShaderTest, EmptySourceIsRejectedWithTheDriversLog)
{
    // The regex accepts either message, whichever step the driver rejects the empty stage at.
    const std::string v = files.write("empty.vertex", "");
    const std::string f = files.write("a.fragment", fragmentSource);
    EXPECT_EXIT((asNonInteractiveChild(), Shader(v, f, &light)), ::testing::ExitedWithCode(1),
                ::testing::ContainsRegex("Failed to (compile shader|link shader program)\n"));
}

TEST_F(ShaderTest, LinkFailurePrintsTheLinkerLog)
{
    // A fragment stage without main compiles on its own but cannot be linked.
    const std::string f = files.write("nomain.fragment", "#version 330 core\nout vec4 fragColor;\n"
                                                         "void shade() { fragColor = vec4(1.0); }\n");
    const std::string v = files.write("a.vertex", vertexSource);
    // After the message the regex wants text containing "main", taken from the linker's log.
    EXPECT_EXIT((asNonInteractiveChild(), Shader(v, f, &light)), ::testing::ExitedWithCode(1),
                ::testing::ContainsRegex("Failed to link shader program\n.*main"));
}

TEST_F(ShaderTest, FragmentOutputWithAnotherNameStillLinks)
{
    const std::string f = files.write("other.fragment",
                                      "#version 330 core\nout vec4 colour;\nvoid main() { colour = vec4(1.0); }\n");
    // The output is named colour, not fragColor; linking must still succeed and give a non-zero
    // program name.
    const Shader shader(files.write("a.vertex", vertexSource), f, &light);
    EXPECT_NE(shader.program, 0u);
}

struct ShippedPair {
    const char* vertex;
    const char* fragment;
};

class ShippedShaderTest : public GlTest, public ::testing::WithParamInterface<ShippedPair> {};

TEST_P(ShippedShaderTest, CompilesAndLinksOnTheRealDriver)
{
    Light light;
    // Relative paths, so the suite must run from the directory that holds the shader folder.
    const Shader shader(std::string("Verdaxis/Shader/") + GetParam().vertex,
                        std::string("Verdaxis/Shader/") + GetParam().fragment, &light);
    EXPECT_NE(shader.program, 0u);
}

INSTANTIATE_TEST_SUITE_P(
    AllTen, ShippedShaderTest,
    ::testing::Values(ShippedPair{"TextureShader.vertex", "TextureShader.fragment"},
                      ShippedPair{"ColorShader.vertex", "ColorShader.fragment"},
                      ShippedPair{"Skybox.vertex", "Skybox.fragment"},
                      ShippedPair{"TextShader.vertex", "TextShader.fragment"},
                      ShippedPair{"DepthMapShader.vertex", "DepthMapShader.fragment"},
                      ShippedPair{"GlowShader.vertex", "GlowShader.fragment"},
                      ShippedPair{"PostProcessing.vertex", "PostProcessing.fragment"},
                      ShippedPair{"PostProcessing.vertex", "Horizentrale_Gauss.fragment"},
                      ShippedPair{"NormalMappingShader.vertex", "NormalMappingShader.fragment"},
                      ShippedPair{"ShadowShader.vertex", "ShadowShader.fragment"}),
    [](const auto& testInfo) {
        // Test names may hold only letters, digits and underscores, so dots become underscores:
        // "Skybox.vertex" and "Skybox.fragment" give Skybox_vertex_Skybox_fragment.
        std::string name = std::string(testInfo.param.vertex) + "_" + testInfo.param.fragment;
        for (char& c : name)
            if (c == '.')
                c = '_';
        return name;
    });

}
