// SPDX-License-Identifier: MIT
// wl_inject: a keyboard and a mouse for the Wayland end-to-end tests, on
// compositors that let a client make them (the virtual keyboard and virtual
// pointer protocols of wlroots compositors such as sway).
//
// Both devices are made at start and kept until the end, as a real keyboard
// and mouse are. A device made for one key and dropped at once (as wtype and
// wlroots' virtual-pointer example do) comes and goes before a client has
// asked the seat for it: the seat gains the capability, the client asks for a
// wl_keyboard or wl_pointer, and by then the key has been sent to nobody.
//
// Commands, one a line, on standard input; each is answered on standard output
// with "ok" once the compositor has handled it (a round trip), or "error: ...":
//   key NAME...      press and release each key in turn: xkb keysym names
//                    (a, Return, space, Escape), unshifted level only
//   keydown NAME     press a key; keyup NAME releases it
//   move X Y W H     the pointer to X,Y of a W x H box that is the whole
//                    output layout, in logical pixels
//   motion DX DY     the pointer moved by DX,DY
//   button N         press and release button N: 1 left, 2 middle, 3 right
//   press N          press button N; release N releases it
// "ready" comes first, once both devices exist. End of input ends it.
// Exit status 3 where the compositor offers neither protocol or no seat.
#include <linux/input-event-codes.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <exception>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "virtual-keyboard-unstable-v1-client-protocol.h"
#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"

namespace {

struct Globals {
    wl_seat* seat = nullptr;
    zwp_virtual_keyboard_manager_v1* keyboards = nullptr;
    zwlr_virtual_pointer_manager_v1* pointers = nullptr;
};

void on_global(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
    auto& globals = *static_cast<Globals*>(data);
    if (std::strcmp(interface, wl_seat_interface.name) == 0 && !globals.seat)
        globals.seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    else if (std::strcmp(interface, zwp_virtual_keyboard_manager_v1_interface.name) == 0)
        globals.keyboards = static_cast<zwp_virtual_keyboard_manager_v1*>(
            wl_registry_bind(registry, name, &zwp_virtual_keyboard_manager_v1_interface, 1));
    else if (std::strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0)
        globals.pointers = static_cast<zwlr_virtual_pointer_manager_v1*>(
            wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
}

void on_global_remove(void*, wl_registry*, uint32_t) {}

const wl_registry_listener registry_listener = {on_global, on_global_remove};

// Milliseconds on the monotonic clock: what input events carry.
uint32_t now_ms() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint32_t>(now.tv_sec * 1000 + now.tv_nsec / 1000000);
}

// The keymap a plain US keyboard has (xkbcommon's defaults), which the
// compositor hands on to the clients, and the keys' names in it.
class Keymap {
public:
    Keymap() : context_(xkb_context_new(XKB_CONTEXT_NO_FLAGS)) {
        if (context_) keymap_ = xkb_keymap_new_from_names(context_, nullptr, XKB_KEYMAP_COMPILE_NO_FLAGS);
    }
    ~Keymap() {
        xkb_keymap_unref(keymap_);
        xkb_context_unref(context_);
    }
    Keymap(const Keymap&) = delete;
    Keymap& operator=(const Keymap&) = delete;

    bool loaded() const { return keymap_ != nullptr; }

    // Hands the keymap to the virtual keyboard in a sealed memory file.
    bool send_to(zwp_virtual_keyboard_v1* keyboard) const {
        char* text = xkb_keymap_get_as_string(keymap_, XKB_KEYMAP_FORMAT_TEXT_V1);
        if (!text) return false;
        const size_t size = std::strlen(text) + 1;
        const int fd = memfd_create("kestro-test-keymap", MFD_CLOEXEC);
        const bool written = fd >= 0 && write(fd, text, size) == static_cast<ssize_t>(size);
        std::free(text);
        if (written)
            zwp_virtual_keyboard_v1_keymap(keyboard, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd,
                                           static_cast<uint32_t>(size));
        if (fd >= 0) close(fd);
        return written;
    }

    // The evdev code of the key whose unshifted symbol is NAME, or -1.
    int evdev_code(const std::string& name) const {
        const xkb_keysym_t wanted = xkb_keysym_from_name(name.c_str(), XKB_KEYSYM_NO_FLAGS);
        if (wanted == XKB_KEY_NoSymbol) return -1;
        for (xkb_keycode_t code = xkb_keymap_min_keycode(keymap_); code <= xkb_keymap_max_keycode(keymap_);
             ++code) {
            const xkb_keysym_t* syms = nullptr;
            const int count = xkb_keymap_key_get_syms_by_level(keymap_, code, 0, 0, &syms);
            for (int i = 0; i < count; ++i)
                if (syms[i] == wanted) return static_cast<int>(code) - 8;   // xkb codes are evdev's + 8
        }
        return -1;
    }

private:
    xkb_context* context_ = nullptr;
    xkb_keymap* keymap_ = nullptr;
};

int button_code(const std::string& number) {
    if (number == "1") return BTN_LEFT;
    if (number == "2") return BTN_MIDDLE;
    if (number == "3") return BTN_RIGHT;
    return -1;
}

class Injector {
public:
    Injector(wl_display* display, const Globals& globals, const Keymap& keymap)
        : display_(display), keymap_(keymap),
          keyboard_(zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(globals.keyboards, globals.seat)),
          pointer_(zwlr_virtual_pointer_manager_v1_create_virtual_pointer(globals.pointers, globals.seat)) {}
    ~Injector() {
        zwp_virtual_keyboard_v1_destroy(keyboard_);
        zwlr_virtual_pointer_v1_destroy(pointer_);
        wl_display_roundtrip(display_);
    }
    Injector(const Injector&) = delete;
    Injector& operator=(const Injector&) = delete;

    bool start() { return keymap_.send_to(keyboard_) && wl_display_roundtrip(display_) >= 0; }

    // Carries out one command line; an empty text when done, else what is wrong.
    std::string run(const std::string& line) {
        std::istringstream words(line);
        std::string verb;
        words >> verb;
        std::vector<std::string> args;
        for (std::string arg; words >> arg;) args.push_back(arg);
        std::string problem = dispatch(verb, args);
        if (problem.empty() && wl_display_roundtrip(display_) < 0) problem = "the compositor closed the connection";
        return problem;
    }

private:
    std::string dispatch(const std::string& verb, const std::vector<std::string>& args) {
        if (verb == "key" && !args.empty()) {
            for (const auto& name : args) {
                if (auto problem = key(name, WL_KEYBOARD_KEY_STATE_PRESSED); !problem.empty()) return problem;
                key(name, WL_KEYBOARD_KEY_STATE_RELEASED);
            }
            return {};
        }
        if ((verb == "keydown" || verb == "keyup") && args.size() == 1)
            return key(args[0], verb == "keydown" ? WL_KEYBOARD_KEY_STATE_PRESSED : WL_KEYBOARD_KEY_STATE_RELEASED);
        if (verb == "move" && args.size() == 4) {
            const auto v = numbers(args);
            if (v.empty() || v[2] <= 0 || v[3] <= 0) return "move needs X Y W H, whole numbers, W and H above 0";
            zwlr_virtual_pointer_v1_motion_absolute(pointer_, now_ms(), static_cast<uint32_t>(v[0]),
                                                    static_cast<uint32_t>(v[1]), static_cast<uint32_t>(v[2]),
                                                    static_cast<uint32_t>(v[3]));
            zwlr_virtual_pointer_v1_frame(pointer_);
            return {};
        }
        if (verb == "motion" && args.size() == 2) {
            const auto v = numbers(args);
            if (v.empty()) return "motion needs DX DY, whole numbers";
            zwlr_virtual_pointer_v1_motion(pointer_, now_ms(), wl_fixed_from_int(v[0]), wl_fixed_from_int(v[1]));
            zwlr_virtual_pointer_v1_frame(pointer_);
            return {};
        }
        if ((verb == "button" || verb == "press" || verb == "release") && args.size() == 1) {
            const int code = button_code(args[0]);
            if (code < 0) return "no button " + args[0] + " (1, 2 or 3)";
            if (verb != "release") button(code, WL_POINTER_BUTTON_STATE_PRESSED);
            if (verb != "press") button(code, WL_POINTER_BUTTON_STATE_RELEASED);
            return {};
        }
        return "cannot read '" + verb + "' with " + std::to_string(args.size()) + " arguments";
    }

    std::string key(const std::string& name, wl_keyboard_key_state state) {
        const int code = keymap_.evdev_code(name);
        if (code < 0) return "no key " + name + " on the keymap";
        zwp_virtual_keyboard_v1_key(keyboard_, now_ms(), static_cast<uint32_t>(code), state);
        return {};
    }

    void button(int code, wl_pointer_button_state state) {
        zwlr_virtual_pointer_v1_button(pointer_, now_ms(), static_cast<uint32_t>(code), state);
        zwlr_virtual_pointer_v1_frame(pointer_);
    }

    // The arguments as whole numbers, or none if one is not.
    static std::vector<int> numbers(const std::vector<std::string>& args) {
        std::vector<int> values;
        for (const auto& arg : args) {
            size_t used = 0;
            try {
                values.push_back(std::stoi(arg, &used));
            } catch (const std::exception&) {
                return {};
            }
            if (used != arg.size()) return {};
        }
        return values;
    }

    wl_display* display_;
    const Keymap& keymap_;
    zwp_virtual_keyboard_v1* keyboard_;
    zwlr_virtual_pointer_v1* pointer_;
};

}  // namespace

int main() {
    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
        std::cerr << "wl_inject: cannot connect to the compositor (WAYLAND_DISPLAY)\n";
        return 2;
    }
    Globals globals;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registry_listener, &globals);
    wl_display_roundtrip(display);
    if (!globals.seat || !globals.keyboards || !globals.pointers) {
        std::cerr << "wl_inject: the compositor offers no " << (!globals.seat ? "wl_seat"
                     : !globals.keyboards ? "zwp_virtual_keyboard_manager_v1" : "zwlr_virtual_pointer_manager_v1")
                  << "\n";
        return 3;
    }
    Keymap keymap;
    if (!keymap.loaded()) {
        std::cerr << "wl_inject: xkbcommon has no default keymap\n";
        return 2;
    }
    int status = 0;
    {
        Injector injector(display, globals, keymap);
        if (!injector.start()) {
            std::cerr << "wl_inject: the keyboard's keymap was not taken\n";
            return 2;
        }
        std::cout << "ready" << std::endl;
        for (std::string line; std::getline(std::cin, line);) {
            if (line.find_first_not_of(" \t") == std::string::npos) continue;
            const std::string problem = injector.run(line);
            std::cout << (problem.empty() ? "ok" : "error: " + problem) << std::endl;
            if (wl_display_get_error(display)) {
                status = 1;
                break;
            }
        }
    }
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return status;
}
