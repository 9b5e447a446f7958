/*
 * Wraps a framebuffer whose colour and depth textures are made and attached in the constructor,
 * which then binds and clears it; the destructor deletes all of them. Reads use only the
 * GL_READ_FRAMEBUFFER binding: pixel and pixels first pick one colour attachment through readFrom,
 * while depth reads the depth attachment.
 */
#include "support/OffscreenTarget.h"

#include <gtest/gtest.h>

namespace {

GLuint makeColourTexture(int width, int height)
{
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // Storage only, with no data; nearest filtering without mipmaps keeps the texture complete for
    // sampling, which the default mipmapped minifying filter would not.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, 0);
    return texture;
}

// Colour output i is attached at attachments[i], and bind passes the first outputCount entries to
// glDrawBuffers.
const GLenum attachments[] = {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1};

}

OffscreenTarget::OffscreenTarget(int size)
    : OffscreenTarget(size, size)
{
}

OffscreenTarget::OffscreenTarget(int width, int height, int outputs)
    : w(width)
    , h(height)
    , outputCount(outputs)
{
    // A non-fatal check, because GoogleTest's fatal assertions cannot be used in a constructor.
    EXPECT_TRUE(outputs >= 1 && outputs <= maxOutputs) << outputs << " colour outputs";
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    for (int i = 0; i < outputCount; ++i) {
        colour[i] = makeColourTexture(w, h);
        glFramebufferTexture2D(GL_FRAMEBUFFER, attachments[i], GL_TEXTURE_2D, colour[i], 0);
    }
    glGenTextures(1, &depthTexture);
    glBindTexture(GL_TEXTURE_2D, depthTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT32F, w, h, 0, GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depthTexture, 0);
    EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    bind();
    clear();
}

OffscreenTarget::~OffscreenTarget()
{
    // The default framebuffer is bound first, so nothing stays bound to the deleted name.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteTextures(outputCount, colour);
    glDeleteTextures(1, &depthTexture);
}

void OffscreenTarget::bind() const
{
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glDrawBuffers(outputCount, attachments);
    glViewport(0, 0, w, h);
}

void OffscreenTarget::clear() const
{
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClearDepth(1.0);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void OffscreenTarget::readFrom(int output) const
{
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    glReadBuffer(attachments[output]);
    // Byte packing with no row padding, so rows of any width come back tight.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
}

Pixel OffscreenTarget::pixel(int x, int y, int output) const
{
    readFrom(output);
    GLubyte rgba[4] = {};
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return {rgba[0], rgba[1], rgba[2], rgba[3]};
}

std::vector<Pixel> OffscreenTarget::pixels(int output) const
{
    readFrom(output);
    std::vector<Pixel> result(static_cast<size_t>(w * h));
    static_assert(sizeof(Pixel) == 4, "read straight into the pixels");
    // Rows arrive bottom row first, with pixel (x, y) at index y * width + x.
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, result.data());
    return result;
}

float OffscreenTarget::depth(int x, int y) const
{
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    // The -1 start value stays if the read writes nothing, and a real depth in 0..1 cannot be
    // mistaken for it.
    float value = -1.0f;
    glReadPixels(x, y, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &value);
    return value;
}
