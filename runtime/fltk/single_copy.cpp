// Two lock files in one private directory:
//   kestro.lock  every copy holds a shared lock on it for its whole life;
//   kestro.gate  held exclusively for the moment a starting copy asks whether
//                anyone else holds kestro.lock and then takes its own share.
// The gate makes "ask, then join" one step, so of twenty copies started
// together exactly one finds nobody else. flock locks end with the process,
// however it ends, so a crashed copy leaves nothing stale behind.
#include "runtime/fltk/single_copy.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kestro::fltk {
namespace {

// A directory or file we may trust: ours, of the expected type, and writable by
// no one else.
bool ours(int fd, mode_t type) {
    struct stat st {};
    if (fstat(fd, &st) != 0) return false;
    return (st.st_mode & S_IFMT) == type && st.st_uid == geteuid() && (st.st_mode & 022) == 0;
}

// Opens a directory without following a symbolic link at its last component;
// -1 unless it is ours and private.
int open_private_dir(const std::string& path) {
    if (path.empty() || path[0] != '/') return -1;
    const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat st {};
    if (!ours(fd, S_IFDIR) || fstat(fd, &st) != 0 || (st.st_mode & 077) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// Our own directory under the temporary folder, made if missing.
int open_temp_dir(const std::string& temp_dir) {
    const std::string base = temp_dir.empty() ? "/tmp" : temp_dir;
    const std::string path = base + "/kestro-" + std::to_string(geteuid());
    mkdir(path.c_str(), 0700);   // fails harmlessly when it exists; checked below either way
    return open_private_dir(path);
}

int open_lock_file(int dir_fd, const char* name) {
    const int fd = openat(dir_fd, name, O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
    if (fd < 0) return -1;
    if (!ours(fd, S_IFREG)) {
        close(fd);
        return -1;
    }
    return fd;
}

int flock_retrying(int fd, int operation) {
    int r;
    do r = flock(fd, operation);
    while (r != 0 && errno == EINTR);
    return r;
}

}  // namespace

SingleCopy::SingleCopy(const std::string& runtime_dir, const std::string& temp_dir) {
    int dir_fd = open_private_dir(runtime_dir);
    if (dir_fd < 0) dir_fd = open_temp_dir(temp_dir);
    if (dir_fd < 0) return;
    take(dir_fd);
    close(dir_fd);
}

SingleCopy::~SingleCopy() {
    if (presence_fd_ >= 0) close(presence_fd_);
}

int open_private_lock_file(const std::string& runtime_dir, const std::string& temp_dir, const std::string& name) {
    int dir_fd = open_private_dir(runtime_dir);
    if (dir_fd < 0) dir_fd = open_temp_dir(temp_dir);
    if (dir_fd < 0) return -1;
    const int fd = open_lock_file(dir_fd, name.c_str());
    close(dir_fd);
    return fd;
}

bool SingleCopy::take(int dir_fd) {
    const int gate = open_lock_file(dir_fd, "kestro.gate");
    if (gate < 0) return false;
    const int presence = open_lock_file(dir_fd, "kestro.lock");
    if (presence < 0 || flock_retrying(gate, LOCK_EX) != 0) {
        if (presence >= 0) close(presence);
        close(gate);
        return false;
    }
    // Behind the gate nobody else can be between asking and joining, so an
    // exclusive lock that fails means a running copy holds its share.
    other_copy_ = flock(presence, LOCK_EX | LOCK_NB) != 0;
    const bool joined = flock_retrying(presence, LOCK_SH) == 0;
    close(gate);   // releases the gate
    if (!joined) {
        close(presence);
        return false;
    }
    presence_fd_ = presence;
    return true;
}

}  // namespace kestro::fltk
