#pragma once

#include <GL/glew.h>
#include <glm/mat4x4.hpp>

#include <vector>

class Camera;
class Shader;
class Texture;
namespace types {
class MeshRenderer;
}

// A drawable group of meshes sharing one program and one optional normal map. It owns its
// meshes (filled by the model loader) but neither the program, the normal map nor the camera.
// One model may be drawn many times per frame with different model matrices.
class Model {
public:
    Model(Shader* program, Texture* modelNormalMap);
    ~Model();
    Model(const Model&) = delete;
    Model& operator=(const Model&) = delete;

    // The scene pass's draw of one placement: nothing while the model is hidden, else its meshes
    // and then applySceneUniforms. Callers test their own culling first.
    void draw(const glm::mat4& modelMatrix);
    void drawMeshes(const glm::mat4& modelMatrix);
    // Loads camera and light into the program the preceding drawMeshes left current, so they
    // take effect from the next draw with that program: the first model drawn with a program
    // in a frame still sees the values of the frame before.
    void applySceneUniforms();
    // The same values, into this model's own program, made current here: the frame loads them
    // into every program before its first draw, so no model shows the frame before's view.
    void loadSceneUniforms();
    void drawShadow(const glm::mat4& modelMatrix);

    Shader* shader = nullptr;
    Camera* camera = nullptr;
    Texture* normalMap = nullptr;
    // Checked by draw and drawShadow.
    bool visible = true;
    GLint cameraLocation = -1;
    GLint viewPosLocation = -1;
    GLint characterPositionLocation = -1;
    GLint lightPosLocation = -1;
    GLint lightDirectionLocation = -1;
    std::vector<types::MeshRenderer*> meshes;

private:
    void loadUniforms();
};
