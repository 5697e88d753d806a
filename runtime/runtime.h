// SPDX-License-Identifier: MIT
// The contract the program logic runs on.
//
// The logic (startup/, saver/, config/) sees this header, the runner of its
// paced script (script.h), and the standard library only. Each binding under runtime/ implements every pure
// virtual below; which binding a product uses is decided by what the build
// links, never at run time. Positions and sizes are twips (1/1440 inch, 15 to
// a pixel) held as float, x to the right, y downwards.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kestro::rt {

using Twips = float;
inline constexpr int kTwipsPerPixel = 15;

// A slip in the program itself, such as a layout element or an embedded picture
// that is not there. Thrown where the build has exceptions; a build without them
// (the web module) reports it on standard error and aborts, and its host shows
// the fault.
[[noreturn]] inline void program_fault(const std::string& what) {
#if __cpp_exceptions
    throw std::logic_error(what);
#else
    std::fprintf(stderr, "%s\n", what.c_str());
    std::abort();
#endif
}

struct Color {
    std::uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(const Color&, const Color&) = default;
};

// How much of what lies beneath a picture its pixels hide: all of it (every
// pixel opaque), some, or nothing at all (no pixel shows, as in the blank
// pointer image).
enum class Coverage { none, partial, full };

// A decoded picture. Bindings derive from it to keep their native form next to
// the pixels. Pictures are compared by identity: two sprites show "the same
// picture" only when they hold the same object.
class Picture {
public:
    Picture(int width_px, int height_px, std::string origin, Coverage coverage = Coverage::partial)
        : width_px_(width_px), height_px_(height_px), origin_(std::move(origin)), coverage_(coverage) {}
    virtual ~Picture() = default;
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    int width_px() const { return width_px_; }
    int height_px() const { return height_px_; }
    // The layout element the picture was loaded for, as "Name" or "Name(i)".
    const std::string& origin() const { return origin_; }
    // Known from the pixels when the picture was decoded. Drawing copies an
    // opaque picture, blends a partial one, and skips a blank one.
    bool opaque() const { return coverage_ == Coverage::full; }
    bool blank() const { return coverage_ == Coverage::none; }

private:
    int width_px_, height_px_;
    std::string origin_;
    Coverage coverage_;
};
using PictureRef = std::shared_ptr<const Picture>;

// An image element. It shows its picture unstretched, so giving it a picture
// gives it the picture's size. Bindings read sprites when they draw.
class Sprite {
public:
    Twips left() const { return left_; }
    Twips top() const { return top_; }
    Twips width() const { return width_; }
    Twips height() const { return height_; }
    bool visible() const { return visible_; }
    const PictureRef& picture() const { return picture_; }

    void set_left(Twips v) { left_ = v; }
    void set_top(Twips v) { top_ = v; }
    void set_visible(bool v) { visible_ = v; }
    void set_picture(PictureRef p) {
        width_ = Twips(p->width_px() * kTwipsPerPixel);
        height_ = Twips(p->height_px() * kTwipsPerPixel);
        picture_ = std::move(p);
    }

private:
    Twips left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    bool visible_ = false;
    PictureRef picture_;
};

// ---- Layouts: what a window and its elements look like when loaded ----------

enum class ElementKind { sprite, label, frame, push_button, timer };

struct Font {
    std::string face;      // empty: the platform's default font
    float points = 0;      // 0: the default size
    bool italic = false;
    int weight = 400;
    int charset = 0;
};

struct ElementLayout {
    std::string name;
    int index = -1;                // position in its array; -1 when not in one
    ElementKind kind = ElementKind::sprite;
    Twips left = 0, top = 0, width = 0, height = 0;
    bool visible = true;
    std::string picture;           // sprites: the asset the picture is decoded from
    std::string text;              // labels, frames, push buttons
    Color fore{}, back{};
    Font font{};
    int tab_index = -1;            // -1: takes no place in the tab order
    std::string container;         // label() of the frame it sits in; empty: the window
    int interval_ms = 0;           // timers: enabled from load, ticking at this interval; 0: off

    // "Name" or "Name(i)", as the program's own names are written.
    std::string label() const {
        return index < 0 ? name : name + "(" + std::to_string(index) + ")";
    }
};

enum class WindowState { normal, maximized };

struct WindowLayout {
    std::string name;
    std::string title;
    bool border_and_title = false;
    WindowState state = WindowState::normal;
    // The working area (inside any border and title bar), from the screen's corner.
    Twips left = 0, top = 0, width = 0, height = 0;
    Color back{};
    std::string icon;              // asset of the window icon
    std::string pointer;           // asset of the mouse pointer; empty: the usual arrow
    std::vector<ElementLayout> elements;   // stacking order, topmost first
};

// ---- Events ------------------------------------------------------------------

// A paced wait: it began at the clock reading `start` and is over at the first
// reading more than `seconds` past it. The script runner and the event loop's
// deadline both judge it here, in seconds as double, so they always agree.
struct PacedWait {
    double start = 0, seconds = 0;
    bool over(double now) const { return now - start > seconds; }
};

// What the program keeps per window that a trace may show: its variables, and
// which elements are the stage sprite and the banner. Bindings other than the
// simulator ignore it.
struct TracedState {
    std::optional<std::int64_t> frame;
    std::optional<int> mode;
    std::optional<std::size_t> stage, banner;
};

// Implemented by the program's windows. The binding calls these from its
// dispatch, one at a time, on the one thread. An event left alone has no handler.
class EventSink {
public:
    virtual ~EventSink() = default;
    virtual void focus_gained() {}
    virtual void focus_lost() {}
    virtual void key_down() {}
    virtual void mouse_down() {}
    virtual void mouse_move() {}
    virtual void click(std::size_t /*element*/) {}
    virtual void tick(std::size_t /*element*/) {}

    // The paced script: once a pass, after its dispatch, the loop calls
    // resume_script with a fresh clock reading, and the script goes on if its
    // wait is over. script_wait is the wait the script is in, if any; a binding
    // sleeps no longer than until it is over.
    virtual void resume_script(double /*now*/) {}
    virtual std::optional<PacedWait> script_wait() const { return std::nullopt; }

    virtual TracedState traced_state() const { return {}; }
};

struct Geometry {
    Twips left = 0, top = 0, width = 0, height = 0;
};

// A loaded window as the program sees it, a form (frmSaver, frmConfig): its
// elements and its geometry. Each binding's window implements it, on the core
// the bindings share (runtime/common/loaded_window.h); the platform's own
// window (an X window, an HWND, the page's canvas) stays inside the binding.
class Form {
public:
    virtual ~Form() = default;
    // The element at this position of the layout; sprites only.
    virtual Sprite& sprite(std::size_t element) = 0;
    // Outer geometry as shown (before showing: as it will be shown).
    virtual Geometry geometry() const = 0;
};

enum class ShowStyle { modeless, modal };

// Why the program ended; only the simulator's trace reports it.
enum class EndCause { key_down, mouse_down, mouse_move, okay, other_copy, no_window, time_limit };

struct ScreenSize {
    Twips width = 0, height = 0;
};

class Platform {
public:
    virtual ~Platform() = default;
    // The arguments after the program name, joined into one string.
    virtual std::string command_line() const = 0;
    virtual bool other_copy_running() = 0;
    virtual ScreenSize screen_size() const = 0;
    // Creates the window and every element of the layout, one picture object
    // per sprite; the window's timers are enabled from now on. Not shown yet.
    virtual std::unique_ptr<Form> load_window(const WindowLayout& layout, EventSink& sink) = 0;
    // Modeless: shows and returns. Modal: shows, takes the focus, and
    // dispatches events until the window is closed.
    virtual void show_window(Form& window, ShowStyle style) = 0;
    // Seconds, monotonic; only differences mean anything.
    virtual double clock() const = 0;
    // The next number of a fixed uniform sequence in [0, 1), never seeded.
    virtual double random() = 0;
    // Ends the program at once; nothing after the call runs.
    [[noreturn]] virtual void end_program(EndCause cause) = 0;
};

// The program, as a binding starts it: `Main` runs the start-up once and leaves
// its windows loaded (rt::run_main in runtime/common/loop_platform.h); the
// binding dispatches their events while any is loaded, and ends the program
// when none is.
class Program {
public:
    virtual ~Program() = default;
    virtual void Main() = 0;
    virtual bool has_window() const = 0;
};
std::unique_ptr<Program> make_program(Platform& platform);

}  // namespace kestro::rt
