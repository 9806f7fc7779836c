// A temporary folder for one test, removed with everything in it at the end.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

class TempDir {
public:
    TempDir() {
        // mkdtemp replaces the trailing six X characters in place with a unique suffix and creates
        // the folder; data() gives the writable buffer it needs.
        std::string tmpl = (std::filesystem::temp_directory_path() / "varlo-test-XXXXXX").string();
        if (mkdtemp(tmpl.data()) == nullptr) {
            throw std::runtime_error("mkdtemp failed");
        }
        m_path = tmpl;
    }
    // Every filesystem call takes an error_code, so the destructor never throws and ignores what
    // it cannot undo.
    ~TempDir() {
        std::error_code ec;
        // Give back write permission that a test took away, so removal works.
        for (auto it = std::filesystem::recursive_directory_iterator(m_path, ec);
             it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
            // Permission is added to each entry before increment() steps into it, so a folder a
            // test made unreadable can still be listed and emptied.
            std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ec);
        }
        // The iterator never visits the top folder itself, so its permission is restored here.
        std::filesystem::permissions(m_path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(m_path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // The folder with a trailing "/".
    std::string dir() const { return m_path + "/"; }
    std::string file(const std::string& name) const { return dir() + name; }

    // Truncates any earlier content and returns the full path for the test to pass on.
    std::string write(const std::string& name, const std::string& bytes) const {
        std::ofstream out(file(name), std::ios::binary | std::ios::trunc);
        out << bytes;
        return file(name);
    }
    std::string read(const std::string& name) const { return readFile(file(name)); }

    static std::string readFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        // Reads the file as raw bytes; a file that cannot be opened yields an empty string.
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

private:
    std::string m_path;
};
