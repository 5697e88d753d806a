# SPDX-License-Identifier: MIT
"""Makes the Wine prefix the end-to-end tests share, once per test run.

usage: prefix_setup.py PREFIX_DIR

Removes any old prefix and initialises a new one on a private X server.
Initialising is the slow part of running Wine, so it is done here once.
"""
import os
import shutil
import subprocess
import sys

import wine_harness


def main():
    prefix = os.path.abspath(sys.argv[1])
    shutil.rmtree(prefix, ignore_errors=True)
    shutil.rmtree(prefix + "-tmp", ignore_errors=True)
    server = wine_harness.XServer()
    try:
        env = wine_harness.wine_env(server, prefix)
        subprocess.run(["wineboot", "--init"], env=env, check=True, capture_output=True, timeout=300)
        subprocess.run(["wineserver", "-w"], env=env, check=True, timeout=300)
    finally:
        server.close()
    print(f"Wine prefix ready in {prefix}")


if __name__ == "__main__":
    main()
