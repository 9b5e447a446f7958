/*
 * Builds a square depth-only framebuffer around a texture filled by allocateShadowDepthTexture,
 * with draw and read buffers off, checks it is complete, clears it once and rebinds the default
 * framebuffer.
 */
#include "ShadowTarget.h"

#include "pipeline/ShadowMap.h"

#include <gtest/gtest.h>

ShadowTarget::ShadowTarget(int size)
    : side(size)
{
    glGenTextures(1, &depthTexture);
    glBindTexture(GL_TEXTURE_2D, depthTexture);
    allocateShadowDepthTexture(side);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, depthTexture, 0);
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    beginPass();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

ShadowTarget::~ShadowTarget()
{
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteTextures(1, &depthTexture);
}

void ShadowTarget::beginPass() const
{
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, side, side);
    glClearDepth(1.0);
    // glClear leaves depth untouched while depth writes are masked, so the mask is switched on
    // first.
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
}

void ShadowTarget::bindForSampling() const
{
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, depthTexture);
}
