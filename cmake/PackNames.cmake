# SPDX-License-Identifier: GPL-3.0-or-later
# varnholt_pack_names(TARGET TABLE): makes the header "packs/PackNames.h" from the names table of
# the packs (packs/names.tsv) when the build is configured, and gives the interface library
# TARGET an include root that holds only it. The header names every pack text (enum class
# packs::Text) and every menu command (enum class packs::Command) with the number the packs give
# it, and lists them all for the tests that hold the table against the packs. A change of the
# table configures the build again; a table line that does not fit stops the configuration.
function(varnholt_pack_names target table)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${table})
  file(STRINGS ${table} lines ENCODING UTF-8)
  set(texts "")
  set(commands "")
  set(textList "")
  set(commandList "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^#" OR line MATCHES "^[ \t]*$")
      continue()
    endif()
    if(NOT line MATCHES "^([0-9]+)\t(text|command)\t(k[A-Z][A-Za-z0-9]*)\t([^\t]*)$")
      message(FATAL_ERROR "${table}: this line is not \"NUMBER<tab>text|command<tab>kName<tab>what it is\": ${line}")
    endif()
    set(entry "    ${CMAKE_MATCH_3} = ${CMAKE_MATCH_1},  // ${CMAKE_MATCH_4}\n")
    if(CMAKE_MATCH_2 STREQUAL "text")
      string(APPEND texts "${entry}")
      string(APPEND textList "    NamedText{Text::${CMAKE_MATCH_3}, \"${CMAKE_MATCH_3}\"},\n")
    else()
      string(APPEND commands "${entry}")
      string(APPEND commandList "    NamedCommand{Command::${CMAKE_MATCH_3}, \"${CMAKE_MATCH_3}\"},\n")
    endif()
  endforeach()
  set(root ${PROJECT_BINARY_DIR}/include/${target})
  file(RELATIVE_PATH source ${PROJECT_SOURCE_DIR} ${table})
  set(header "// Made from ${source} by cmake/PackNames.cmake; change the table, not this file.
#pragma once

#include <array>
#include <string_view>

namespace packs {

// The texts of the packs' string tables, named; the value is the number the packs give it.
enum class Text : int {
${texts}};

// The commands of the packs' menus, named; the value is the number the packs give it.
enum class Command : int {
${commands}};

// The number of a text, as the packs' tables and the lookups that take a number know it.
[[nodiscard]] constexpr int Number(Text text) { return static_cast<int>(text); }
// The number of a command, as the menus and the dialogs' commands know it.
[[nodiscard]] constexpr int Number(Command command) { return static_cast<int>(command); }

// A named text with its name, for the checks of the table.
struct NamedText {
    Text text;
    std::string_view name;
};
// A named command with its name, for the checks of the table.
struct NamedCommand {
    Command command;
    std::string_view name;
};

// Every named text, in the table's order.
inline constexpr std::array kAllTexts{
${textList}};
// Every named command, in the table's order.
inline constexpr std::array kAllCommands{
${commandList}};

}  // namespace packs
")
  file(CONFIGURE OUTPUT ${root}/packs/PackNames.h CONTENT "${header}" @ONLY)
  add_library(${target} INTERFACE)
  target_include_directories(${target} INTERFACE ${root})
endfunction()
