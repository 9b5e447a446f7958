/*
 * Builds and deletes the shadow pass's depth-only framebuffer and its square depth texture, stored
 * in the ShadowMap record that gameState.shadowMap points to. The caller allocates that record
 * first. The parameterless createShadowMap asks the driver for its texture-size limit and hands it
 * to the other overload. releaseShadowMap frees the GL names and the record.
 */
#include "pipeline/ShadowMap.h"

#include "app/GameState.h"

#include <GL/glew.h>

#include <algorithm>
#include <cstdio>
#include <iostream>

void allocateShadowDepthTexture(int side)
{
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT, side, side, 0, GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Lets the scene shaders sample it as a shadow sampler, with hardware depth comparison.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LESS);
}

bool createShadowMap()
{
    GLint largestTextureSide = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largestTextureSide);
    return createShadowMap(largestTextureSide);
}

bool createShadowMap(int largestTextureSide)
{
    ShadowMap& shadowMap = *gameState.shadowMap;
    // For example, a driver limit of 4096 gives a side of 4096 and prints the message; a limit of
    // 16384 gives 6000 and prints nothing.
    shadowMap.side = std::min(shadowMapSize, largestTextureSide);
    if (shadowMap.side < shadowMapSize) {
        std::printf("shadow map limited to %d x %d, the largest texture this driver allows\n", shadowMap.side,
                    shadowMap.side);
        std::fflush(stdout);
    }
    glGenFramebuffers(1, &shadowMap.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowMap.framebuffer);

    glGenTextures(1, &shadowMap.depthTexture);
    glBindTexture(GL_TEXTURE_2D, shadowMap.depthTexture);
    allocateShadowDepthTexture(shadowMap.side);

    glFramebufferTexture(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, shadowMap.depthTexture, 0);
    // There is no colour attachment, so neither drawing nor reading names one.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);

    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        std::cout << "fbo doesnt work" << std::endl;
        return false;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return true;
}

void releaseShadowMap()
{
    ShadowMap*& shadowMap = gameState.shadowMap;
    // A null pointer makes a second call, or a call with no map, do nothing.
    if (!shadowMap)
        return;
    glDeleteFramebuffers(1, &shadowMap->framebuffer);
    glDeleteTextures(1, &shadowMap->depthTexture);
    delete shadowMap;
    shadowMap = nullptr;
}
