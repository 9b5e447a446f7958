#pragma once

#include <string>

// The whole of a file as bytes; empty when it cannot be read.
std::string readFile(const std::string& path);
