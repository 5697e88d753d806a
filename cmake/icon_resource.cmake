# SPDX-License-Identifier: MIT
# Writes OUTPUT: resource statements for the single-image icon file ICON, as
# icon group GROUP_ID holding icon IMAGE_ID. windres numbers the images of an
# ICON statement itself, so the two resources are spelled out as raw data.
# Run in script mode at build time.
file(READ "${ICON}" hex HEX)
function(byte_at offset out)
  math(EXPR at "${offset} * 2")
  string(SUBSTRING "${hex}" ${at} 2 b)
  math(EXPR v "0x${b}")
  set(${out} ${v} PARENT_SCOPE)
endfunction()
function(word_at offset out)
  byte_at(${offset} lo)
  math(EXPR next "${offset} + 1")
  byte_at(${next} hi)
  math(EXPR v "${hi} * 256 + ${lo}" OUTPUT_FORMAT HEXADECIMAL)
  set(${out} ${v} PARENT_SCOPE)
endfunction()

word_at(2 type)
word_at(4 count)
if(NOT type EQUAL 1 OR NOT count EQUAL 1)
  message(FATAL_ERROR "${ICON}: expected an icon file with one image")
endif()
# The directory entry: width, height, colours, reserved, planes, bits, size, offset.
word_at(6 width_height)
word_at(8 colours)
word_at(10 planes)
word_at(12 bits)
word_at(14 size_lo)
word_at(16 size_hi)
word_at(18 offset_lo)
word_at(20 offset_hi)
math(EXPR size "${size_hi} * 65536 + ${size_lo}")
math(EXPR offset "${offset_hi} * 65536 + ${offset_lo}")
math(EXPR odd "${size} % 2")
string(LENGTH "${hex}" hex_len)
math(EXPR file_size "${hex_len} / 2")
math(EXPR end "${offset} + ${size}")
if(odd OR end GREATER file_size)
  message(FATAL_ERROR "${ICON}: unexpected image size or offset")
endif()

set(words "")
math(EXPR last "${offset} + ${size} - 2")
foreach(at RANGE ${offset} ${last} 2)
  word_at(${at} w)
  math(EXPR column "(${at} - ${offset}) % 24")
  if(at GREATER offset)
    string(APPEND words ",")
    if(column EQUAL 0)
      string(APPEND words "\n ")
    endif()
  endif()
  string(APPEND words " ${w}")
endforeach()

file(WRITE "${OUTPUT}.tmp" "// Generated from the icon file by cmake/icon_resource.cmake; do not edit.
// Icon ${IMAGE_ID} (type 3): the image, as stored in the icon file.
${IMAGE_ID} 3
BEGIN
  ${words}
END
// Icon group ${GROUP_ID} (type 14): its one entry names icon ${IMAGE_ID}.
${GROUP_ID} 14
BEGIN
  0, 1, 1, ${width_height}, ${colours}, ${planes}, ${bits}, ${size_lo}, ${size_hi}, ${IMAGE_ID}
END
")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
