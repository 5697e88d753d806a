# SPDX-License-Identifier: MIT
# The file names of Kestro's Windows downloads, from the project's version.
# Shared by the build that makes them and the tests that check them.
set(KESTRO_INSTALLER_NAME "Kestro-${PROJECT_VERSION}-setup.exe")
set(KESTRO_ZIP_NAME "Kestro-${PROJECT_VERSION}-windows.zip")
