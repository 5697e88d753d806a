// SPDX-License-Identifier: MIT
// kestro on X11, measured: for each screen size, a private Xvfb and one "/s".
// Prints, side by side:
//   - the time from starting kestro to the first frame on the screen;
//   - movement steps per second during the first banner row, from where the
//     banner stands in screen grabs (each step moves it 4 pixels);
//   - the CPU share of one core, kestro's and the X server's, over ten seconds
//     of running after that;
//   - kestro's peak resident memory;
// and then, at 1920 x 1080, kestro beside a bare Xlib client that moves one
// picture the same way (bare_mover.cpp): CPU with the X server's, and sleeps a
// step (blocking waits, counted as voluntary context switches), as ratios to it.
// Figures only; nothing passes or fails. Run: build/<preset>/bench/bench_linux_saver
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e_linux/harness.h"

using namespace kestro::e2e;
using Clock = std::chrono::steady_clock;

namespace {

constexpr double kCpuSeconds = 10;
constexpr int kBannerStripHeight = 200;   // the banner's first row, above the figure's

double since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

// Seconds of CPU the process has used (the scheduler's count, in nanoseconds).
double cpu_seconds(int pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/schedstat");
    double ns = 0;
    in >> ns;
    return ns / 1e9;
}

// A number of /proc/PID/status, such as "VmHWM" (in KiB); -1 when not there.
long status_field(int pid, const std::string& field) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(field + ":", 0) == 0) return std::stol(line.substr(field.size() + 1));
    return -1;
}

long peak_rss_kib(int pid) { return status_field(pid, "VmHWM"); }

// The leftmost column in which the area shows anything but black; -1 if none.
int leftmost_lit(Display* d, int x, int y, int w, int h) {
    XImage* image = XGetImage(d, DefaultRootWindow(d), x, y, unsigned(w), unsigned(h), AllPlanes, ZPixmap);
    if (!image) return -1;
    int left = -1;
    for (int row = 0; row < h; ++row)
        for (int col = 0; col < (left < 0 ? w : left); ++col)
            if (XGetPixel(image, col, row) & 0xffffff) {
                left = col;
                break;
            }
    XDestroyImage(image);
    return left < 0 ? -1 : x + left;
}

struct Figures {
    std::optional<double> first_frame_ms, window_ms, steps_per_second;
    double cpu_kestro = 0, cpu_server = 0;
    long peak_rss_kib = 0;
};

// Steps per second from the banner's left edge, while it moves along its row.
std::optional<double> steps_per_second(Display* d, int width) {
    const int strip_w = std::min(width, 1100);
    std::vector<std::pair<double, int>> changes;   // (time, position) where the position changed
    const auto t0 = Clock::now();
    int last = -2;
    while (since(t0) < 1.2) {
        const int left = leftmost_lit(d, 0, 0, strip_w, kBannerStripHeight);
        if (left != last && left >= 0) changes.emplace_back(since(t0), left);
        last = left;
    }
    if (changes.size() < 3) return std::nullopt;
    const auto& [ta, pa] = changes[1];   // the first change seen from its start
    const auto& [tb, pb] = changes.back();
    if (pb <= pa || tb <= ta) return std::nullopt;
    return (pb - pa) / 4.0 / (tb - ta);
}

Figures measure(int width, int height, bool art) {
    Figures f;
    TempDir dir;
    Xvfb x(width, height);
    Display* d = x.display();
    const auto start = Clock::now();
    Process saver = start_kestro(x, {"/s"}, dir.path());
    while (since(start) < 10) {
        if (!f.window_ms && !x.viewable_windows().empty()) f.window_ms = since(start) * 1000;
        // The first frame: the figure at the centre, or the banner and figure of the first row.
        const bool lit = leftmost_lit(d, width / 2 - 40, height / 2 - 40, 80, 80) >= 0 ||
                         leftmost_lit(d, 0, 0, std::min(width, 1100), 272) >= 0;
        if (f.window_ms && lit) {
            f.first_frame_ms = since(start) * 1000;
            break;
        }
        if (f.window_ms && !art) break;
    }
    if (art) {
        // Wait for the banner's row to be under way, then follow it.
        while (since(start) < 10 && leftmost_lit(d, 0, 0, std::min(width, 1100), kBannerStripHeight) < 0) {}
        f.steps_per_second = steps_per_second(d, width);
    }
    const double k0 = cpu_seconds(saver.pid()), s0 = cpu_seconds(x.server_pid());
    const auto t0 = Clock::now();
    sleep_seconds(kCpuSeconds);
    const double wall = since(t0);
    f.cpu_kestro = (cpu_seconds(saver.pid()) - k0) / wall * 100;
    f.cpu_server = (cpu_seconds(x.server_pid()) - s0) / wall * 100;
    f.peak_rss_kib = peak_rss_kib(saver.pid());
    return f;
}

// One client moving its picture, measured over kCpuSeconds once it is under way.
struct Cost {
    double cpu_with_server = 0;   // % of one core, the client and the X server together
    double sleeps_per_step = 0;
};

Cost cost(Process& client, const Xvfb& x, double steps_per_second) {
    const double c0 = cpu_seconds(client.pid()) + cpu_seconds(x.server_pid());
    const long v0 = status_field(client.pid(), "voluntary_ctxt_switches");
    const auto t0 = Clock::now();
    sleep_seconds(kCpuSeconds);
    const double wall = since(t0);
    Cost c;
    c.cpu_with_server = (cpu_seconds(client.pid()) + cpu_seconds(x.server_pid()) - c0) / wall * 100;
    c.sleeps_per_step = double(status_field(client.pid(), "voluntary_ctxt_switches") - v0) / (wall * steps_per_second);
    return c;
}

// kestro and the reference, one after the other, each on a fresh 1920 x 1080 server.
std::pair<Cost, Cost> against_reference() {
    Cost ours, reference;
    {
        TempDir dir;
        Xvfb x(1920, 1080);
        Process saver = start_kestro(x, {"/s"}, dir.path());
        const auto start = Clock::now();
        while (since(start) < 10 && leftmost_lit(x.display(), 0, 0, 1100, kBannerStripHeight) < 0) {}
        const std::optional<double> rate = steps_per_second(x.display(), 1920);
        ours = cost(saver, x, rate.value_or(100));
    }
    {
        TempDir dir;
        Xvfb x(1920, 1080);
        Process mover({KESTRO_BARE_MOVER}, x.env(dir.path()));
        sleep_seconds(1);
        reference = cost(mover, x, 100);   // it steps on every 10 ms deadline
    }
    return {ours, reference};
}

std::string fixed(std::optional<double> v, int decimals) {
    if (!v) return "n/a";
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, *v);
    return buf;
}

}  // namespace

int main() {
    const bool art = !pictures_are_placeholders();
    const std::vector<std::pair<int, int>> sizes{{640, 480}, {1920, 1080}, {3840, 2160}};
    std::vector<Figures> all;
    for (const auto& [w, h] : sizes) all.push_back(measure(w, h, art));

    std::printf("kestro /s under Xvfb%s\n", art ? "" : " (pictures are black placeholders: nothing to watch move)");
    std::printf("%-44s", "screen");
    for (const auto& [w, h] : sizes) std::printf("%14s", (std::to_string(w) + "x" + std::to_string(h)).c_str());
    const auto row = [&](const char* name, auto value) {
        std::printf("\n%-44s", name);
        for (const Figures& f : all) std::printf("%14s", value(f).c_str());
    };
    row("window shown after start (ms)", [](const Figures& f) { return fixed(f.window_ms, 1); });
    row("first frame after start (ms)", [](const Figures& f) { return fixed(f.first_frame_ms, 1); });
    row("movement steps per second (banner row)", [](const Figures& f) { return fixed(f.steps_per_second, 1); });
    row("CPU share of one core, kestro (%)", [](const Figures& f) { return fixed(f.cpu_kestro, 2); });
    row("CPU share of one core, X server (%)", [](const Figures& f) { return fixed(f.cpu_server, 2); });
    row("peak resident memory, kestro (MiB)", [](const Figures& f) { return fixed(double(f.peak_rss_kib) / 1024.0, 1); });
    std::printf("\n%-44s%14s\n", "CPU share 3840x2160 / 640x480, kestro",
                fixed(all[0].cpu_kestro > 0 ? std::optional(all[2].cpu_kestro / all[0].cpu_kestro) : std::nullopt, 2)
                    .c_str());

    const auto [ours, reference] = against_reference();
    std::printf("\nAt 1920x1080, beside a bare Xlib client moving one picture (bench_bare_mover)\n");
    std::printf("%-44s%14s%14s%14s\n", "", "kestro", "reference", "ratio");
    std::printf("%-44s%14s%14s%14s\n", "CPU share of one core, with the X server (%)",
                fixed(ours.cpu_with_server, 2).c_str(), fixed(reference.cpu_with_server, 2).c_str(),
                fixed(ours.cpu_with_server / reference.cpu_with_server, 2).c_str());
    std::printf("%-44s%14s%14s%14s\n", "sleeps a step", fixed(ours.sleeps_per_step, 2).c_str(),
                fixed(reference.sleeps_per_step, 2).c_str(),
                fixed(ours.sleeps_per_step / reference.sleeps_per_step, 2).c_str());
    return 0;
}
