#pragma once
// A fresh folder for a test's table, removed with all it holds at the end;
// on a small file system of its own (a tmpfs of 16 KiB) when asked, to be
// filled to its last byte or made read-only.
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

struct ScratchFolder {
    ScratchFolder()
    {
        char pattern[] = "/tmp/tessaline-table.XXXXXX";
        if (mkdtemp(pattern))
            dir = pattern;
        path = dir + "/scores.kes";
    }
    ~ScratchFolder()
    {
        if (mounted)
            umount2(dir.c_str(), MNT_DETACH);
        std::system(("rm -rf '" + dir + "'").c_str());
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    void put(const std::string& name, const std::string& text, mode_t mode = 0644) const
    {
        const std::string file = dir + "/" + name;
        std::ofstream(file, std::ios::binary) << text;
        chmod(file.c_str(), mode);
    }
    void link(const std::string& target, const std::string& name) const { symlink(target.c_str(), (dir + "/" + name).c_str()); }
    std::string contents() const
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // False where the machine does not let the test mount one.
    bool mountSmall()
    {
        mounted = mount("tessaline-test", dir.c_str(), "tmpfs", 0, SMALL) == 0;
        return mounted;
    }
    bool fill() const
    {
        const int fd = open((dir + "/filler").c_str(), O_WRONLY | O_CREAT, 0644);
        const std::string block(4096, 'f');
        while (write(fd, block.data(), block.size()) > 0) {
        }
        while (write(fd, "f", 1) > 0) {
        }
        return close(fd) == 0;
    }
    bool readOnly() const { return mount("tessaline-test", dir.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, SMALL) == 0; }

    static constexpr const char* SMALL = "size=16k";

    std::string dir, path;
    bool mounted = false;
};
