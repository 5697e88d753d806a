// SPDX-License-Identifier: MIT
#include "tests/e2e_linux/harness.h"


#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <X11/extensions/Xfixes.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <utility>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>


// Our own private copy of the decoder (PNG only); the one in kestro_assets reads BMP.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>

// Declared here so base_env can walk the test process's environment.
extern char** environ;

namespace kestro::e2e {

TempDir::TempDir() {
    // mkdtemp replaces the trailing XXXXXX in place, so the template must sit in a writable
    // buffer; on failure nothing is created and the constructor throws.
    std::string tmpl = (std::filesystem::temp_directory_path() / "kestro-e2e-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    path_ = tmpl;
}

TempDir::~TempDir() {
    // Errors are dropped so a destructor never throws, even if the directory is already gone.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

// ---- Process -------------------------------------------------------------------

namespace {

// The pointers borrow from `strings`, so they stay valid only while that vector lives unchanged;
// the trailing null ends the list as posix_spawn expects.
std::vector<char*> c_strings(const std::vector<std::string>& strings) {
    std::vector<char*> out;
    for (const std::string& s : strings) out.push_back(const_cast<char*>(s.c_str()));
    out.push_back(nullptr);
    return out;
}

// Standard input is always /dev/null; standard output goes to /dev/null when `stdout_fd` is
// negative, and standard error to /dev/null or to `stderr_path`, created or truncated with mode
// 0600.
int spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env, int stdout_fd,
          const std::string& stderr_path) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (stdout_fd < 0) posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    if (stderr_path.empty())
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    else
        posix_spawn_file_actions_addopen(&actions, 2, stderr_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Start with no signal blocked and every signal at its default action.
    posix_spawnattr_t attr;
    // Without these attributes the child would inherit the test process's signal mask, and signals
    // ignored here would stay ignored after exec.
    posix_spawnattr_init(&attr);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &all);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = -1;
    auto args = c_strings(argv);
    auto envp = c_strings(env);
    // posix_spawnp searches PATH for a bare name such as "Xvfb" or "xdotool", and reports failure
    // through its return value rather than errno.
    const int err = posix_spawnp(&pid, args[0], &actions, &attr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    if (err != 0) throw std::runtime_error("cannot start " + argv[0]);
    return pid;
}

}  // namespace

Process::Process(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                 const std::string& stderr_path)
    : pid_(spawn(argv, env, -1, stderr_path)) {}

// The moved-from process gets pid -1, so its destructor neither kills nor waits on the child it
// handed over.
Process::Process(Process&& other) noexcept : pid_(std::exchange(other.pid_, -1)), status_(other.status_) {}

Process::~Process() {
    // Only a child not yet reaped is killed, and it is then reaped so it does not linger as a
    // zombie.
    if (pid_ > 0 && running()) {
        ::kill(pid_, SIGKILL);
        wait_for(kEndCap);
    }
}

// True while a wait of no time yields no status.
bool Process::running() { return !wait_for(0).has_value(); }

std::optional<int> Process::wait_for(double seconds) {
    // Once reaped, the status is kept: a second waitpid on the same pid would fail, so later calls
    // return the cached value at once.
    if (status_) return status_;
    eventually(seconds, [&] {
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) status_ = status;
        return status_.has_value();
    });
    return status_;
}

// Once reaped, the process id may be another's.
void Process::signal(int sig) {
    // Once the process has been reaped its id may belong to another process, so no signal is sent.
    if (!status_) ::kill(pid_, sig);
}

// ---- Images ----------------------------------------------------------------------

Box non_black_box(const Image& image, Box area) {
    // The bounds start inverted, so the first non-black pixel sets all four; x1 staying -1 means
    // none was found.
    int x0 = area.x + area.w, y0 = area.y + area.h, x1 = -1, y1 = -1;
    for (int y = area.y; y < area.y + area.h; ++y)
        for (int x = area.x; x < area.x + area.w; ++x) {
            if (image.black(x, y)) continue;
            x0 = std::min(x0, x);
            y0 = std::min(y0, y);
            x1 = std::max(x1, x);
            y1 = std::max(y1, y);
        }
    // An area that is all black gives the empty box.
    if (x1 < 0) return {};
    // For example, non-black pixels only at (3,4) and (5,4) give x0=3, x1=5, y0=y1=4, so the box
    // {3, 4, 3, 1}.
    return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

Box non_black_box(const Image& image) { return non_black_box(image, {0, 0, image.width, image.height}); }

// ---- Xvfb ------------------------------------------------------------------------

std::vector<std::string> Xvfb::base_env() {
    // DISPLAY, XDG_RUNTIME_DIR and TMPDIR are dropped so each child sees only the values a test
    // sets for it, through env() or by hand.
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string s = *e;
        if (s.starts_with("DISPLAY=") || s.starts_with("XDG_RUNTIME_DIR=") || s.starts_with("TMPDIR=")) continue;
        env.push_back(s);
    }
    return env;
}

namespace {

// Reads one byte at a time so nothing after the newline is consumed, polling in 50 ms slices until
// the deadline; end of file, a read error or the deadline all throw.
std::string read_line(int fd, double seconds) {
    std::string line;
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 50) <= 0) continue;
        char c;
        if (read(fd, &c, 1) != 1) break;
        if (c == '\n') return line;
        line += c;
    }
    throw std::runtime_error("Xvfb did not start");
}

// Returning 0 makes Xlib carry on after a protocol error, for example a window destroyed between
// XQueryTree and XGetWindowAttributes.
int ignore_x_errors(Display*, XErrorEvent*) { return 0; }

}  // namespace

// With -displayfd the server chooses a free display number and writes it to the pipe, so servers
// started in parallel do not collide; -noreset keeps it from resetting when its last client
// disconnects.
Xvfb::Xvfb(int width, int height, int depth) : width_(width), height_(height) {
    int fds[2];
    if (pipe(fds) != 0) throw std::runtime_error("pipe failed");
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x" + std::to_string(depth);
    server_.emplace(std::vector<std::string>{"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", screen,
                                             "-nolisten", "tcp", "-noreset"},
                    base_env());
    // With the parent's write end closed, a server that dies before writing its number gives end
    // of file instead of a wait until the deadline.
    close(fds[1]);
    connect(fds[0]);
}

// Xephyr runs as a client of `host`; its size is known only once it answers, so width and height
// are read from the display after connecting.
Xvfb::Xvfb(const Xvfb& host, const std::vector<std::string>& xephyr_args) {
    int fds[2];
    if (pipe(fds) != 0) throw std::runtime_error("pipe failed");
    std::vector<std::string> argv{"Xephyr", "-displayfd", std::to_string(fds[1])};
    argv.insert(argv.end(), xephyr_args.begin(), xephyr_args.end());
    argv.insert(argv.end(), {"-nolisten", "tcp", "-noreset"});
    std::vector<std::string> env = base_env();
    env.push_back("DISPLAY=" + host.name_);
    server_.emplace(argv, env);
    close(fds[1]);
    connect(fds[0]);
    width_ = DisplayWidth(display_, DefaultScreen(display_));
    height_ = DisplayHeight(display_, DefaultScreen(display_));
}

// `server_fd`: where the server writes its display number once it listens.
void Xvfb::connect(int server_fd) {
    // The display name is ":" followed by the number the server wrote.
    const std::string number = read_line(server_fd, kWindowCap);
    close(server_fd);
    name_ = ":" + number;
    XSetErrorHandler(ignore_x_errors);
    display_ = XOpenDisplay(name_.c_str());
    if (!display_) throw std::runtime_error("cannot open " + name_);
    // Selecting SubstructureNotify on the root makes the server report every top-level window
    // created, which drain_events counts; the sync puts the selection in place before any program
    // is started.
    XSelectInput(display_, DefaultRootWindow(display_), SubstructureNotifyMask);
    XSync(display_, False);
}

Window Xvfb::colour_window(Box area, unsigned long rgb) {
    XSetWindowAttributes a{};
    a.background_pixel = rgb;   // a TrueColor visual of depth 24: the pixel is 0xRRGGBB
    const Window w = XCreateWindow(display_, DefaultRootWindow(display_), area.x, area.y, unsigned(area.w),
                                   unsigned(area.h), 0, CopyFromParent, InputOutput, CopyFromParent, CWBackPixel, &a);
    XMapWindow(display_, w);
    // The sync returns only after the server has mapped the window.
    XSync(display_, False);
    return w;
}

Xvfb::~Xvfb() {
    if (display_) XCloseDisplay(display_);
    // Asked to end, the server removes its socket and lock file from /tmp;
    // killed, it would leave them.
    server_->signal(SIGTERM);
    // Waits for the server to finish cleaning up, so the next server can take the same display
    // number.
    server_->wait_for(kEndCap);
}

void Xvfb::kill_server() {
    // Close our own connection first: Xlib would end this test process on the
    // lost connection.
    XCloseDisplay(display_);
    display_ = nullptr;
    server_->signal(SIGKILL);
    server_->wait_for(kEndCap);
    // What a server that crashed leaves behind.
    const std::string number = name_.substr(1);
    std::error_code ignored;
    std::filesystem::remove("/tmp/.X11-unix/X" + number, ignored);
    std::filesystem::remove("/tmp/.X" + number + "-lock", ignored);
}

// Uses a connection of its own so the structure events selected here do not reach display_; a
// MapNotify counts only after the UnmapNotify, so an earlier mapping is not mistaken for the
// window coming back.
bool Xvfb::hidden_and_back(Window window, void (*hide)(Display*, Window), double seconds) {
    Display* d = XOpenDisplay(name_.c_str());
    if (!d) return false;
    XSelectInput(d, window, StructureNotifyMask);
    hide(d, window);
    XFlush(d);
    bool unmapped = false, mapped = false;
    eventually(seconds, [&] {
        while (XPending(d)) {
            XEvent e;
            XNextEvent(d, &e);
            if (e.type == UnmapNotify && e.xunmap.window == window) unmapped = true;
            if (e.type == MapNotify && e.xmap.window == window && unmapped) mapped = true;
        }
        return mapped;
    });
    XCloseDisplay(d);
    return mapped;
}

bool Xvfb::answered_drag_position(Window window, double seconds) {
    Display* d = XOpenDisplay(name_.c_str());
    if (!d) return false;
    // A 1x1 input-only window on the probe's connection names the drag source, so any XdndStatus
    // reply is addressed to it and read on `d`.
    const Window source = XCreateWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, InputOnly, CopyFromParent, 0, nullptr);
    const auto send = [&](const char* type, long l2, long l4) {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = window;
        e.xclient.message_type = XInternAtom(d, type, False);
        e.xclient.format = 32;
        e.xclient.data.l[0] = long(source);
        e.xclient.data.l[2] = l2;
        e.xclient.data.l[3] = CurrentTime;
        e.xclient.data.l[4] = l4;
        XSendEvent(d, window, False, NoEventMask, &e);
    };
    // The drag hangs over the window's corner and then leaves it again.
    send("XdndPosition", 0, long(XInternAtom(d, "XdndActionCopy", False)));
    XFlush(d);
    const Atom status = XInternAtom(d, "XdndStatus", False);
    bool answered = false;
    eventually(seconds, [&] {
        while (XPending(d)) {
            XEvent e;
            XNextEvent(d, &e);
            if (e.type == ClientMessage && e.xclient.message_type == status) answered = true;
        }
        return answered;
    });
    // Ends the drag so the target is not left waiting for a drop; closing the connection then
    // destroys the source window.
    send("XdndLeave", 0, 0);
    XCloseDisplay(d);
    return answered;
}

void Xvfb::drain_events() {
    while (XPending(display_)) {
        XEvent e;
        XNextEvent(display_, &e);
        // Only CreateNotify is counted; the other structure events from the root are read and
        // discarded.
        if (e.type == CreateNotify) ++created_;
    }
}

int Xvfb::windows_created() {
    // The sync makes the server deliver every event caused so far before the count is read.
    XSync(display_, False);
    drain_events();
    return created_;
}

std::vector<WindowInfo> Xvfb::viewable_windows() {
    std::vector<WindowInfo> out;
    Window root = 0, parent = 0, *children = nullptr;
    unsigned n = 0;
    // Only direct children of the root are listed, in the server's stacking order from bottom to
    // top.
    if (!XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &n)) return out;
    for (unsigned i = 0; i < n; ++i) {
        XWindowAttributes a{};
        if (!XGetWindowAttributes(display_, children[i], &a) || a.map_state != IsViewable) continue;
        out.push_back({children[i], {a.x, a.y, a.width, a.height}, a.override_redirect != 0});
    }
    if (children) XFree(children);
    return out;
}

bool Xvfb::wait_for_windows(std::size_t count, double seconds) {
    // Succeeds only on exactly `count` viewable windows, not at least that many.
    return eventually(seconds, [&] { return viewable_windows().size() == count; });
}

Window Xvfb::input_focus() {
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(display_, &focus, &revert);
    return focus;
}

int Xvfb::pointer_alpha_max() {
    XFixesCursorImage* image = XFixesGetCursorImage(display_);
    if (!image) return -1;
    int alpha = 0;
    // Each cursor pixel holds ARGB with alpha in bits 24 to 31; a result of 0 means a fully
    // transparent pointer, and -1 means no cursor image was returned.
    for (int i = 0; i < image->width * image->height; ++i) alpha = std::max(alpha, int(image->pixels[i] >> 24 & 0xff));
    XFree(image);
    return alpha;
}

std::vector<std::string> Xvfb::env(const std::string& runtime_dir) const {
    std::vector<std::string> env = base_env();
    env.push_back("DISPLAY=" + name_);
    env.push_back("XDG_RUNTIME_DIR=" + runtime_dir);
    // Both directories point at the test's own directory, so files the program makes land where
    // tests can check that it stays empty.
    env.push_back("TMPDIR=" + runtime_dir);
    return env;
}

int Xvfb::run(const std::vector<std::string>& argv) {
    // Tools get a runtime directory that does not exist; the result is the exit code, or -1 if the
    // tool was killed by a signal or was still running at kEndCap, in which case the destructor
    // kills it.
    Process tool(argv, env("/nonexistent"));
    const auto status = tool.wait_for(kEndCap);
    return status && WIFEXITED(*status) ? WEXITSTATUS(*status) : -1;
}

Image Xvfb::screenshot(const std::string& png_path) {
    if (run({"import", "-window", "root", png_path}) != 0) throw std::runtime_error("import failed");
    Image image;
    int channels = 0;
    // Asking stb for 4 channels gives RGBA for any PNG, so the buffer always holds width times
    // height times 4 bytes.
    unsigned char* data = stbi_load(png_path.c_str(), &image.width, &image.height, &channels, 4);
    if (!data) throw std::runtime_error("cannot read " + png_path);
    image.rgba.assign(data, data + std::size_t(image.width * image.height) * 4);
    stbi_image_free(data);
    return image;
}

Image Xvfb::capture() {
    const Window root = DefaultRootWindow(display_);
    // Reads the root window straight from the server, without an external tool or a file.
    XImage* x = XGetImage(display_, root, 0, 0, unsigned(width_), unsigned(height_), AllPlanes, ZPixmap);
    if (!x) throw std::runtime_error("XGetImage failed");
    Image image;
    image.width = width_;
    image.height = height_;
    image.rgba.resize(std::size_t(width_) * std::size_t(height_) * 4);
    // A TrueColor visual of depth 24: each pixel is 0xRRGGBB in its masks.
    for (int y = 0; y < height_; ++y)
        for (int x_at = 0; x_at < width_; ++x_at) {
            const unsigned long p = XGetPixel(x, x_at, y);
            std::uint8_t* out = &image.rgba[(std::size_t(y) * std::size_t(width_) + std::size_t(x_at)) * 4];
            out[0] = std::uint8_t(p >> 16);
            out[1] = std::uint8_t(p >> 8);
            out[2] = std::uint8_t(p);
            out[3] = 255;
        }
    XDestroyImage(x);
    return image;
}

// ---- kestro --------------------------------------------------------------------

// The kestro this build made, unless $KESTRO_BIN names another (an installed one).
std::string kestro_path() {
    const char* other = std::getenv("KESTRO_BIN");
    // An empty KESTRO_BIN counts as unset; KESTRO_BIN the macro is the path given by the build.
    return other && *other ? other : KESTRO_BIN;
}

Process start_kestro(const Xvfb& x, const std::vector<std::string>& args, const std::string& runtime_dir,
                     const std::string& stderr_path) {
    std::vector<std::string> argv{kestro_path()};
    argv.insert(argv.end(), args.begin(), args.end());
    return Process(argv, x.env(runtime_dir), stderr_path);
}

std::vector<std::string> libraries_mapped(int pid, const std::vector<std::string>& names) {
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    std::vector<std::string> found;
    for (std::string line; std::getline(maps, line);) {
        // The mapped file's path is the last field of a maps line, so the filename after it is
        // compared; "libX11" matches "libX11.so.6".
        const std::string file = std::filesystem::path(line.substr(line.find_last_of(' ') + 1)).filename();
        for (const std::string& name : names)
            if (file.starts_with(name + ".so") && std::find(found.begin(), found.end(), name) == found.end())
                found.push_back(name);
    }
    std::sort(found.begin(), found.end());
    return found;
}

std::vector<std::string> file_lines(const std::string& path) {
    // A missing file gives no lines; getline strips each newline.
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

}  // namespace kestro::e2e
