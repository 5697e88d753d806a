// SPDX-License-Identifier: MIT
// The hack's lock per target window: each WindowLock is one copy's hold on the
// lock of one window of one X server.
#include <gtest/gtest.h>
#include <limits.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "runtime/posix/locks/single_copy.h"
#include "runtime/posix/locks/window_lock.h"

namespace kestro::posix {
namespace {

namespace fs = std::filesystem;

// A private folder (mode 0700, ours) as the lock's first place, removed at the end.
class PrivateDir {
public:
    PrivateDir() {
        std::string tmpl = (fs::temp_directory_path() / "kestro-window-lock-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
        path_ = tmpl;
    }
    ~PrivateDir() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    const std::string& path() const { return path_; }
    LockPlaces places() const { return {path_, "", path_}; }

private:
    std::string path_;
};

TEST(WindowLock, OneCopyPerWindowOfAnXServer) {
    const PrivateDir runtime;
    const auto lock = [&](const char* server, unsigned long window) {
        return std::make_unique<WindowLock>(runtime.places(), server, window);
    };
    auto first = lock(":3", 0x400011);
    EXPECT_TRUE(first->held());
    EXPECT_FALSE(first->other_copy());
    EXPECT_TRUE(lock(":3", 0x400011)->other_copy()) << "a second copy in the same window";
    EXPECT_FALSE(lock(":3", 0x400013)->other_copy()) << "another window";
    EXPECT_FALSE(lock(":4", 0x400011)->other_copy()) << "the same id on another server";
    EXPECT_FALSE(SingleCopy(runtime.places()).other_copy()) << "the per-user lock is another matter";
    first.reset();
    EXPECT_FALSE(lock(":3", 0x400011)->other_copy()) << "the lock ends with its holder";

    // One file per server, however many windows.
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(runtime.path())) files.push_back(entry.path().filename());
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"kestro-windows-:3.lock", "kestro-windows-:4.lock", "kestro.gate",
                                               "kestro.lock"}));
}

// A server's name of any length makes a file name the system takes, and two
// long names that differ make two files.
TEST(WindowLock, FileNameNeverExceedsNameMax) {
    const PrivateDir runtime;
    const std::string host(300, 'h');
    for (const std::string& server : {host + ":1", host + ":2", std::string(240, 'h') + ":4294967295"}) {
        const std::string name = window_lock_file(server);
        EXPECT_LE(name.size(), static_cast<std::size_t>(NAME_MAX)) << server;
        EXPECT_TRUE(WindowLock(runtime.places(), server, 0x400001).held()) << server;
    }
    EXPECT_NE(window_lock_file(host + ":1"), window_lock_file(host + ":2"));
}

TEST(WindowLock, NoSymbolicLinkIsFollowed) {
    const PrivateDir runtime, elsewhere;
    const std::string target = elsewhere.path() + "/victim";
    fs::create_symlink(target, runtime.path() + "/" + window_lock_file(":5"));
    WindowLock lock({runtime.path(), "", runtime.path() + "/none"}, ":5", 0x200001);
    EXPECT_FALSE(lock.held());
    EXPECT_FALSE(lock.other_copy()) << "without a lock the saver still runs";
    EXPECT_FALSE(fs::exists(target));
}

}  // namespace
}  // namespace kestro::posix
