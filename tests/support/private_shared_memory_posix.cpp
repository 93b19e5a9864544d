// Gives each native test program, together with the processes it starts, named shared memory of its own, so that tests
// can run side by side and leave nothing behind. The linker routes shm_open and shm_unlink here.

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

constexpr char kFolderVariable[] = "VELK_TEST_SHARED_MEMORY";

class PrivateFolder {
public:
    PrivateFolder() {
        if (const char* inherited = std::getenv(kFolderVariable)) {
            path_ = inherited;
            return;
        }
        path_ = std::filesystem::temp_directory_path() / "velk-shared-XXXXXX";
        if (mkdtemp(path_.data()) == nullptr) {
            std::perror("cannot make a folder for shared memory");
            std::abort();
        }
        owned_ = true;
        setenv(kFolderVariable, path_.c_str(), 1);
    }

    ~PrivateFolder() {
        if (owned_) {
            std::error_code ignored;
            std::filesystem::remove_all(path_, ignored);
        }
    }

    std::string file(const char* name) const { return path_ + "/" + name; }

private:
    std::string path_;
    bool owned_ = false;
};

// Made before, and removed after, every other static object of the program.
[[gnu::init_priority(101)]] const PrivateFolder folder;

}  // namespace

extern "C" int __wrap_shm_open(const char* name, int flags, mode_t mode) {
    return open(folder.file(name).c_str(), flags | O_CLOEXEC, mode);
}

extern "C" int __wrap_shm_unlink(const char* name) {
    return unlink(folder.file(name).c_str());
}
