# Every library comes from a Debian package (tools/install-deps.sh).

find_package(Qt6 6.4 REQUIRED COMPONENTS Core Gui Widgets Concurrent)
if(VANTREL_BUILD_TESTS)
  find_package(Qt6 6.4 REQUIRED COMPONENTS Test)
endif()
find_package(nlohmann_json 3.10 REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(EXEMPI REQUIRED IMPORTED_TARGET exempi-2.0)
pkg_check_modules(EXIV2 REQUIRED IMPORTED_TARGET exiv2)
pkg_check_modules(LIBRAW REQUIRED IMPORTED_TARGET libraw_r)

if(VANTREL_BUILD_TESTS)
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()
if(VANTREL_BUILD_BENCHMARKS)
  find_package(benchmark REQUIRED)
endif()
