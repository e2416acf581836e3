# SPDX-License-Identifier: GPL-3.0-or-later
# Hardening of every target, as Debian and KeePassXC build: a stack protector on every function
# with a local array or address taken, probing of large stack frames, control-flow protection,
# checked string and memory calls (_FORTIFY_SOURCE, which needs optimisation), read-only
# relocations bound at start-up, and position-independent executables. tests/HardeningTest.sh
# checks the built program and tool with readelf.
include(CheckCXXCompilerFlag)
include(CheckCXXSourceCompiles)
include(CheckPIESupported)

check_pie_supported()
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

foreach(flag -fstack-protector-strong -fstack-clash-protection -fcf-protection)
  string(MAKE_C_IDENTIFIER "VARNHOLT_HAS${flag}" known)
  check_cxx_compiler_flag(${flag} ${known})
  if(${known})
    target_compile_options(varnholt_options INTERFACE ${flag})
  endif()
endforeach()
target_link_options(varnholt_options INTERFACE -Wl,-z,relro -Wl,-z,now)

# Level 3 checks sizes known only at run time; it needs __builtin_dynamic_object_size. The
# sanitizers and libFuzzer bring checks of their own, which the fortified calls would hide.
if(NOT VARNHOLT_SANITIZE AND NOT VARNHOLT_TSAN AND NOT VARNHOLT_FUZZ)
  check_cxx_source_compiles("
    #if !defined(__has_builtin) || !__has_builtin(__builtin_dynamic_object_size)
    #error no dynamic object size
    #endif
    int main() { return 0; }" VARNHOLT_HAS_DYNAMIC_OBJECT_SIZE)
  if(VARNHOLT_HAS_DYNAMIC_OBJECT_SIZE)
    set(VARNHOLT_FORTIFY_LEVEL 3)
  else()
    set(VARNHOLT_FORTIFY_LEVEL 2)
  endif()
  set(VARNHOLT_OPTIMISED "$<CONFIG:Release,RelWithDebInfo,MinSizeRel>")
  target_compile_options(varnholt_options INTERFACE
    "$<${VARNHOLT_OPTIMISED}:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=${VARNHOLT_FORTIFY_LEVEL}>")
  set(VARNHOLT_FORTIFY_CHECK "$<IF:${VARNHOLT_OPTIMISED},fortify,unfortified>")
else()
  set(VARNHOLT_FORTIFY_CHECK unfortified)
endif()
# The control-flow marks exist on x86 only.
if(VARNHOLT_HAS_fcf_protection AND CMAKE_SYSTEM_PROCESSOR MATCHES "x86_64|AMD64|i.86")
  set(VARNHOLT_CET_CHECK cet)
else()
  set(VARNHOLT_CET_CHECK nocet)
endif()
