# SPDX-License-Identifier: MIT
# kestro_wayland_glue(OUT xml...): the C glue and client header that
# wayland-scanner writes for each protocol description, made in the current
# build folder; OUT lists the files, to add to a target's sources.
function(kestro_wayland_glue out)
  set(files)
  foreach(xml ${ARGN})
    get_filename_component(protocol ${xml} NAME_WE)
    add_custom_command(
      OUTPUT ${protocol}-client-protocol.h ${protocol}-protocol.c
      COMMAND ${WAYLAND_SCANNER} client-header ${xml} ${protocol}-client-protocol.h
      COMMAND ${WAYLAND_SCANNER} private-code ${xml} ${protocol}-protocol.c
      DEPENDS ${xml} VERBATIM)
    list(APPEND files ${CMAKE_CURRENT_BINARY_DIR}/${protocol}-client-protocol.h
                      ${CMAKE_CURRENT_BINARY_DIR}/${protocol}-protocol.c)
  endforeach()
  set(${out} ${files} PARENT_SCOPE)
endfunction()
