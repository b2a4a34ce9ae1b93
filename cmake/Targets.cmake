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
