# SPDX-License-Identifier: MIT
# Warnings on for the project's own code (not for what it includes from the
# system). Errors only where we choose: the presets that tools/test.sh builds
# turn KESTRO_WERROR on; a packager's or a newcomer's build keeps going, since
# another compiler or another set of flags may find new things to warn about.
option(KESTRO_WERROR "Treat the project's warnings as errors" OFF)

function(kestro_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion
                                           $<$<BOOL:${KESTRO_WERROR}>:-Werror>)
endfunction()
