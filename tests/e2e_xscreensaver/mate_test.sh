#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# kestro under MATE's saver, the real mate-screensaver on Xvfb with a session
# bus of its own, which finds hacks by the desktop entries installed in
# applications/screensavers/: with kestro installed as cmake --install puts it
# (the entry is found through XDG_DATA_DIRS), Kestro picked through gsettings as
# the one theme, "screensavers-kestro", and the saver activated: MATE runs the
# entry's Exec line, the hack by its full path with --root, in its own window
# given in $XSCREENSAVER_WINDOW, and the figure is drawn. Before that, MATE's
# preferences program previews Kestro, picked there, in its preview pane. The
# desktop is at twice the density (Xft.dpi: 192): the small pane still shows the
# figure pixel for pixel, as at any density.
. "$(dirname "$0")/lib.sh"
command -v mate-screensaver >/dev/null || fail "mate-screensaver is not installed"
command -v dbus-run-session >/dev/null || fail "dbus-run-session is not installed"

start_xvfb 800x600 -noreset   # keeps the resources when the last client goes
echo 'Xft.dpi: 192' | xrdb -merge || fail "cannot set Xft.dpi"
as_hack_user
install_kestro
data_dirs=/usr/share
if [ ${#installed[@]} -gt 0 ]; then
    data_dirs="$scratch/stage/usr/share:/usr/share"
elif [ -z "${KESTRO_INSTALLED:-}" ]; then
    # No install (not root): the entry is installed into the scratch folder, the hack stays in the build.
    DESTDIR="$scratch/stage" cmake --install "$KESTRO_BUILD" --prefix /usr >/dev/null
    sed -i "s|^Exec=.*|Exec=$KESTRO_HACK --root|; s|^TryExec=.*|TryExec=$KESTRO_HACK|" \
        "$scratch/stage/usr/share/applications/screensavers/kestro.desktop"
    data_dirs="$scratch/stage/usr/share:/usr/share"
fi
entry=${data_dirs%%:*}/applications/screensavers/kestro.desktop
[ -f "$entry" ] || fail "no desktop entry at $entry"
exec_line=$(sed -n 's/^Exec=//p' "$entry")

make_home

# A session of the user's: Kestro picked, then MATE's preferences program
# ("preferences") or the saver, activated ("saver"), which runs until the test
# ends it.
cat >"$scratch/session.sh" <<'SESSION'
set -e
gsettings set org.mate.screensaver mode single
gsettings set org.mate.screensaver themes "['screensavers-kestro']"
gsettings set org.mate.screensaver lock-enabled false
echo "themes: $(gsettings get org.mate.screensaver themes)"
[ "$1" != preferences ] || exec mate-screensaver-preferences
mate-screensaver --no-daemon --debug >"$MATE_LOG" 2>&1 &
saver=$!
gdbus wait --session --timeout "$WAIT_CAP" org.mate.ScreenSaver
mate-screensaver-command --activate
echo activated
wait "$saver"
SESSION
# The session's bus, dconf and the accessibility bus outlive dbus-run-session
# when it is killed: start_host ends them with the test.
start_session() {
    start_host env -i HOME="$home" DISPLAY="$DISPLAY" XDG_RUNTIME_DIR="$home/runtime" XDG_DATA_DIRS="$data_dirs" \
        PATH=/usr/bin:/bin MATE_LOG="$home/mate.log" WAIT_CAP="$window_cap" \
        dbus-run-session -- sh "$scratch/session.sh" "$1" >"$scratch/$1.log" 2>&1
    session_pid=$host_pid
}

# The preferences program lists the themes it finds, and previews the one
# picked at once: Kestro, in its preview pane.
note "mate-screensaver-preferences as $hack_user"
start_session preferences
wait_hack "$session_pid" "$scratch/preferences.log"
expect_started_as "$exec_line"
expect_preview "$scratch/preferences.log"
preferences=$(processes_of "$home" -f "^mate-screensaver-preferences")
[ -n "$preferences" ] || fail "mate-screensaver-preferences does not run: $(tail -n 15 "$scratch/preferences.log")"
expect_figure_at_scale "$hack_window" 1 "$scratch/preview-scale"
kill $preferences
wait_gone "$hack_pid" "$end_cap" || fail "kestro still runs after the preferences program ended"

note "mate-screensaver as $hack_user"
start_session saver
wait_hack "$session_pid" "$scratch/saver.log"
expect_started_as "$exec_line"
expect_screen_saver "$home/mate.log"
echo "PASS"
