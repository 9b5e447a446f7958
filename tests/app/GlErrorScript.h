#pragma once

#include <GL/glew.h>

#include <vector>

// The seam around glGetError for this test program: its definition takes the place of the
// driver's. While errors are scripted, each call answers the next one (GL_NO_ERROR once they
// run out) without asking the driver, which keeps only one error of its own at a time and so
// cannot show how many a caller reads; otherwise every call goes to the driver.
void scriptGlErrors(const std::vector<GLenum>& errors);
void stopScriptingGlErrors();
// Calls answered from the script so far.
int scriptedGlErrorReads();
