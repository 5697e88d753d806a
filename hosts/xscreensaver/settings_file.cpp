// SPDX-License-Identifier: MIT
#include "hosts/xscreensaver/settings_file.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace kestro::hosts {
namespace {

constexpr int kMaxLinks = 40;

std::string system_error(const std::string& doing) { return doing + ": " + std::strerror(errno); }

std::string folder_of(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Follows links to the file itself, which need not exist yet.
bool follow_links(std::string& path, std::string& error) {
    for (int i = 0; i < kMaxLinks; ++i) {
        struct stat st {};
        if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
        std::vector<char> target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 4096) + 1);
        const ssize_t n = readlink(path.c_str(), target.data(), target.size());
        if (n < 0 || static_cast<std::size_t>(n) >= target.size()) {
            error = system_error("cannot read the link " + path);
            return false;
        }
        const std::string to(target.data(), static_cast<std::size_t>(n));
        path = to.starts_with('/') ? to : folder_of(path) + "/" + to;
    }
    error = path + ": too many links";
    return false;
}

std::string kind_of(mode_t mode) {
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    return "something else";
}

std::string not_plain(const std::string& path, mode_t mode) {
    return path + " is " + kind_of(mode) + ", not a plain file";
}

std::string octal(mode_t mode) {
    char out[8];
    std::snprintf(out, sizeof out, "%04o", static_cast<unsigned>(mode & 07777));
    return out;
}

std::string user_name(uid_t uid) {
    const passwd* user = getpwuid(uid);
    return user ? user->pw_name : std::to_string(uid);
}

std::string group_name(gid_t gid) {
    const group* found = getgrgid(gid);
    return found ? found->gr_name : std::to_string(gid);
}

// Why the file must not be replaced, if so. Its owner's wishes are kept: a
// file without write permission is not edited behind their back, and a file
// with further names (hard links) is not parted from them, as a new file put
// in its place would be. Keeping the links would mean writing into the file
// itself, and a full disk or a crash in the middle would then leave it cut off.
std::string not_replaceable(const std::string& path, const struct stat& st) {
    if ((st.st_mode & 0222) == 0) return "it is read-only (mode " + octal(st.st_mode) + "): make it writable to change it";
    if (access(path.c_str(), W_OK) != 0)
        return "you may not write to it (owner " + user_name(st.st_uid) + ", mode " + octal(st.st_mode) + ")";
    if (st.st_nlink > 1)
        return "it has " + std::to_string(st.st_nlink) +
               " hard links, and a new file in its place would leave the other names with the old text: "
               "make them symbolic links to change it";
    return {};
}

bool write_all(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t n = write(fd, text.data(), text.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        text.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// The new file's owner, group and mode: the old file's, or what the umask gives.
bool take_over_identity(int fd, const SettingsFile& file, std::string& error) {
    mode_t mode = 0;
    if (file.exists) {
        struct stat old {}, made {};
        if (stat(file.path.c_str(), &old) != 0 || fstat(fd, &made) != 0) {
            error = system_error("cannot look at " + file.path);
            return false;
        }
        if (old.st_uid != made.st_uid && fchown(fd, old.st_uid, static_cast<gid_t>(-1)) != 0) {
            error = system_error("cannot give the new file the owner of " + file.path + ", " + user_name(old.st_uid));
            return false;
        }
        if (old.st_gid != made.st_gid && fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0) {
            error = system_error("cannot give the new file the group of " + file.path + ", " + group_name(old.st_gid));
            return false;
        }
        mode = old.st_mode & 07777;
    } else {
        const mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }
    if (fchmod(fd, mode) != 0) {
        error = system_error("cannot give the new file its mode");
        return false;
    }
    return true;
}

}  // namespace

SettingsFile read_settings(const std::string& path) {
    SettingsFile file;
    file.path = path;
    if (!follow_links(file.path, file.error)) return file;
    // Looked at before it is opened: opening a FIFO without a writer waits
    // for one, and opening a device may do something.
    struct stat st {};
    if (stat(file.path.c_str(), &st) != 0) {
        if (errno != ENOENT) file.error = system_error("cannot read " + file.path);
        return file;
    }
    if (!S_ISREG(st.st_mode)) {
        file.error = not_plain(file.path, st.st_mode);
        return file;
    }
    // Whatever took its place meanwhile, the open does not wait, and is checked again.
    const int fd = open(file.path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        file.error = system_error("cannot read " + file.path);
        return file;
    }
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        file.error = not_plain(file.path, st.st_mode);
        close(fd);
        return file;
    }
    file.exists = true;
    char buffer[65536];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) file.error = system_error("cannot read " + file.path);
        if (n <= 0) break;
        file.text.append(buffer, static_cast<std::size_t>(n));
    }
    close(fd);
    return file;
}

std::string replace_settings(const SettingsFile& file, std::string_view text) {
    if (file.exists) {
        struct stat st {};
        if (stat(file.path.c_str(), &st) != 0) return system_error("cannot look at " + file.path);
        if (auto why = not_replaceable(file.path, st); !why.empty()) return why;
    }
    std::string beside = file.path + ".kestro-XXXXXX";
    const int fd = mkostemp(beside.data(), O_CLOEXEC);
    if (fd < 0) return system_error("cannot write a new file beside " + file.path);
    std::string error;
    if (!write_all(fd, text)) error = system_error("cannot write " + beside);
    if (error.empty()) take_over_identity(fd, file, error);
    if (error.empty() && fsync(fd) != 0) error = system_error("cannot write " + beside);
    if (close(fd) != 0 && error.empty()) error = system_error("cannot write " + beside);
    if (error.empty() && rename(beside.c_str(), file.path.c_str()) != 0)
        error = system_error("cannot rename the new file over " + file.path);
    if (!error.empty()) unlink(beside.c_str());
    return error;
}

}  // namespace kestro::hosts
