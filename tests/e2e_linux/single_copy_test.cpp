// The per-user lock behind "another copy is running", and the hack's lock per
// target window, in one process: each SingleCopy or WindowLock is one copy's
// hold on its lock.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "runtime/fltk/single_copy.h"
#include "runtime/fltk/window_lock.h"
#include "tests/e2e_linux/harness.h"

namespace kestro::fltk {
namespace {

namespace fs = std::filesystem;

// The lock is shared rather than exclusive: each copy holds its share, and a copy sees another as
// long as some other holder remains, not only the first one.
TEST(SingleCopy, LaterCopiesSeeAnEarlierOneForItsWholeLife) {
    e2e::TempDir runtime, temp;
    auto first = std::make_unique<SingleCopy>(runtime.path(), temp.path());
    EXPECT_TRUE(first->held());
    EXPECT_FALSE(first->other_copy());
    SingleCopy second(runtime.path(), temp.path());
    EXPECT_TRUE(second.held()) << "a copy that finds another still holds its share";
    EXPECT_TRUE(second.other_copy());
    // Destroying the first copy gives up its hold; the second copy's hold alone keeps a third copy
    // seeing another.
    first.reset();
    EXPECT_TRUE(SingleCopy(runtime.path(), temp.path()).other_copy()) << "the second copy still runs";
}

// A runtime directory anyone can write to (0777) is not used: the lock goes into a per-user
// directory named kestro-<euid> under the temporary directory instead.
TEST(SingleCopy, AnUntrustedRuntimeDirectoryIsPassedOver) {
    e2e::TempDir runtime, temp;
    chmod(runtime.path().c_str(), 0777);
    const SingleCopy copy(runtime.path(), temp.path());
    EXPECT_TRUE(copy.held());
    EXPECT_FALSE(fs::exists(runtime.path() + "/kestro.lock"));
    EXPECT_TRUE(fs::exists(temp.path() + "/kestro-" + std::to_string(geteuid()) + "/kestro.lock"));
    // Masking with perms::all drops the set-id and sticky bits, so this checks that the private
    // directory is exactly 0700.
    EXPECT_EQ(fs::status(temp.path() + "/kestro-" + std::to_string(geteuid())).permissions() & fs::perms::all,
              fs::perms::owner_all);
}

// A symbolic link at the lock's path leaves the copy without a lock, yet it does not report
// another copy, and the link's target is never created.
TEST(SingleCopy, NoSymbolicLinkIsFollowed) {
    e2e::TempDir runtime, temp, elsewhere;
    const std::string target = elsewhere.path() + "/victim";
    fs::create_symlink(target, runtime.path() + "/kestro.lock");
    const SingleCopy in_runtime(runtime.path(), temp.path());
    EXPECT_FALSE(in_runtime.held());
    EXPECT_FALSE(in_runtime.other_copy()) << "without a lock the saver still runs";
    EXPECT_FALSE(fs::exists(target));

    // Without a runtime directory: the private directory under the temporary one is a link.
    fs::create_directory_symlink(elsewhere.path(), temp.path() + "/kestro-" + std::to_string(geteuid()));
    // An empty runtime path sends the copy straight to the temporary directory, where the private
    // directory itself is the link.
    const SingleCopy in_temp("", temp.path());
    EXPECT_FALSE(in_temp.held());
    EXPECT_FALSE(fs::exists(elsewhere.path() + "/kestro.lock"));
}

// A window lock is keyed by the X server and the window id: the screen number and the "unix" host
// name are ignored, so ":3.0", ":3.1", "unix:3" and ":3" all name server 3.
TEST(WindowLock, OneCopyPerWindowOfAnXServer) {
    e2e::TempDir runtime, temp;
    const auto lock = [&](const char* display, unsigned long window) {
        return std::make_unique<WindowLock>(runtime.path(), temp.path(), display, window);
    };
    auto first = lock(":3.0", 0x400011);
    EXPECT_TRUE(first->held());
    EXPECT_FALSE(first->other_copy());
    EXPECT_TRUE(lock(":3.1", 0x400011)->other_copy()) << "another screen's name for the same server";
    EXPECT_TRUE(lock("unix:3", 0x400011)->other_copy()) << "another name for the same server";
    EXPECT_FALSE(lock(":3.0", 0x400013)->other_copy()) << "another window";
    EXPECT_FALSE(lock(":4.0", 0x400011)->other_copy()) << "the same id on another server";
    EXPECT_FALSE(SingleCopy(runtime.path(), temp.path()).other_copy()) << "the per-user lock is another matter";
    first.reset();
    EXPECT_FALSE(lock(":3", 0x400011)->other_copy()) << "the lock ends with its holder";

    // One file per server, however many windows.
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(runtime.path())) files.push_back(entry.path().filename());
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"kestro-windows-:3.lock", "kestro-windows-:4.lock", "kestro.gate",
                                               "kestro.lock"}));
}

TEST(WindowLock, NoSymbolicLinkIsFollowed) {
    e2e::TempDir runtime, temp, elsewhere;
    const std::string target = elsewhere.path() + "/victim";
    // The link is put where the lock file for display ":5" would go.
    fs::create_symlink(target, runtime.path() + "/" + window_lock_file(":5"));
    const WindowLock lock(runtime.path(), temp.path(), ":5", 0x200001);
    EXPECT_FALSE(lock.held());
    EXPECT_FALSE(lock.other_copy()) << "without a lock the saver still runs";
    EXPECT_FALSE(fs::exists(target));
}

}  // namespace
}  // namespace kestro::fltk
