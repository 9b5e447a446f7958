/*
 * Makes a unique scratch folder with mkdtemp, which fills in the pattern's XXXXXX in place. The
 * destructor removes the folder recursively, and the error-code overload keeps it from throwing.
 */
#include "support/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

TempDir::TempDir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "verdaxis-test-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    root = pattern;
}

TempDir::~TempDir()
{
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
}

std::string TempDir::write(const std::string& relativePath, const std::string& content) const
{
    const std::filesystem::path full = std::filesystem::path(root) / relativePath;
    std::filesystem::create_directories(full.parent_path());
    // The temporary stream closes at the end of the statement, so the file is complete before its
    // path is returned.
    std::ofstream(full, std::ios::binary) << content;
    return full.string();
}
