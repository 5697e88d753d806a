// SPDX-License-Identifier: MIT
// kestro-xscreensaver add | select | remove: puts Kestro into the user's
// xscreensaver list of hacks, makes it the one saver that xscreensaver's "only
// one" mode and xsecurelock run, or takes it out again, and says in one line
// what it did. No package may change that list (it lives in ~/.xscreensaver,
// or, while the user has none, in xscreensaver's app-defaults file), so this is
// the one step a user takes after installing.
//
// Status 0 when done (or nothing was to do), 1 when the file was left as it is
// (unreadable, not xscreensaver's, not writable), 2 on a wrong command line.
#include <pwd.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "hosts/xscreensaver/programs_list.h"
#include "hosts/xscreensaver/saver_choice.h"
#include "hosts/xscreensaver/settings_file.h"

namespace {

using namespace kestro::hosts;
using Outcome = ListEdit::Outcome;

// Where Debian's xscreensaver keeps its defaults, the system's list among them.
constexpr const char* kAppDefaults = "/etc/X11/app-defaults/XScreenSaver";

constexpr const char* kUsage =
    "usage: kestro-xscreensaver add | select | remove\n"
    "  add      put Kestro (\"kestro --root\") into your xscreensaver list of hacks,\n"
    "           in ~/.xscreensaver; without that file, write one that holds\n"
    "           xscreensaver's own list and Kestro, and no other setting\n"
    "  select   add, and make Kestro the one saver that xscreensaver (mode \"only\n"
    "           one\") and xsecurelock run: sets mode: one and selected: N\n"
    "  remove   take Kestro out of that list again, and put back the mode and\n"
    "           the saver that select replaced\n"
    "Nothing else in the file changes. A running xscreensaver reads the file again\n"
    "when it changes, so the change takes effect without a restart.\n";

constexpr const char* kPickedUp = "; a running xscreensaver picks the change up by itself";

std::string settings_path() {
    const char* home = std::getenv("HOME");
    if (home && *home) return std::string(home) + "/.xscreensaver";
    const passwd* user = getpwuid(getuid());
    return std::string(user && user->pw_dir ? user->pw_dir : ".") + "/.xscreensaver";
}

int left_as_it_is(const std::string& path, const std::string& why) {
    std::fprintf(stderr, "kestro-xscreensaver: %s was left as it is: %s\n", path.c_str(), why.c_str());
    return 1;
}

std::string read_app_defaults(std::string& error) {
    const SettingsFile defaults = read_settings(kAppDefaults);
    if (!defaults.error.empty()) error = defaults.error;
    else if (!defaults.exists) error = std::string(kAppDefaults) + " is missing: is xscreensaver installed?";
    return defaults.text;
}

enum class Command { add, select, remove };

ListEdit edit_for(Command command, const std::string& text, const std::string& app_defaults) {
    switch (command) {
    case Command::add: return add_kestro(text, app_defaults);
    case Command::select: return select_kestro(text, app_defaults);
    case Command::remove: return remove_kestro(text);
    }
    return {};
}

// What remove did to the choice of one saver, as the end of its line.
const char* choice_said(ListEdit::Choice choice) {
    switch (choice) {
    case ListEdit::Choice::unchanged: return "";
    case ListEdit::Choice::put_back: return ", and put back the mode and saver that select replaced";
    case ListEdit::Choice::cleared: return ", and chose no saver in its place (selected: -1)";
    }
    return "";
}

// The line that says what changed in `file`.
void say_changed(const ListEdit& edit, const SettingsFile& file) {
    const char* path = file.path.c_str();
    if (edit.outcome == Outcome::removed)
        std::printf("Removed Kestro from the list of %s%s%s\n", path, choice_said(edit.choice), kPickedUp);
    else if (edit.outcome == Outcome::selected && !edit.entry_added)
        std::printf("Made Kestro the one saver of %s (mode: one, selected: %zu)%s\n", path, edit.place, kPickedUp);
    else if (edit.outcome == Outcome::selected && file.exists)
        std::printf("Added Kestro to the list of %s and made it the one saver (mode: one, selected: %zu)%s\n", path,
                    edit.place, kPickedUp);
    else if (edit.outcome == Outcome::selected)
        std::printf("Wrote %s: xscreensaver's own list of hacks and Kestro, the one saver (mode: one, selected: %zu)%s\n",
                    path, edit.place, kPickedUp);
    else if (file.exists)
        std::printf("Added Kestro to the list of %s%s\n", path, kPickedUp);
    else
        std::printf("Wrote %s: xscreensaver's own list of hacks and Kestro%s\n", path, kPickedUp);
}

int run(Command command) {
    const bool adding = command != Command::remove;
    const std::string path = settings_path();
    const SettingsFile file = read_settings(path);
    if (!file.error.empty()) return left_as_it_is(path, file.error);
    if (!adding && !file.exists) {
        std::printf("Kestro is not in your xscreensaver list (there is no %s): nothing changed\n", path.c_str());
        return 0;
    }
    std::string defaults_error;
    const std::string app_defaults = adding ? read_app_defaults(defaults_error) : std::string();
    if (!defaults_error.empty()) return left_as_it_is(path, defaults_error);
    const ListEdit edit = edit_for(command, file.text, app_defaults);
    if (!edit.error.empty()) return left_as_it_is(file.path, edit.error);

    switch (edit.outcome) {
    case Outcome::already_there:
        std::printf("Kestro is already in the list of %s%s: nothing changed\n", file.path.c_str(),
                    edit.switched_off ? ", switched off (tick it in xscreensaver-settings)" : "");
        return 0;
    case Outcome::not_there:
        std::printf("Kestro is not in the list of %s: nothing changed\n", file.path.c_str());
        return 0;
    case Outcome::already_selected:
        std::printf("Kestro is already the one saver of %s (mode: one, selected: %zu): nothing changed\n",
                    file.path.c_str(), edit.place);
        return 0;
    case Outcome::added:
    case Outcome::removed:
    case Outcome::selected:
        break;
    }
    if (const auto error = replace_settings(file, edit.text); !error.empty()) return left_as_it_is(file.path, error);
    say_changed(edit, file);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string_view command = argc == 2 ? argv[1] : "";
    if (command == "--help" || command == "-help" || command == "-h") {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (command == "add") return run(Command::add);
    if (command == "select") return run(Command::select);
    if (command == "remove") return run(Command::remove);
    std::fputs("kestro-xscreensaver: wrong command line\n", stderr);
    std::fputs(kUsage, stderr);
    return 2;
}
