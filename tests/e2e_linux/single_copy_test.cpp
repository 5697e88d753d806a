// The per-user lock behind "another copy is running", in one process: each
// SingleCopy is one copy's hold on the lock.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "runtime/fltk/single_copy.h"
#include "tests/e2e_linux/harness.h"

namespace kestro::fltk {
namespace {

namespace fs = std::filesystem;

TEST(SingleCopy, LaterCopiesSeeAnEarlierOneForItsWholeLife) {
    e2e::TempDir runtime, temp;
    auto first = std::make_unique<SingleCopy>(runtime.path(), temp.path());
    EXPECT_TRUE(first->held());
    EXPECT_FALSE(first->other_copy());
    SingleCopy second(runtime.path(), temp.path());
    EXPECT_TRUE(second.held()) << "a copy that finds another still holds its share";
    EXPECT_TRUE(second.other_copy());
    first.reset();
    EXPECT_TRUE(SingleCopy(runtime.path(), temp.path()).other_copy()) << "the second copy still runs";
}

TEST(SingleCopy, CopiesSeeOnlyThoseWithTheSameLockName) {
    e2e::TempDir runtime, temp;
    const SingleCopy user(runtime.path(), temp.path());
    const SingleCopy window_a(runtime.path(), temp.path(), "kestro-window-a.lock");
    EXPECT_TRUE(window_a.held());
    EXPECT_FALSE(window_a.other_copy()) << "the per-user copy holds another lock";
    EXPECT_FALSE(SingleCopy(runtime.path(), temp.path(), "kestro-window-b.lock").other_copy());
    EXPECT_TRUE(SingleCopy(runtime.path(), temp.path(), "kestro-window-a.lock").other_copy());
    EXPECT_TRUE(SingleCopy(runtime.path(), temp.path()).other_copy()) << "the per-user rule is unchanged";
}

TEST(SingleCopy, AnUntrustedRuntimeDirectoryIsPassedOver) {
    e2e::TempDir runtime, temp;
    chmod(runtime.path().c_str(), 0777);
    const SingleCopy copy(runtime.path(), temp.path());
    EXPECT_TRUE(copy.held());
    EXPECT_FALSE(fs::exists(runtime.path() + "/kestro.lock"));
    EXPECT_TRUE(fs::exists(temp.path() + "/kestro-" + std::to_string(geteuid()) + "/kestro.lock"));
    EXPECT_EQ(fs::status(temp.path() + "/kestro-" + std::to_string(geteuid())).permissions() & fs::perms::all,
              fs::perms::owner_all);
}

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
    const SingleCopy in_temp("", temp.path());
    EXPECT_FALSE(in_temp.held());
    EXPECT_FALSE(fs::exists(elsewhere.path() + "/kestro.lock"));
}

}  // namespace
}  // namespace kestro::fltk
