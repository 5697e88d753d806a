#include "runtime/win32/win32_platform.h"

#include <algorithm>

#include "runtime/win32/text.h"
#include "runtime/win32/win32_window.h"

namespace kestro::win32 {
namespace {

// Any copy of the program holds this for its life, whatever its command line.
constexpr wchar_t kRunningMutex[] = L"Kestro screen saver is running";

}  // namespace

Win32Platform::Win32Platform(HINSTANCE instance) : instance_(instance) {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    frequency_ = f.QuadPart;
    // Never closed: the handle goes with the process.
    CreateMutexW(nullptr, FALSE, kRunningMutex);
    other_copy_ = GetLastError() == ERROR_ALREADY_EXISTS;
}

std::int64_t Win32Platform::counts() const {
    LARGE_INTEGER c;
    QueryPerformanceCounter(&c);
    return c.QuadPart;
}

double Win32Platform::clock() const { return double(counts()) / double(frequency_); }

std::string Win32Platform::command_line() const { return utf8(arguments_text(GetCommandLineW())); }

rt::ScreenSize Win32Platform::screen_size() const {
    return {rt::Twips(GetSystemMetrics(SM_CXSCREEN) * rt::kTwipsPerPixel),
            rt::Twips(GetSystemMetrics(SM_CYSCREEN) * rt::kTwipsPerPixel)};
}

std::unique_ptr<rt::Window> Win32Platform::load_window(const rt::WindowLayout& layout, rt::EventSink& sink) {
    auto window = std::make_unique<Win32Window>(*this, layout, sink);
    windows_.push_back(window.get());
    return window;
}

void Win32Platform::forget(Win32Window* window) { std::erase(windows_, window); }

void Win32Platform::show_window(rt::Window& window, rt::ShowStyle style) {
    auto& w = static_cast<Win32Window&>(window);
    w.show(style == rt::ShowStyle::modal);
    if (style == rt::ShowStyle::modal) loop(&w);
}

void Win32Platform::end_program(rt::EndCause) {
    timer_.release();
    ExitProcess(0);
}

void Win32Platform::run_after_main() {
    loop(nullptr);
    end_program(rt::EndCause::no_window);
}

bool Win32Platform::any_open() const {
    return std::any_of(windows_.begin(), windows_.end(), [](const Win32Window* w) { return w->open(); });
}

void Win32Platform::dispatch() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        const bool to_dialog = std::any_of(windows_.begin(), windows_.end(), [&](Win32Window* w) {
            return w->open() && w->dialog() && IsDialogMessageW(w->hwnd(), &msg);
        });
        if (to_dialog) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    const std::int64_t now = counts();
    // By index: a handler may load a window, which adds to the list.
    for (std::size_t i = 0; i < windows_.size(); ++i)
        if (windows_[i]->open()) windows_[i]->run_due_ticks(now);
    for (std::size_t i = 0; i < windows_.size(); ++i) windows_[i]->repaint_changes();
}

bool Win32Platform::resume_scripts() {
    bool ran = false;
    for (std::size_t i = 0; i < windows_.size(); ++i)
        if (windows_[i]->open()) ran = windows_[i]->sink().resume_script(clock()) || ran;
    return ran;
}

std::optional<double> Win32Platform::next_deadline() const {
    std::optional<double> next;
    auto earliest = [&](double t) { next = next ? std::min(*next, t) : t; };
    for (const Win32Window* w : windows_) {
        if (!w->open()) continue;
        if (const auto tick = w->next_tick()) earliest(double(*tick) / double(frequency_));
        if (const auto wake = w->sink().script_wake_time()) earliest(*wake);
    }
    return next;
}

void Win32Platform::loop(const Win32Window* modal) {
    for (;;) {
        dispatch();
        if (modal ? !modal->open() : !any_open()) return;
        if (resume_scripts()) {
            // The wait that just began runs from now, while the step is drawn.
            if (const auto deadline = next_deadline()) timer_.arm(*deadline, clock());
            continue;   // a wait pumps at once after noting the clock
        }
        timer_.wait_until(next_deadline(), clock());
    }
}

}  // namespace kestro::win32
