# SPDX-License-Identifier: MIT
# The program's identity for the Windows build: the file it is shipped as, and
# the application title, which a post-link step writes into the image header as
# its description string (data-directory entry 7), where no linker puts it.
set(KESTRO_MODULE_NAME "Kestro")
set(KESTRO_FILE_SUFFIX ".scr")
set(KESTRO_APPLICATION_TITLE "SCRNSAVE:Kestrix Screen Saver")

# The version resource follows the project's version: the fixed part as four
# numbers (major, minor, patch, 0), the strings in the host's short form,
# major and two-digit minor ("1.00" for 1.0.x).
set(KESTRO_VERSION_NUMBERS "${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},${PROJECT_VERSION_PATCH},0")
string(LENGTH "${PROJECT_VERSION_MINOR}" minor_digits)
if(minor_digits LESS 2)
  set(KESTRO_VERSION_TEXT "${PROJECT_VERSION_MAJOR}.0${PROJECT_VERSION_MINOR}")
else()
  set(KESTRO_VERSION_TEXT "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}")
endif()
configure_file(${CMAKE_CURRENT_LIST_DIR}/kestro_version.h.in ${PROJECT_BINARY_DIR}/generated/kestro_version.h @ONLY)
