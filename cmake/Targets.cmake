# Helpers that give every target the same shape.

# The Qt headers most files include, precompiled once per target.
set(VANTREL_QT_PCH
    <QString> <QStringList> <QByteArray> <QList> <QHash> <QSet> <QUrl>
    <QUuid> <QDateTime> <QVariant> <QObject>
    <memory> <optional> <vector> <string> <functional> <mutex> <variant>
    <nlohmann/json.hpp>)

# kestrum_precompile_headers(<target>): the shared header cache. The first
# target to ask compiles it; every later one reuses it.
function(kestrum_precompile_headers target)
  get_property(_owner GLOBAL PROPERTY VANTREL_PCH_OWNER)
  if(_owner)
    target_precompile_headers(${target} REUSE_FROM ${_owner})
  else()
    target_precompile_headers(${target} PRIVATE ${VANTREL_QT_PCH})
    set_property(GLOBAL PROPERTY VANTREL_PCH_OWNER ${target})
  endif()
endfunction()

# vantrel_add_library(<name> SOURCES ... [LIBS ...])
# A folder whose first sources have not landed yet is an interface target,
# so the dependency graph is already the final one.
function(vantrel_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  if(ARG_SOURCES)
    add_library(${name} STATIC ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_LIBS})
    target_precompile_headers(${name} PRIVATE ${VANTREL_QT_PCH})
    # Sources compile in batches like the engine's: names at file scope of
    # a .cpp must differ across the files of the target. GCC warns of a type
    # with linkage that holds one from an anonymous namespace unless both
    # are in the main file; in a batch no file is, and the batch is still
    # one translation unit.
    set_target_properties(${name} PROPERTIES UNITY_BUILD ${VANTREL_UNITY_BUILD})
    if(VANTREL_UNITY_BUILD AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      target_compile_options(${name} PRIVATE -Wno-subobject-linkage)
    endif()
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_LIBS})
  endif()
endfunction()

# vantrel_add_test_suite(<name> SOURCES ... [LIBS ...] [GUI] [QTTEST])
# One executable per area keeps link time low; CTest discovers each case.
# GUI suites get a QApplication (offscreen) instead of a QCoreApplication.
# QTTEST links Qt's test library (QSignalSpy, QTest input events); it adds
# per-target definitions, so such a suite compiles its own header cache.
function(vantrel_add_test_suite name)
  cmake_parse_arguments(ARG "GUI;QTTEST" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  # Test files of one folder share batches like the engine's: names in their
  # anonymous namespaces must differ across the folder.
  # Test files are small beside the gtest and Qt headers they all parse, so
  # larger batches than the engine's pay off (16 took the least CPU time of
  # 8, 12 and 16 for a clean build).
  set_target_properties(${name} PROPERTIES UNITY_BUILD ${VANTREL_UNITY_BUILD} UNITY_BUILD_BATCH_SIZE 16)
  # GCC warns when a class with linkage (the one TEST_F makes) derives from a
  # fixture in an anonymous namespace, unless the fixture is in the main file.
  # In a batch no test file is the main file, and each batch is still a
  # single translation unit, so the warning only says the file was included.
  if(VANTREL_UNITY_BUILD AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${name} PRIVATE -Wno-subobject-linkage)
  endif()
  if(ARG_GUI)
    target_link_libraries(${name} PRIVATE vantrel_test_gui_main)
  else()
    target_link_libraries(${name} PRIVATE vantrel_test_main)
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} vantrel_test_support GTest::gmock)
  if(ARG_QTTEST)
    target_link_libraries(${name} PRIVATE Qt6::Test)
    target_precompile_headers(${name} PRIVATE <gtest/gtest.h> <gmock/gmock.h> ${VANTREL_QT_PCH}
      ${PROJECT_SOURCE_DIR}/tests/support/QtPrinters.h)
  else()
    target_precompile_headers(${name} REUSE_FROM vantrel_test_support)
  endif()
  # One variable only: a list here would be split into property names and
  # swallow the time limit after it. The fixture root is compiled in.
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 120)
endfunction()

# vantrel_check_layers(<prefix> VARS <var prefix> [FORBIDDEN <folder>...] [ENGINE <folder>...])
# Fails the build on an include against the layers of the current folder
# (cmake/CheckLayers.cmake). <var prefix>_LAYERS lists its layers and
# <var prefix>_LAYER_<layer> what each builds on directly; the check runs
# again whenever a source of the folder changes.
function(vantrel_check_layers prefix)
  cmake_parse_arguments(ARG "" "VARS" "FORBIDDEN;ENGINE" ${ARGN})
  set(_table "")
  foreach(_layer IN LISTS ${ARG_VARS}_LAYERS)
    string(APPEND _table "set(LAYER_${_layer} \"${${ARG_VARS}_LAYER_${_layer}}\")\n")
  endforeach()
  string(APPEND _table "set(LAYERS \"${${ARG_VARS}_LAYERS}\")\n")
  set(_table_file ${CMAKE_CURRENT_BINARY_DIR}/${prefix}Layers.cmake)
  file(GENERATE OUTPUT ${_table_file} CONTENT "${_table}")
  set(_limits "")
  if(ARG_FORBIDDEN)
    string(REPLACE ";" "," _forbidden "${ARG_FORBIDDEN}")
    list(APPEND _limits "-DFORBIDDEN=${_forbidden}")
  endif()
  if(ARG_ENGINE)
    string(REPLACE ";" "," _engine "${ARG_ENGINE}")
    list(APPEND _limits "-DENGINE=${_engine}")
  endif()
  file(GLOB_RECURSE _sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  set(_stamp ${CMAKE_CURRENT_BINARY_DIR}/layer_check.stamp)
  add_custom_command(
    OUTPUT ${_stamp}
    COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_CURRENT_SOURCE_DIR} -DPREFIX=${prefix} -DTABLE=${_table_file}
            ${_limits} -P ${PROJECT_SOURCE_DIR}/cmake/CheckLayers.cmake
    COMMAND ${CMAKE_COMMAND} -E touch ${_stamp}
    DEPENDS ${_sources} ${PROJECT_SOURCE_DIR}/cmake/CheckLayers.cmake ${_table_file}
    COMMENT "Checking the layers of ${prefix}/"
    VERBATIM)
  string(TOLOWER ${prefix} _name)
  add_custom_target(${_name}_layer_check ALL DEPENDS ${_stamp})
endfunction()
