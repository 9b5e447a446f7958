/*
 * Reads a whole file, in binary mode, into one string.
 */
#include "support/Files.h"

#include <fstream>
#include <sstream>

std::string readFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream content;
    content << file.rdbuf();
    return content.str();
}
