// SPDX-License-Identifier: MIT
#include "runtime/common/recording.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "runtime/common/input.h"
#include "runtime/common/names.h"
#include "runtime/common/quoted.h"

namespace kestro::rt {
namespace {

// What a sprite shows, as a record names it.
struct SpriteState {
    Twips left = 0, top = 0;
    bool visible = false;
    // A picture is compared by which object it is, not by its content.
    const Picture* picture = nullptr;
};

SpriteState state_of(const Sprite& s) { return {s.left(), s.top(), s.visible(), s.picture().get()}; }

std::string window_field(int id) { return ",\"window\":" + std::to_string(id); }

// Any style other than modal is named modeless.
const char* style_name(ShowStyle style) { return style == ShowStyle::modal ? "modal" : "modeless"; }

}  // namespace

std::string json_string(std::string_view text) {
    // Control characters escaped, other bytes as they are: a command line is the user's own text.
    const auto plain = [](unsigned char byte) { return byte >= 0x20; };
    const auto control = [](std::string& out, unsigned char byte) {
        char buf[8];
        std::snprintf(buf, sizeof buf, "\\u%04x", byte);
        out += buf;
    };
    return quoted_with(text, plain, control);
}

std::string json_number(double value) {
    char buf[64];
    // to_chars without a format writes the shortest text that reads back as the same double.
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, end);
}

std::string json_number(float value) {
    char buf[64];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    std::string s(buf, end);
    // Fixed notation; a negative zero, written as "-0", is written as 0 instead.
    return s == "-0" ? "0" : s;
}

// ---- The program's handlers, called through the recording --------------------

class RecordedWindow;

class RecordedPlatform final : public Platform {
public:
    RecordedPlatform(Recorder& recorder, Platform& inner) : recorder_(recorder), inner_(inner) {}

    std::string command_line() const override {
        std::string line = inner_.command_line();
        // Each query asks the inner platform first, then records the answer it passes on.
        recorder_.write("{\"command-line\":" + json_string(line) + "}");
        return line;
    }
    bool other_copy_running() override {
        const bool other = inner_.other_copy_running();
        recorder_.write(std::string("{\"other-copy\":") + (other ? "true" : "false") + "}");
        return other;
    }
    ScreenSize screen_size() const override {
        const ScreenSize size = inner_.screen_size();
        recorder_.write("{\"screen-size\":[" + json_number(size.width) + "," + json_number(size.height) + "]}");
        return size;
    }
    std::unique_ptr<Form> load_window(const WindowLayout& layout, EventSink& sink) override;
    void show_window(Form& window, ShowStyle style) override;
    double clock() const override { return inner_.clock(); }   // the loop notes the reading
    double random() override {
        const double value = inner_.random();
        recorder_.write("{\"random\":" + json_number(value) + "}");
        return value;
    }
    [[noreturn]] void end_program(EndCause cause) override {
        // Changes made since the last handler are written before the end, so the recording holds
        // the last state the program showed.
        note_changes();
        recorder_.program_ends();
        inner_.end_program(cause);
        std::abort();   // the binding's end_program never returns
    }

    // Writes a record for each sprite that shows something else than at the last call.
    void note_changes();
    void write(const std::string& line) { recorder_.write(line); }
    // Once forgotten, a window is no longer visited by note_changes.
    void forget(const RecordedWindow& window) { std::erase(windows_, &window); }

private:
    Recorder& recorder_;
    Platform& inner_;
    // Window ids count up from 0 in load order and are never reused.
    int loaded_ = 0;
    std::vector<RecordedWindow*> windows_;   // oldest first
};

// The program's sink, with each call noted, and what it changed after it.
class RecordingSink final : public EventSink {
public:
    RecordingSink(RecordedPlatform& platform, EventSink& inner, int window)
        : platform_(platform), inner_(inner), window_(window) {}

    // Each handler by the name of the input that calls it.
    void focus_gained() override { call(event_name(InputKind::focus_gained), [&] { inner_.focus_gained(); }); }
    void focus_lost() override { call(event_name(InputKind::focus_lost), [&] { inner_.focus_lost(); }); }
    void key_down() override { call(event_name(InputKind::key_down), [&] { inner_.key_down(); }); }
    void mouse_down() override { call(event_name(InputKind::button_down), [&] { inner_.mouse_down(); }); }
    void mouse_move() override { call(event_name(InputKind::pointer_at), [&] { inner_.mouse_move(); }); }
    void click(std::size_t element) override {
        call(event_name(InputKind::click), [&] { inner_.click(element); }, element);
    }
    // A tick has no InputKind, so it is recorded under the name "tick".
    void tick(std::size_t element) override { call("tick", [&] { inner_.tick(element); }, element); }
    // The readings it is offered are in the clock records already.
    void resume_script(double now) override {
        // No event record is written here; only the changes the script made follow.
        inner_.resume_script(now);
        platform_.note_changes();
    }
    std::optional<PacedWait> script_wait() const override { return inner_.script_wait(); }
    TracedState traced_state() const override { return inner_.traced_state(); }

private:
    template <typename Handler>
    void call(const char* event, Handler handler, std::optional<std::size_t> element = std::nullopt) {
        // Changes made before this call are written first, so those the handler makes are the only
        // ones that follow its event record, e.g. {"event":"click","window":0,"element":3}.
        platform_.note_changes();
        std::string line = std::string("{\"event\":\"") + event + "\"" + window_field(window_);
        if (element) line += ",\"element\":" + std::to_string(*element);
        platform_.write(line + "}");
        handler();
        platform_.note_changes();
    }

    RecordedPlatform& platform_;
    EventSink& inner_;
    int window_;
};

class RecordedWindow final : public Form {
public:
    RecordedWindow(RecordedPlatform& platform, const WindowLayout& layout, EventSink& sink, int id)
        : platform_(platform), sink_(platform, sink, id), id_(id) {
        // sprites_ lists the element indexes of the sprites in layout order, and shown_[n] later
        // holds what the sprite at sprites_[n] last showed.
        for (std::size_t i = 0; i < layout.elements.size(); ++i)
            if (layout.elements[i].kind == ElementKind::sprite) sprites_.push_back(i);
    }
    ~RecordedWindow() override {
        // The window's last changes are written before its unload record. Forgetting it first
        // keeps later note_changes calls away from it.
        platform_.note_changes();
        platform_.forget(*this);
        platform_.write("{\"unload\":" + std::to_string(id_) + "}");
        // The binding's window is destroyed here, after the unload record and while sink_, which
        // it was made on, still lives.
        inner_.reset();   // before the sink it holds
    }

    // The binding's window, made on this window's sink; what it shows now is the start.
    void attach(std::unique_ptr<Form> inner) {
        inner_ = std::move(inner);
        // The state at attach is the baseline, so the first note_changes writes only what differs
        // from how the window was loaded.
        for (const std::size_t e : sprites_) shown_.push_back(state_of(inner_->sprite(e)));
    }
    Form& inner() { return *inner_; }
    int id() const { return id_; }
    RecordingSink& sink() { return sink_; }

    Sprite& sprite(std::size_t element) override { return inner_->sprite(element); }
    // The program reads where its window is; a change is written when it is read.
    Geometry geometry() const override {
        const Geometry g = inner_->geometry();
        // Written on the first read and on each read that differs from the one before.
        if (!geometry_ || g.left != geometry_->left || g.top != geometry_->top || g.width != geometry_->width ||
            g.height != geometry_->height) {
            geometry_ = g;
            platform_.write("{\"geometry\":[" + json_number(g.left) + "," + json_number(g.top) + "," +
                            json_number(g.width) + "," + json_number(g.height) + "]" + window_field(id_) + "}");
        }
        return g;
    }

    void note_changes() {
        for (std::size_t n = 0; n < sprites_.size(); ++n) {
            const SpriteState now = state_of(inner_->sprite(sprites_[n]));
            SpriteState& was = shown_[n];
            std::string fields;
            if (now.left != was.left) fields += ",\"left\":" + json_number(now.left);
            if (now.top != was.top) fields += ",\"top\":" + json_number(now.top);
            if (now.visible != was.visible) fields += std::string(",\"visible\":") + (now.visible ? "true" : "false");
            if (now.picture != was.picture)
                fields += ",\"picture\":" + json_string(now.picture ? now.picture->origin() : "");
            if (fields.empty()) continue;
            // The baseline moves only when a record is written.
            was = now;
            platform_.write("{\"sprite\":" + std::to_string(sprites_[n]) + window_field(id_) + fields + "}");
        }
    }

private:
    RecordedPlatform& platform_;
    RecordingSink sink_;
    int id_;
    std::vector<std::size_t> sprites_;
    std::vector<SpriteState> shown_;
    mutable std::optional<Geometry> geometry_;
    std::unique_ptr<Form> inner_;
};

std::unique_ptr<Form> RecordedPlatform::load_window(const WindowLayout& layout, EventSink& sink) {
    note_changes();
    // The load record comes before the binding loads the window, so any records written during
    // loading follow it.
    const int id = loaded_++;
    write("{\"load\":" + json_string(layout.name) + window_field(id) + "}");
    // The RecordedWindow is made first so that the binding's window is made on its recording sink,
    // not on the program's.
    auto window = std::make_unique<RecordedWindow>(*this, layout, sink, id);
    window->attach(inner_.load_window(layout, window->sink()));
    windows_.push_back(window.get());
    return window;
}

void RecordedPlatform::show_window(Form& window, ShowStyle style) {
    note_changes();
    // The window must be one this platform's load_window returned; any other Form here is
    // undefined behaviour.
    auto& recorded = static_cast<RecordedWindow&>(window);
    write(std::string("{\"show\":\"") + style_name(style) + "\"" + window_field(recorded.id()) + "}");
    inner_.show_window(recorded.inner(), style);
}

void RecordedPlatform::note_changes() {
    // Windows are visited oldest first, so the records of one pass come in load order.
    for (RecordedWindow* w : windows_) w->note_changes();
}

// ---- Recorder ----------------------------------------------------------------

Recorder::Recorder(std::unique_ptr<RecordLines> lines, std::string_view binding, Counts per_second, Counts slack)
    : lines_(std::move(lines)) {
    // The header record is always the first line of a recording.
    write("{\"recording\":1,\"binding\":" + json_string(binding) + ",\"per-second\":" + std::to_string(per_second) +
          ",\"slack\":" + std::to_string(slack) + "}");
}

Recorder::~Recorder() = default;

Platform& Recorder::wrap(Platform& inner) {
    platform_ = std::make_unique<RecordedPlatform>(*this, inner);
    return *platform_;
}

void Recorder::clock_read(Counts now) {
    // Each clock reading is written as the difference from the previous one, with the first
    // measured from 0. Readings 1000 and 1250 give "clock":1000, then "clock":250.
    write("{\"clock\":" + std::to_string(now - last_clock_.value_or(0)) + "}");
    last_clock_ = now;
}

void Recorder::note_screen(int scale, const std::vector<PixelRect>& monitors) {
    std::string line = "{\"scale\":" + std::to_string(scale) + ",\"monitors\":[";
    for (const PixelRect& m : monitors) {
        // A comma goes before every monitor except the first. For example, scale 2 with one
        // monitor gives {"scale":2,"monitors":[[0,0,1920,1080]]}.
        if (&m != &monitors.front()) line += ",";
        // Appended piece by piece: GCC 12 at -O2 takes "[" + std::to_string(...)
        // for an overlapping copy (a false -Wrestrict).
        const char* separator = "[";
        for (const int v : {m.x, m.y, m.w, m.h}) {
            line += separator;
            line += std::to_string(v);
            separator = ",";
        }
        line += ']';
    }
    write(line + "]}");
}

void Recorder::ending(EndCause cause) {
    if (ended_) return;
    // Unless program_ending_ is set, the end is written as a stop record naming the cause.
    if (!program_ending_) return stop(end_name(cause));
    ended_ = true;
    write(std::string("{\"end\":\"") + end_name(cause) + "\"}");
}

void Recorder::stop(std::string_view why) {
    // exchange sets ended_ and returns its old value, so only the first end or stop is written.
    if (std::exchange(ended_, true)) return;
    write("{\"stop\":" + json_string(why) + "}");
}

}  // namespace kestro::rt
