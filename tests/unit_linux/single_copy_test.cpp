// SPDX-License-Identifier: MIT
// The per-user lock behind "another copy is running". Each SingleCopy is one
// copy's hold on the lock; the copies of a case run in a child process as an
// ordinary user (as root, user 65534: root may write where others may not, so
// it would never meet a folder it cannot write), while the test plants what
// another user or program might have left in the lock's places.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "runtime/posix/locks/single_copy.h"

namespace kestro::posix {
namespace {

namespace fs = std::filesystem;

constexpr uid_t kOrdinaryUser = 65534;

// Under root the copies drop to kOrdinaryUser; otherwise they run as the test's own user, and
// lock_place and the folder names use the same uid.
uid_t copies_uid() { return geteuid() == 0 ? kOrdinaryUser : geteuid(); }
// The name of the lock's per-user folder in the temp and shared places, e.g. "kestro-1000" for uid
// 1000.
std::string kestro_uid() { return "kestro-" + std::to_string(copies_uid()); }

// What two copies, started one after the other and both still running, found.
struct Outcome {
    // Filled from the three low bits of the child's exit status, in this order.
    bool first_held = false, first_saw_other = false, second_saw_other = false;
    std::string errors;   // their standard error
};

// A tree of folders for the three places, owned by the user the copies run as:
//   runtime/  as $XDG_RUNTIME_DIR   temp/  as $TMPDIR   shared/  as /tmp
//   elsewhere/  what planted links point to   cwd/  the copies' working folder
class SingleCopyTest : public ::testing::Test {
public:
    // Each subfolder starts at 0700 so a fresh tree gives no case an obstacle of its own.
    SingleCopyTest() {
        std::string tmpl = (fs::temp_directory_path() / "kestro-lock-XXXXXX").string();
        // mkdtemp writes the random part over "XXXXXX" in place, which is why it gets tmpl's
        // buffer.
        if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
        root_ = tmpl;
        for (const char* sub : {"runtime", "temp", "shared", "elsewhere", "cwd"}) {
            fs::create_directory(root_ / sub);
            fs::permissions(root_ / sub, fs::perms::owner_all);
        }
        // Under root every entry goes to the ordinary user before the child drops to it, so the
        // child owns the tree just as a user owns their own folders.
        if (geteuid() == 0)
            for (const auto& entry : fs::recursive_directory_iterator(root_)) give_away(entry.path(), kOrdinaryUser);
        give_away(root_, copies_uid());
        // Every case starts with all three places set; a case clears or changes them before the
        // copies run.
        places_ = {path("runtime"), path("temp"), path("shared")};
    }
    ~SingleCopyTest() override {
        std::error_code ignored;
        // A case may leave runtime read-only, and remove_all could not delete what is inside it;
        // errors are kept out of the destructor.
        fs::permissions(root_ / "runtime", fs::perms::owner_all, ignored);
        fs::remove_all(root_, ignored);
    }

    std::string path(const std::string& sub) const { return (root_ / sub).string(); }
    static void give_away(const fs::path& p, uid_t uid) {
        // lchown, so a planted link is given away itself and its target is left alone.
        if (lchown(p.c_str(), uid, uid) != 0) throw std::runtime_error("lchown failed");
    }
    // Where the copies took the lock: 0 to 2 for the places in order, -1 for none.
    int lock_place() const {
        // The runtime folder holds the lock file directly; the temp and shared places hold it
        // inside the per-user folder.
        const std::string candidates[] = {path("runtime"), path("temp") + "/" + kestro_uid(),
                                          path("shared") + "/" + kestro_uid()};
        for (int n = 0; n < 3; ++n) {
            struct stat st {};
            // Only a regular file owned by the copies' user counts, so a planted link, fifo or
            // root's file is never taken for the lock.
            if (lstat((candidates[n] + "/kestro.lock").c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
                st.st_uid == copies_uid())
                return n;
        }
        return -1;
    }

    // Two copies in a child process as the ordinary user.
    Outcome run_two_copies() const {
        const std::string errors_path = path("errors");
        // Opened before fork so the child inherits it; close-on-exec only matters on exec, and
        // dup2 gives the child a copy without it.
        const int errors_fd = open(errors_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        const pid_t pid = fork();
        // _exit keeps the child from running the parent's destructors and test teardown; its exit
        // status carries the result bits.
        if (pid == 0) _exit(two_copies(errors_fd));
        close(errors_fd);
        int status = 0;
        waitpid(pid, &status, 0);
        // Statuses 8 and 9 come from two_copies when it could not set the child up; a death by
        // signal also ends the case here.
        if (!WIFEXITED(status) || WEXITSTATUS(status) >= 8) throw std::runtime_error("the copies did not run");
        std::ostringstream errors;
        errors << std::ifstream(errors_path).rdbuf();
        const int bits = WEXITSTATUS(status);
        // E.g. status 5: the first copy held the lock and saw no other, and the second saw the
        // first.
        return {(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0, errors.str()};
    }

    fs::path root_;
    LockPlaces places_;   // the cases change them
    // 022 unless a case makes it tighter; applied in the child only.
    mode_t umask_ = 022;  // the copies'

private:
    int two_copies(int errors_fd) const {
        // stderr goes to the errors file, and the working folder moves to cwd/ so any relative
        // path the copies use lands there and shows up in its emptiness check.
        if (dup2(errors_fd, 2) < 0 || chdir(path("cwd").c_str()) != 0) return 8;
        umask(umask_);
        // The group goes first: once the uid is no longer root, the group could not be changed.
        if (geteuid() == 0 && (setresgid(kOrdinaryUser, kOrdinaryUser, kOrdinaryUser) != 0 ||
                               setresuid(kOrdinaryUser, kOrdinaryUser, kOrdinaryUser) != 0))
            return 9;
        SingleCopy first(places_);
        first.join();
        // Read after join, while the second copy does not exist yet, so a true here can only come
        // from outside the child.
        const bool first_saw_other = first.other_copy();   // asking again changes nothing
        SingleCopy second(places_);
        const bool second_saw_other = second.other_copy();
        return (first.held() ? 1 : 0) | (first_saw_other ? 2 : 0) | (second_saw_other ? 4 : 0);
    }
};

// Runs in the test's own process and user, without a fork.
TEST_F(SingleCopyTest, LaterCopiesSeeAnEarlierOneForItsWholeLife) {
    auto first = std::make_unique<SingleCopy>(places_);
    EXPECT_FALSE(first->other_copy());
    EXPECT_TRUE(first->held());
    SingleCopy second(places_);
    EXPECT_TRUE(second.other_copy());
    EXPECT_TRUE(second.held()) << "a copy that finds another still holds its share";
    // The first copy ends, but the second still holds its share, so a third must still find
    // another copy.
    first.reset();
    SingleCopy third(places_);
    EXPECT_TRUE(third.other_copy()) << "the second copy still runs";
}

TEST_F(SingleCopyTest, NothingIsMadeBeforeTheCopyJoins) {
    { SingleCopy idle(places_); }
    for (const char* sub : {"runtime", "temp", "shared"}) EXPECT_TRUE(fs::is_empty(root_ / sub)) << sub;
}

// Something in a place that keeps the lock from it, and the place the copies
// must take instead.
struct Obstacle {
    const char* name;
    std::function<void(SingleCopyTest&)> plant;
    int place;
    bool needs_root = false;   // to leave something owned by another user
};

// Lets gtest print a failing case by its name instead of the struct's bytes.
void PrintTo(const Obstacle& o, std::ostream* os) { *os << o.name; }

class ObstacleTest : public SingleCopyTest, public ::testing::WithParamInterface<Obstacle> {};

TEST_P(ObstacleTest, CopiesStillSeeEachOtherInTheNextPlace) {
    // Planting a file owned by another user needs root; run as an ordinary user the case is
    // skipped.
    if (GetParam().needs_root && geteuid() != 0) GTEST_SKIP() << "only root can leave files of another user";
    GetParam().plant(*this);
    const Outcome o = run_two_copies();
    EXPECT_TRUE(o.first_held);
    EXPECT_FALSE(o.first_saw_other);
    EXPECT_TRUE(o.second_saw_other) << "two copies at once";
    EXPECT_EQ(lock_place(), GetParam().place);
    if (GetParam().place > 0) {
        struct stat st {};
        const std::string folder = path(GetParam().place == 1 ? "temp" : "shared") + "/" + kestro_uid();
        ASSERT_EQ(lstat(folder.c_str(), &st), 0);
        // Exactly 0700 however the umask is set: in tight_umask, 0277 would leave a plain mkdir at
        // 0500.
        EXPECT_EQ(st.st_mode & 07777, 0700u) << "the lock's folder";
    }
    EXPECT_EQ(o.errors, "");
    // Links point at elsewhere/victim, which does not exist; a file there means the lock code
    // followed one.
    EXPECT_TRUE(fs::is_empty(root_ / "elsewhere")) << "followed a link";
    EXPECT_TRUE(fs::is_empty(root_ / "cwd")) << "used a relative path";
}

void link_to_elsewhere(SingleCopyTest& t, const std::string& at) {
    // The target is never created, so any file under elsewhere was made through this link.
    fs::create_symlink(t.path("elsewhere") + "/victim", t.path(at));
}
// Only /tmp's folder is left, made by the copies' own user with `mode`.
void only_shared_folder_of_ours(SingleCopyTest& t, fs::perms mode) {
    // Only the shared place is left, so the folder made here decides whether it can be used.
    t.places_.runtime_dir.clear();
    t.places_.temp_dir.clear();
    const std::string folder = t.path("shared/" + kestro_uid());
    fs::create_directory(folder);
    SingleCopyTest::give_away(folder, copies_uid());
    fs::permissions(folder, mode);
}
void mkdir_by_root(SingleCopyTest& t, const std::string& at) {
    fs::create_directory(t.path(at));
    fs::permissions(t.path(at), fs::perms::owner_all);
    // Owned by root, so only a root test can plant it.
    SingleCopyTest::give_away(t.path(at), 0);
}

// place is the index lock_place should report after the copies run: 0 runtime, 1 temp, 2 shared.
const Obstacle kObstacles[] = {
        Obstacle{"none", [](SingleCopyTest&) {}, 0},
        Obstacle{"lock_file_is_a_link", [](SingleCopyTest& t) { link_to_elsewhere(t, "runtime/kestro.lock"); }, 1},
        Obstacle{"gate_is_a_link", [](SingleCopyTest& t) { link_to_elsewhere(t, "runtime/kestro.gate"); }, 1},
        Obstacle{"lock_file_is_a_fifo", [](SingleCopyTest& t) { mkfifo(t.path("runtime/kestro.lock").c_str(), 0600); }, 1},
        Obstacle{"gate_is_a_folder", [](SingleCopyTest& t) { fs::create_directory(t.path("runtime/kestro.gate")); }, 1},
        Obstacle{"lock_file_of_another_user",
                 [](SingleCopyTest& t) {
                     // A one-byte file, readable by all and owned by root, sitting where the lock
                     // file would go.
                     std::ofstream(t.path("runtime/kestro.lock")).put('x');
                     fs::permissions(t.path("runtime/kestro.lock"), fs::perms::owner_read | fs::perms::group_read |
                                                                        fs::perms::others_read);
                     SingleCopyTest::give_away(t.path("runtime/kestro.lock"), 0);
                 },
                 1, true},
        Obstacle{"runtime_dir_not_writable",
                 [](SingleCopyTest& t) {
                     fs::permissions(t.path("runtime"), fs::perms::owner_read | fs::perms::owner_exec);
                 },
                 1},
        Obstacle{"runtime_dir_open_to_others",
                 [](SingleCopyTest& t) { fs::permissions(t.path("runtime"), fs::perms::all); }, 1},
        Obstacle{"runtime_dir_of_another_user", [](SingleCopyTest& t) { t.give_away(t.path("runtime"), 0); }, 1, true},
        Obstacle{"runtime_dir_unset", [](SingleCopyTest& t) { t.places_.runtime_dir.clear(); }, 1},
        Obstacle{"runtime_dir_relative", [](SingleCopyTest& t) { t.places_.runtime_dir = "runtime"; }, 1},
        Obstacle{"temp_folder_of_another_user",
                 [](SingleCopyTest& t) {
                     t.places_.runtime_dir.clear();
                     mkdir_by_root(t, "temp/" + kestro_uid());
                 },
                 2, true},
        Obstacle{"temp_folder_is_a_link",
                 [](SingleCopyTest& t) {
                     t.places_.runtime_dir.clear();
                     fs::create_directory_symlink(t.path("elsewhere"), t.path("temp/" + kestro_uid()));
                 },
                 2},
        Obstacle{"temp_dir_unset",
                 [](SingleCopyTest& t) {
                     t.places_.runtime_dir.clear();
                     t.places_.temp_dir.clear();
                 },
                 2},
        Obstacle{"tight_umask",
                 [](SingleCopyTest& t) {
                     t.places_.runtime_dir.clear();
                     t.places_.temp_dir.clear();
                     t.umask_ = 0277;
                 },
                 2},
        Obstacle{"folder_of_ours_read_only",
                 [](SingleCopyTest& t) {
                     only_shared_folder_of_ours(t, fs::perms::owner_read | fs::perms::owner_exec);
                 },
                 2},
        Obstacle{"folder_of_ours_mode_0000", [](SingleCopyTest& t) { only_shared_folder_of_ours(t, fs::perms::none); },
                 2},
        Obstacle{"folder_of_ours_open_to_others",
                 [](SingleCopyTest& t) { only_shared_folder_of_ours(t, fs::perms::all); }, 2},
        Obstacle{"temp_dir_relative",
                 [](SingleCopyTest& t) {
                     t.places_.runtime_dir.clear();
                     t.places_.temp_dir = "temp";
                 },
                 2},
};

// Each case's test name is its Obstacle name.
INSTANTIATE_TEST_SUITE_P(Table, ObstacleTest, ::testing::ValuesIn(kObstacles),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(SingleCopyTest, WithoutAnyPlaceEachCopyRunsAndSaysSoOnce) {
    // With runtime and temp cleared and shared's per-user folder a link, no place can hold the
    // lock.
    places_.runtime_dir.clear();
    places_.temp_dir.clear();
    fs::create_directory_symlink(path("elsewhere"), path("shared/" + kestro_uid()));
    const Outcome o = run_two_copies();
    EXPECT_FALSE(o.first_held);
    EXPECT_FALSE(o.first_saw_other);
    EXPECT_FALSE(o.second_saw_other) << "without a lock nobody is seen, and the saver runs";
    // Each copy reports having no lock in exactly one line, so two lines in all.
    EXPECT_EQ(std::count(o.errors.begin(), o.errors.end(), '\n'), 2) << "one line for each copy:\n" << o.errors;
    EXPECT_TRUE(fs::is_empty(root_ / "elsewhere"));
}

}  // namespace
}  // namespace kestro::posix
