/*
 * Renders meshes with MeshRenderer inside a SceneFixture and reads the results back from a
 * 64-pixel offscreen target and from GL state. Each test builds a mesh from a triangle, the scene
 * program and optional colour and normal-map textures, then calls draw or drawShadow. It then
 * checks the pixels and depths written, the textures, samplers and uniforms left bound, and the
 * light's depth matrix. Other tests check which GL objects destruction releases and how an empty
 * mesh or a program lacking an attribute is handled.
 */
#include "render/MeshRenderer.h"

#include "SceneFixture.h"
#include "support/OffscreenTarget.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/geometric.hpp>
#include <glm/matrix.hpp>

#include <memory>

namespace {

using types::MeshRenderer;

// Side of the square target in pixels, so the centre pixel is (32, 32).
constexpr int targetSize = 64;
const glm::mat4 identity(1.0f);

// Covers the target's centre pixel but not its corners.
MeshData centreTriangle()
{
    // With an identity model matrix these coordinates land in normalized device space, where x
    // from -0.5 to 0.5 covers pixels 16 to 48 of 64. Pixel (32, 32) is inside the triangle and (1,
    // 1) is outside it.
    return triangle({{-0.5f, -0.5f, 0.0f}, {0.5f, -0.5f, 0.0f}, {0.0f, 0.5f, 0.0f}});
}

glm::mat4 uniformMatrix(GLuint program, const char* name)
{
    // Starts at zero, which none of the expected matrices equals, so a query that writes nothing
    // shows up as a mismatch.
    glm::mat4 value(0.0f);
    glGetUniformfv(program, glGetUniformLocation(program, name), glm::value_ptr(value));
    return value;
}

GLint uniformInt(GLuint program, const char* name)
{
    // -1 is no sampler unit any test expects, so a query that writes nothing cannot pass.
    GLint value = -1;
    glGetUniformiv(program, glGetUniformLocation(program, name), &value);
    return value;
}

// Switches to the unit only long enough to read its 2D binding, then restores the active unit, so
// the query does not change the state that later checks read.
GLint boundTexture(GLenum unit)
{
    GLint active = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    glActiveTexture(unit);
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    glActiveTexture(static_cast<GLenum>(active));
    return bound;
}

class MeshRendererTest : public SceneFixture {};

TEST_F(MeshRendererTest, DrawsEveryInputOfTheSceneProgramIntoTheBoundFramebuffer)
{
    Shader* program = sceneProgram();
    Texture* leaves = solidTexture("leaves", {40, 160, 80, 255});
    Texture* bumps = solidTexture("bumps", {128, 128, 255, 255});
    const std::unique_ptr<MeshRenderer> mesh(
        this->mesh(centreTriangle(), program, leaves, {0.2f, 0.6f, 1.0f, 1.0f}, bumps));
    // With every input present, building the mesh must leave no GL error.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    const OffscreenTarget target(targetSize);

    // Expected centre pixel for each channel the scene program can show, allowing 1 either way for
    // rounding. For ShowColor, the vertex colour (0.2, 0.6, 1.0) times 255 gives 51, 153, 255. The
    // two texture channels give back the solid colours of leaves and bumps.
    const struct {
        Channel channel;
        Pixel expected;
    } cases[] = {
        {ShowColor, {51, 153, 255, 255}},     {ShowNormal, {51, 102, 153, 255}},
        {ShowUv, {64, 191, 0, 255}},          {ShowTangent, {204, 26, 77, 255}},
        {ShowColorTexture, {40, 160, 80, 255}}, {ShowNormalMap, {128, 128, 255, 255}},
    };
    for (const auto& c : cases) {
        target.clear();
        show(program, c.channel);
        mesh->draw(identity);
        const Pixel centre = target.pixel(targetSize / 2, targetSize / 2);
        EXPECT_NEAR(centre.r, c.expected.r, 1) << "channel " << c.channel;
        EXPECT_NEAR(centre.g, c.expected.g, 1) << "channel " << c.channel;
        EXPECT_NEAR(centre.b, c.expected.b, 1) << "channel " << c.channel;
        // The corner must keep the cleared black in every channel, so the draw covers only the
        // triangle.
        EXPECT_EQ(target.pixel(1, 1), (Pixel{0, 0, 0, 255})) << "channel " << c.channel;
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(MeshRendererTest, ModelMatrixPlacesTheMesh)
{
    Shader* program = sceneProgram();
    const std::unique_ptr<MeshRenderer> mesh(this->mesh(centreTriangle(), program, nullptr, {1, 1, 1, 1}, nullptr));
    const OffscreenTarget target(targetSize);
    show(program, ShowColor);

    // Moved right by 0.5, the triangle's left edge crosses the middle row near x 0.26. Pixel 32 (x
    // about 0.02) is therefore uncovered, while pixel 48 (x about 0.52) lies between the edges.
    mesh->draw(glm::translate(identity, glm::vec3(0.5f, 0.0f, 0.0f)));

    EXPECT_EQ(target.pixel(targetSize / 2, targetSize / 2), (Pixel{0, 0, 0, 255}));
    EXPECT_EQ(target.pixel(targetSize * 3 / 4, targetSize / 2), (Pixel{255, 255, 255, 255}));
}

TEST_F(MeshRendererTest, TangentsReachTheGpuOnlyTogetherWithANormalMap)
{
    Shader* program = sceneProgram();
    Texture* bumps = solidTexture("bumps", {128, 128, 255, 255});
    // The scene program must have a tangent input, or the attribute queries below would test
    // nothing.
    const GLint tangentLocation = glGetAttribLocation(program->program, "tangent");
    ASSERT_GE(tangentLocation, 0);
    const struct {
        const char* name;
        bool withTangents;
        Texture* normalMap;
        bool expectTangents;
    } cases[] = {
        {"tangents and a normal map", true, bumps, true},
        {"tangents without a normal map", true, nullptr, false},
        {"a normal map without tangents", false, bumps, false},
    };
    for (const auto& c : cases) {
        const std::unique_ptr<MeshRenderer> mesh(
            this->mesh(centreTriangle(), program, nullptr, {1, 1, 1, 1}, c.normalMap, c.withTangents));
        // Attribute state lives in the mesh's own vertex array, so it is bound only for these
        // queries and unbound at once.
        glBindVertexArray(mesh->vertexArray);
        GLint enabled = -1;
        GLint buffer = -1;
        glGetVertexAttribiv(static_cast<GLuint>(tangentLocation), GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
        glGetVertexAttribiv(static_cast<GLuint>(tangentLocation), GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING, &buffer);
        glBindVertexArray(0);
        EXPECT_EQ(mesh->tangentBuffer != 0, c.expectTangents) << c.name;
        EXPECT_EQ(enabled != 0, c.expectTangents) << c.name;
        // Without tangents both the binding and tangentBuffer read 0, so this equality holds in
        // all three cases.
        EXPECT_EQ(buffer, static_cast<GLint>(mesh->tangentBuffer)) << c.name;
        // normalMapLocation is set only when tangents are uploaded, so a normal map without
        // tangents leaves it at -1.
        EXPECT_EQ(mesh->normalMapLocation != -1, c.expectTangents) << c.name;
    }
}

TEST_F(MeshRendererTest, SceneDrawBindsItsTexturesAndSamplers)
{
    Shader* program = sceneProgram();
    Texture* leaves = solidTexture("leaves", {40, 160, 80, 255});
    Texture* bumps = solidTexture("bumps", {128, 128, 255, 255});
    const std::unique_ptr<MeshRenderer> mesh(this->mesh(centreTriangle(), program, leaves, {1, 1, 1, 1}, bumps));
    const OffscreenTarget target(targetSize);

    mesh->draw(identity);

    const GLuint p = program->program;
    // Normal map on unit 0 and colour texture on unit 1, matching the sampler uniforms below. Unit
    // 2 is given to shadowMap.
    EXPECT_EQ(boundTexture(GL_TEXTURE0), static_cast<GLint>(bumps->id));
    EXPECT_EQ(boundTexture(GL_TEXTURE1), static_cast<GLint>(leaves->id));
    EXPECT_EQ(uniformInt(p, "normalMapTexture"), 0);
    EXPECT_EQ(uniformInt(p, "color_texture"), 1);
    EXPECT_EQ(uniformInt(p, "shadowMap"), 2);
    // The draw leaves the last unit it selected active and its textures bound.
    GLint active = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    EXPECT_EQ(active, GL_TEXTURE1);
}

TEST_F(MeshRendererTest, MeshWithoutColourTextureLeavesUnitOneAlone)
{
    Shader* program = sceneProgram();
    Texture* earlier = solidTexture("earlier", {9, 9, 9, 255});
    const std::unique_ptr<MeshRenderer> mesh(this->mesh(centreTriangle(), program, nullptr, {1, 0, 0, 1}, nullptr));
    const OffscreenTarget target(targetSize);
    // Unit 1 gets an unrelated texture first and unit 0 is left active, to show that a draw
    // without a colour texture changes neither.
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, earlier->id);
    glActiveTexture(GL_TEXTURE0);

    mesh->draw(identity);

    EXPECT_EQ(mesh->colorTextureLocation, -1);
    EXPECT_EQ(boundTexture(GL_TEXTURE1), static_cast<GLint>(earlier->id));
    GLint active = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    EXPECT_EQ(active, GL_TEXTURE0);
    // Unbinds the texture from unit 1 so later tests start without it.
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0);
}

// What the scene shaders receive as "depthMVP" after a draw, checked against where the light's box
// puts known world points in the shadow map: x and y across the map from 0 to 1, z the depth the
// shadow pass stores, 0 at the near face 12 behind the light's eye point and 1 at the far face 24
// in front of it.
TEST_F(MeshRendererTest, TheLoadedLightMatrixPlacesWorldPointsInTheShadowMapsTextureSpace)
{
    Shader* program = sceneProgram();
    const std::unique_ptr<MeshRenderer> mesh(this->mesh(centreTriangle(), program, nullptr, {1, 1, 1, 1}, nullptr));
    const OffscreenTarget target(targetSize);
    mesh->draw(identity);
    const glm::mat4 loaded = uniformMatrix(program->program, "depthMVP");

    // The light looks from its direction, taken as a point, towards the origin.
    const glm::vec3 eye = light.direction;
    // The light's basis: ahead points from the eye towards the origin, right is horizontal, and up
    // completes the set.
    const glm::vec3 ahead = glm::normalize(-eye);
    const glm::vec3 right = glm::normalize(glm::cross(ahead, glm::vec3(0.0f, 1.0f, 0.0f)));
    const glm::vec3 up = glm::cross(right, ahead);
    // Depth covers 36 along the axis, starting 12 behind the eye. The origin lies length(eye)
    // ahead of the eye, so with an eye 10 from the origin it sits at 22 / 36, about 0.61.
    const float originDepth = (glm::length(eye) + 12.0f) / 36.0f;
    // The box spans 12 each way from the axis and maps to 0 to 1 across the map. right * 12 lands
    // at x 1, and (right + up) * 6 lands at 0.75 on both axes.
    const struct {
        const char* name;
        glm::vec3 world;
        glm::vec3 texture;
    } points[] = {
        {"origin", glm::vec3(0.0f), {0.5f, 0.5f, originDepth}},
        {"right edge", right * 12.0f, {1.0f, 0.5f, originDepth}},
        {"left edge", -right * 12.0f, {0.0f, 0.5f, originDepth}},
        {"top edge", up * 12.0f, {0.5f, 1.0f, originDepth}},
        {"bottom edge", -up * 12.0f, {0.5f, 0.0f, originDepth}},
        {"a quarter across, up and right", (right + up) * 6.0f, {0.75f, 0.75f, originDepth}},
        {"the light's eye point", eye, {0.5f, 0.5f, 12.0f / 36.0f}},
        {"near face", eye - ahead * 12.0f, {0.5f, 0.5f, 0.0f}},
        {"far face", eye + ahead * 24.0f, {0.5f, 0.5f, 1.0f}},
    };
    for (const auto& point : points) {
        const glm::vec4 landed = loaded * glm::vec4(point.world, 1.0f);
        EXPECT_NEAR(landed.x, point.texture.x, 1e-5f) << point.name;
        EXPECT_NEAR(landed.y, point.texture.y, 1e-5f) << point.name;
        EXPECT_NEAR(landed.z, point.texture.z, 1e-5f) << point.name;
        EXPECT_NEAR(landed.w, 1.0f, 1e-6f) << point.name << ": a parallel projection";
    }
}

// The other four faces of the light's box: 12 above and below its axis, and along the axis
// from 12 behind the light's eye point to 24 in front of it.
TEST_F(MeshRendererTest, TheLightVolumeReachesTwelveUpAndDownAndFromTwelveBehindTheLightToTwentyFourAhead)
{
    const std::unique_ptr<MeshRenderer> mesh(
        this->mesh(centreTriangle(), sceneProgram(), nullptr, {1, 1, 1, 1}, nullptr));
    const glm::vec3 eye = light.direction;
    const glm::vec3 ahead = glm::normalize(-eye);
    const glm::vec3 right = glm::normalize(glm::cross(ahead, glm::vec3(0.0f, 1.0f, 0.0f)));
    const glm::vec3 up = glm::cross(right, ahead);
    // Unlike the loaded depthMVP, depthMatrix leaves points in clip space, where each face of the
    // box sits at -1 or 1 instead of 0 or 1.
    const auto clip = [&](glm::vec3 point) { return glm::vec3(mesh->depthMatrix * glm::vec4(point, 1.0f)); };
    // Top and bottom points lie in the plane of the origin, so their expected z is read from clip
    // at the origin and only y is really tested.
    const struct {
        const char* name;
        glm::vec3 point;
        glm::vec3 expected;
    } faces[] = {
        {"top", up * 12.0f, {0, 1, clip(glm::vec3(0.0f)).z}},
        {"bottom", -up * 12.0f, {0, -1, clip(glm::vec3(0.0f)).z}},
        {"near, behind the eye", eye - ahead * 12.0f, {0, 0, -1}},
        {"far", eye + ahead * 24.0f, {0, 0, 1}},
    };
    for (const auto& face : faces) {
        const glm::vec3 reached = clip(face.point);
        EXPECT_NEAR(reached.x, face.expected.x, 1e-5f) << face.name;
        EXPECT_NEAR(reached.y, face.expected.y, 1e-5f) << face.name;
        EXPECT_NEAR(reached.z, face.expected.z, 1e-5f) << face.name;
    }
}

TEST_F(MeshRendererTest, ShadowDrawWritesLightDepthWithPolygonOffsetOnlyWhileItDraws)
{
    Shader* program = sceneProgram();
    // Build a triangle whose light-space depth rises along x: z = 0.25 x - 0.6 in clip space, with
    // a model matrix that the shadow program must apply. It covers the middle row of the map and
    // stays near the light, above the ground: the game's shadow program drops casters far below it.
    const glm::mat4 model = glm::translate(identity, glm::vec3(0.0f, 5.0f, 0.0f));
    const std::unique_ptr<MeshRenderer> probe(this->mesh(centreTriangle(), program, nullptr, {1, 1, 1, 1}, nullptr));
    // Inverting depthMatrix * model turns chosen clip-space points back into model-space vertices,
    // so the triangle lands exactly where the test wants it in the shadow map.
    const glm::mat4 clipToModel = glm::inverse(probe->depthMatrix * model);
    std::vector<glm::vec3> corners;
    // Clip x runs from -1 to 1.6 and y from -0.2 to 2.4, so the edge x + y = 1.4 lies past the
    // right side and the whole middle row is covered. Window depth (z + 1) / 2 changes by 0.125
    // per clip unit, which is 32 of the 64 pixels.
    for (const glm::vec2 c : {glm::vec2(-1, -0.2f), glm::vec2(1.6f, -0.2f), glm::vec2(-1, 2.4f)})
        corners.push_back(glm::vec3(clipToModel * glm::vec4(c.x, c.y, 0.25f * c.x - 0.6f, 1.0f)));
    const std::unique_ptr<MeshRenderer> mesh(this->mesh(triangle(corners), program, nullptr, {1, 1, 1, 1}, nullptr));
    const OffscreenTarget target(targetSize);
    // Depth is written only while the depth test is enabled, and the test turns it off again at
    // the end.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);

    mesh->drawShadow(model);

    // Starts at GL_TRUE so that reading false proves GL itself reported the offset off.
    GLboolean offsetOn = GL_TRUE;
    glGetBooleanv(GL_POLYGON_OFFSET_FILL, &offsetOn);
    EXPECT_EQ(offsetOn, GL_FALSE);
    EXPECT_EQ(uniformMatrix(mesh->shadowShader->program, "depthMVP"), mesh->depthMatrix);
    EXPECT_EQ(uniformMatrix(mesh->shadowShader->program, "model"), model);
    // Factor 4 on a depth slope of 0.125 per 32 pixels pushes the depth back by 4 * 0.125 / 32.
    const float offset = 4.0f * 0.125f / 32.0f;
    for (const int x : {8, 32, 56}) {
        const float ndcX = (static_cast<float>(x) + 0.5f) / 32.0f - 1.0f;
        // For x = 32, ndcX is 32.5 / 32 - 1, about 0.0156. That gives depth (0.0039 - 0.6 + 1) /
        // 2, about 0.202, and about 0.218 once the 0.0156 offset is added.
        const float unbiased = (0.25f * ndcX - 0.6f + 1.0f) / 2.0f;
        EXPECT_NEAR(target.depth(x, 32), unbiased + offset, 0.002f) << "x = " << x;
    }

    // The scene draw never runs with the offset.
    target.clear();
    show(program, ShowColor);
    mesh->draw(model);
    glGetBooleanv(GL_POLYGON_OFFSET_FILL, &offsetOn);
    EXPECT_EQ(offsetOn, GL_FALSE);
    glDisable(GL_DEPTH_TEST);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(MeshRendererTest, MeshesOfOneProgramShareTheModelLocationButEachHasItsOwnShadowProgram)
{
    Shader* program = sceneProgram();
    const std::unique_ptr<MeshRenderer> first(this->mesh(centreTriangle(), program, nullptr, {1, 1, 1, 1}, nullptr));
    const std::unique_ptr<MeshRenderer> second(this->mesh(centreTriangle(), program, nullptr, {1, 1, 1, 1}, nullptr));
    const OffscreenTarget target(targetSize);
    // modelLocation starts at -1 and is looked up by the first draw. It is stored on the program,
    // so every mesh using that program reads the same value.
    EXPECT_EQ(program->modelLocation, -1);

    first->draw(identity);

    EXPECT_EQ(program->modelLocation, glGetUniformLocation(program->program, "model"));
    EXPECT_NE(first->shadowShader, second->shadowShader);
    EXPECT_NE(first->shadowShader->program, second->shadowShader->program);
    EXPECT_EQ(first->shadowShader->light, &light);
    // Both meshes use the same light, so their depth matrices match even though each has its own
    // shadow program.
    EXPECT_EQ(first->depthMatrix, second->depthMatrix);
}

TEST_F(MeshRendererTest, DestructionReleasesBuffersAndVertexArraysButNotTexturesOrPrograms)
{
    Shader* program = sceneProgram();
    Texture* leaves = solidTexture("leaves", {40, 160, 80, 255});
    Texture* bumps = solidTexture("bumps", {128, 128, 255, 255});
    auto* mesh = this->mesh(centreTriangle(), program, leaves, {1, 1, 1, 1}, bumps);
    // Handles are copied before the delete because the mesh's fields cannot be read once it is
    // gone.
    const GLuint buffers[] = {mesh->positionBuffer, mesh->indexBuffer, mesh->normalBuffer, mesh->uvBuffer,
                              mesh->tangentBuffer};
    const GLuint vertexArrays[] = {mesh->vertexArray, mesh->shadowVertexArray};
    Shader* shadowProgram = mesh->shadowShader;

    // Textures and programs come from the fixture and must outlive the mesh. Only its buffers and
    // vertex arrays are expected to be released.
    delete mesh;

    for (const GLuint buffer : buffers)
        EXPECT_FALSE(glIsBuffer(buffer)) << buffer;
    for (const GLuint vertexArray : vertexArrays)
        EXPECT_FALSE(glIsVertexArray(vertexArray)) << vertexArray;
    EXPECT_TRUE(glIsTexture(leaves->id));
    EXPECT_TRUE(glIsTexture(bumps->id));
    EXPECT_TRUE(glIsProgram(program->program));
    EXPECT_TRUE(glIsProgram(shadowProgram->program));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(MeshRendererTest, MeshWithoutTrianglesDrawsNothing)
{
    Shader* program = sceneProgram();
    // An empty MeshData gives indexCount 0, and both draws must then leave the target black and
    // raise no GL error.
    const std::unique_ptr<MeshRenderer> mesh(this->mesh(MeshData{}, program, nullptr, {1, 1, 1, 1}, nullptr));
    const OffscreenTarget target(targetSize);
    show(program, ShowColor);

    mesh->draw(identity);
    mesh->drawShadow(identity);

    EXPECT_EQ(mesh->indexCount, 0u);
    EXPECT_EQ(target.pixel(targetSize / 2, targetSize / 2), (Pixel{0, 0, 0, 255}));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(MeshRendererTest, AttributeTheProgramLacksIsReportedAsAGlErrorAndTheMeshStillDraws)
{
    const char* vertex = "#version 330 core\nin vec3 position;\nuniform mat4 model;\n"
                         "void main() { gl_Position = model * vec4(position, 1.0); }\n";
    const char* fragment = "#version 330 core\nuniform vec4 vertexColor;\nout vec4 fragColor;\n"
                           "void main() { fragColor = vertexColor; }\n";
    // This program declares only position, so the mesh's other attributes have no location in it,
    // and building the mesh is expected to leave GL_INVALID_VALUE.
    Shader program(files.write("plain.vertex", vertex), files.write("plain.fragment", fragment), &light);
    const std::unique_ptr<MeshRenderer> mesh(this->mesh(centreTriangle(), &program, nullptr, {0, 1, 0, 1}, nullptr));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_INVALID_VALUE));
    // Drained so the error from building the mesh stays out of anything checked after the draw.
    drainGlErrors();
    const OffscreenTarget target(targetSize);

    mesh->draw(identity);

    // Green from the vertexColor uniform {0, 1, 0, 1} shows the draw went ahead despite the
    // missing attributes.
    EXPECT_EQ(target.pixel(targetSize / 2, targetSize / 2), (Pixel{0, 255, 0, 255}));
}

}
