#pragma once

#include <string>

// A scratch folder for files a test writes; removed with everything in it when destroyed.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return root; }
    // Writes `content` to `relativePath` below the folder, creating folders on the way,
    // and returns the full path.
    std::string write(const std::string& relativePath, const std::string& content) const;

private:
    std::string root;
};
