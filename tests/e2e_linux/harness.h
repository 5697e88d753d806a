// SPDX-License-Identifier: MIT
// What the end-to-end tests of kestro on X11 stand on: a private Xvfb per test
// (on a free display number that Xvfb picks itself), kestro and the X tools
// started as processes with exact argument bytes, screenshots taken with
// ImageMagick's import, and what the X server knows about windows, focus and
// the pointer, read back through Xlib.
#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kestro::e2e {

// Caps on waits, in seconds, from tests/scenarios.tsv: a wait ends at its
// event; these only bound one that never comes, well above the slowest loaded
// run. For a window (or a server) to show, for a look at the screen to show a
// state, for a program to end.
extern const double kWindowCap, kLookCap, kEndCap;

// A private directory (mode 0700), removed with everything in it at the end.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// A child process; killed and reaped at the end if still running. Its
// standard error goes to `stderr_path` when one is given, else nowhere.
class Process {
public:
    Process(const std::vector<std::string>& argv, const std::vector<std::string>& env,
            const std::string& stderr_path = {});
    ~Process();
    Process(Process&& other) noexcept;
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    int pid() const { return pid_; }
    bool running();
    // The wait status once the process has ended, waiting at most `seconds`.
    std::optional<int> wait_for(double seconds);
    void signal(int sig);

private:
    int pid_ = -1;
    std::optional<int> status_;
};

struct Image {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
    const std::uint8_t* at(int x, int y) const { return &rgba[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4]; }
    bool black(int x, int y) const { const auto* p = at(x, y); return p[0] == 0 && p[1] == 0 && p[2] == 0; }
};

struct Box {
    int x = 0, y = 0, w = 0, h = 0;
    bool empty() const { return w <= 0 || h <= 0; }
    friend bool operator==(const Box&, const Box&) = default;
};
// The smallest box holding every pixel that is not black, within `area`.
Box non_black_box(const Image& image, Box area);
Box non_black_box(const Image& image);
// How many pixels of `area` satisfy `pred(r, g, b)`.
template <typename Pred>
int count_pixels(const Image& image, Box area, Pred pred) {
    int n = 0;
    for (int y = area.y; y < area.y + area.h; ++y)
        for (int x = area.x; x < area.x + area.w; ++x) {
            const auto* p = image.at(x, y);
            if (pred(p[0], p[1], p[2])) ++n;
        }
    return n;
}

struct WindowInfo {
    Window id = 0;
    Box outer;   // on the root window
    bool override_redirect = false;
};

// A private X server: an Xvfb of its own, or an Xephyr nested in one.
class Xvfb {
public:
    // `depth`: of the screen's visual, in bits.
    Xvfb(int width, int height, int depth = 24);
    // An Xephyr shown on `host`, started with these arguments (its screens,
    // +xinerama, -resizeable and the like).
    Xvfb(const Xvfb& host, const std::vector<std::string>& xephyr_args);
    ~Xvfb();
    Xvfb(const Xvfb&) = delete;
    Xvfb& operator=(const Xvfb&) = delete;

    const std::string& display_name() const { return name_; }
    int server_pid() const { return server_->pid(); }
    Display* display() const { return display_; }
    int width() const { return width_; }
    int height() const { return height_; }
    // Kills the server (as a crash would).
    void kill_server();

    // The top-level windows that are mapped now.
    std::vector<WindowInfo> viewable_windows();
    // Waits up to `seconds` until exactly `count` top-level windows are mapped.
    bool wait_for_windows(std::size_t count, double seconds);
    // How many windows were created on the server since it started.
    int windows_created();
    Window input_focus();
    // The largest alpha of the pointer image the server shows now.
    int pointer_alpha_max();
    // Runs an X tool (xdotool and the like) on this display; its exit status.
    int run(const std::vector<std::string>& argv);
    // A screenshot of the whole screen by `import`, kept as `png_path` and decoded.
    Image screenshot(const std::string& png_path);
    // The whole screen as the server has it, read straight off the test's own
    // connection: what `import` shows, without a file, for many looks at a large screen.
    Image capture();
    // Hides `window` by `hide` (unmapping it, say) from a connection of the
    // test's own, which also watches it; true once it was hidden and then
    // mapped again, within `seconds`. A saver maps its window again after
    // handling every event that came before, so this is a round trip through
    // the saver's event handling.
    bool hidden_and_back(Window window, void (*hide)(Display*, Window), double seconds = kLookCap);
    // A round trip through the event handling of the program that owns
    // `window` (any FLTK window takes drops): a drag position sent to it is
    // answered only after every event that came before. True once answered.
    bool answered_drag_position(Window window, double seconds = kLookCap);
    // Maps a plain window of this colour (0xRRGGBB) over `area`, as a desktop
    // under the windows mapped after it.
    Window colour_window(Box area, unsigned long rgb);

    // Environment for a process on this display with its own runtime directory.
    std::vector<std::string> env(const std::string& runtime_dir) const;
    // The test's environment without a display, a runtime directory or TMPDIR.
    static std::vector<std::string> base_env();

private:
    void connect(int server_fd);
    void drain_events();

    int width_ = 0, height_ = 0;
    std::optional<Process> server_;
    std::string name_;
    Display* display_ = nullptr;
    int created_ = 0;
};

// kestro, as built.
std::string kestro_path();
// kestro on `x` with these arguments, its lock kept in `runtime_dir`, its
// standard error in `stderr_path` if given.
Process start_kestro(const Xvfb& x, const std::vector<std::string>& args, const std::string& runtime_dir,
                     const std::string& stderr_path = {});
// Which of the shared objects `names` (a file name's start, before ".so")
// the process maps now, sorted.
std::vector<std::string> libraries_mapped(int pid, const std::vector<std::string>& names);
// The lines of a file, without their newlines.
std::vector<std::string> file_lines(const std::string& path);

// Runs `probe` every 20 ms until it returns true or `seconds` have passed.
template <typename Probe>
bool eventually(double seconds, Probe probe);

}  // namespace kestro::e2e

#include "tests/e2e_linux/harness_inl.h"
