# The stroke font PLOTFONT, a data resource of the program, built from its readable
# source entities/plotfont.txt.
#
# Included from the top-level CMakeLists.txt it adds the object library qm_plotfont,
# whose generated source holds the resource bytes (kPlotFont, kPlotFontSize, declared
# in the generated plotfont_res.h); the program and the tests link it and register it.
# Run as a script (cmake -DIN=... -DOUT_CPP=... -DOUT_H=... -P QmPlotFont.cmake) it
# checks the source and writes those two files.

if(NOT CMAKE_SCRIPT_MODE_FILE)
  set(qm_plotfont_dir ${CMAKE_BINARY_DIR}/res)
  set(qm_plotfont_src ${CMAKE_SOURCE_DIR}/entities/plotfont.txt)
  add_custom_command(
    OUTPUT ${qm_plotfont_dir}/plotfont_res.cpp ${qm_plotfont_dir}/plotfont_res.h
    COMMAND ${CMAKE_COMMAND} -DIN=${qm_plotfont_src} -DOUT_CPP=${qm_plotfont_dir}/plotfont_res.cpp
            -DOUT_H=${qm_plotfont_dir}/plotfont_res.h -P ${CMAKE_CURRENT_LIST_FILE}
    DEPENDS ${qm_plotfont_src} ${CMAKE_CURRENT_LIST_FILE}
    COMMENT "Building the stroke font PLOTFONT"
    VERBATIM)
  add_library(qm_plotfont OBJECT ${qm_plotfont_dir}/plotfont_res.cpp)
  target_include_directories(qm_plotfont PUBLIC ${qm_plotfont_dir})
  return()
endif()

# Script mode: the generator.
set(kFirstCode 32)
set(kLastCode 126)
set(kPairs 17)  # word pairs per glyph record: at most 16 points and the end mark

file(READ ${IN} content)
# Only numbers matter; the character column may hold list and escape characters.
string(REPLACE "\\" "/" content "${content}")
string(REPLACE ";" ":" content "${content}")
string(REPLACE "[" "(" content "${content}")
string(REPLACE "]" ")" content "${content}")
string(REPLACE "\r" "" content "${content}")
string(REPLACE "\n" ";" lines "${content}")

set(expected ${kFirstCode})
set(bytes "")
set(lineno 0)
foreach(line IN LISTS lines)
  math(EXPR lineno "${lineno} + 1")
  string(STRIP "${line}" line)
  if(line STREQUAL "" OR line MATCHES "^#")
    continue()
  endif()
  if(NOT line MATCHES "^([0-9]+)[ \t]+([^ \t]+)[ \t]+(.*)$")
    message(FATAL_ERROR "${IN}:${lineno}: expected: code character points")
  endif()
  set(code ${CMAKE_MATCH_1})
  set(rest "${CMAKE_MATCH_3}")
  if(NOT code EQUAL expected)
    message(FATAL_ERROR "${IN}:${lineno}: glyph ${code} where ${expected} was due")
  endif()
  string(REGEX REPLACE "[0-9]+,[0-9]+" "" leftover "${rest}")
  string(STRIP "${leftover}" leftover)
  if(NOT leftover STREQUAL "")
    message(FATAL_ERROR "${IN}:${lineno}: not a point: ${leftover}")
  endif()
  string(REGEX MATCHALL "[0-9]+,[0-9]+" points "${rest}")
  list(LENGTH points count)
  if(count LESS 1 OR count GREATER 16)
    message(FATAL_ERROR "${IN}:${lineno}: ${count} points; a glyph has 1 to 16")
  endif()
  set(words "")
  foreach(p IN LISTS points)
    string(REPLACE "," ";" xy "${p}")
    list(GET xy 0 x)
    list(GET xy 1 y)
    if(x GREATER 6 OR y GREATER 9)
      message(FATAL_ERROR "${IN}:${lineno}: point ${p} is off the 7 x 9 grid")
    endif()
    list(APPEND words ${x} ${y})
  endforeach()
  list(APPEND words 7 0)
  math(EXPR zeros "2 * (${kPairs} - ${count} - 1)")
  if(zeros GREATER 0)
    foreach(i RANGE 1 ${zeros})
      list(APPEND words 0)
    endforeach()
  endif()
  # Little-endian words; every value is below 256.
  set(row "")
  foreach(w IN LISTS words)
    string(APPEND row "${w},0,")
  endforeach()
  string(APPEND bytes "    ${row}\n")
  math(EXPR expected "${expected} + 1")
endforeach()
math(EXPR last "${expected} - 1")
if(NOT last EQUAL kLastCode)
  message(FATAL_ERROR "${IN}: the glyphs end at ${last}, not at ${kLastCode}")
endif()
math(EXPR size "(${kLastCode} - ${kFirstCode} + 1) * ${kPairs} * 4")

get_filename_component(out_h_name ${OUT_H} NAME)
file(WRITE ${OUT_H}
"// Generated from entities/plotfont.txt by cmake/QmPlotFont.cmake; do not edit.
// The stroke font resource PLOTFONT: 95 glyph records of 17 little-endian word pairs.
#pragma once

#include <cstddef>

extern const unsigned char kPlotFont[];
extern const std::size_t kPlotFontSize;
")
file(WRITE ${OUT_CPP}
"// Generated from entities/plotfont.txt by cmake/QmPlotFont.cmake; do not edit.
#include \"${out_h_name}\"

alignas(2) const unsigned char kPlotFont[${size}] = {
${bytes}};

const std::size_t kPlotFontSize = sizeof kPlotFont;
")
