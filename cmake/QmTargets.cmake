# Object libraries per folder, and one test program per folder's tests/.

# Core folders may not include Qt: their objects get no Qt include path, and any
# source that names a Qt header fails the configure step.
function(qm_core_objects target dir)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
  file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.h)
  foreach(f IN LISTS sources headers)
    file(STRINGS ${f} qt_lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"](Q[A-Za-z]+|Qt[A-Za-z]*/)")
    if(qt_lines)
      message(FATAL_ERROR "${f} is core code and includes a Qt header: ${qt_lines}")
    endif()
  endforeach()
  if(NOT sources)
    set(sources ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(${target} OBJECT ${sources})
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
endfunction()

# Folders of the desktop side: Qt allowed. Further arguments name subfolders of dir
# (a family of classes each) whose sources belong to the same target.
function(qm_qt_objects target dir)
  set(globs ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
  foreach(sub IN LISTS ARGN)
    list(APPEND globs ${CMAKE_SOURCE_DIR}/${dir}/${sub}/*.cpp)
  endforeach()
  file(GLOB sources CONFIGURE_DEPENDS ${globs})
  if(NOT sources)
    set(sources ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(${target} OBJECT ${sources})
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC Qt6::Core Qt6::Gui Qt6::Widgets)
  set_target_properties(${target} PROPERTIES AUTOMOC ON)
  qm_desktop_pch(${target})
endfunction()

# Qt's widget headers are parsed once for every desktop target. Under the sanitizers the
# desktop code is built without optimisation: windows and dialogs gain nothing from it
# in the tests, and it is most of the build's time. The header is made with the same
# flags as its users.
function(qm_desktop_pch target)
  if(NOT TARGET qm_qt_pch)
    add_library(qm_qt_pch OBJECT ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
    target_link_libraries(qm_qt_pch PUBLIC Qt6::Core Qt6::Gui Qt6::Widgets)
    target_precompile_headers(qm_qt_pch PRIVATE <QtWidgets/QtWidgets>)
    if(QM_SANITIZE)
      target_compile_options(qm_qt_pch PRIVATE -O0 -Winvalid-pch)
    endif()
  endif()
  if(QM_SANITIZE)
    target_compile_options(${target} PRIVATE -O0 -Winvalid-pch)
    # Eight files to a unit: at -O0 most of a file's time is the Qt and standard
    # templates it instantiates, which a batch shares.
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
    # The warning assumes a source file is compiled as its own unit; in a batch every
    # file's local types look as if they came from a header.
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
  target_precompile_headers(${target} REUSE_FROM qm_qt_pch)
endfunction()

# tests/*.cpp of a folder become one GoogleTest program, run by ctest from the folder's
# tests directory so fixtures are found by relative path.
function(qm_tests dir)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/tests/*.cpp)
  if(NOT sources)
    return()
  endif()
  string(REPLACE "/" "_" name ${dir})
  set(exe ${name}_tests)
  add_executable(${exe} ${sources})
  target_link_libraries(${exe} PRIVATE ${ARGN} GTest::gtest GTest::gmock GTest::gtest_main)
  # Test code itself is built without optimisation or debug information (a fifth of its
  # compile time): the code under test comes from the libraries, built alike for the
  # program and the tests, with theirs. GoogleTest's headers are parsed once per program.
  # Programs that link Qt are built position-independent as Qt asks and take Qt's
  # headers as well; the header must be made with the flags of its users.
  if("Qt6::Widgets" IN_LIST ARGN)
    set(pch qm_gtest_qt_pch)
  else()
    set(pch qm_gtest_pch)
  endif()
  if(NOT TARGET ${pch})
    add_library(${pch} OBJECT ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
    target_link_libraries(${pch} PRIVATE GTest::gtest GTest::gmock)
    target_compile_options(${pch} PRIVATE -O0 -g0 -Winvalid-pch)
    if(QM_SANITIZE)
      target_compile_options(${pch} PRIVATE -fno-sanitize=all)
    endif()
    if(pch STREQUAL qm_gtest_qt_pch)
      target_link_libraries(${pch} PRIVATE Qt6::Core Qt6::Gui Qt6::Widgets)
      target_precompile_headers(${pch} PRIVATE <gtest/gtest.h> <gmock/gmock.h> <QtWidgets/QtWidgets>)
    else()
      set_target_properties(${pch} PROPERTIES POSITION_INDEPENDENT_CODE OFF)
      target_compile_options(${pch} PRIVATE -fPIE)
      target_precompile_headers(${pch} PRIVATE <gtest/gtest.h> <gmock/gmock.h>)
    endif()
  endif()
  target_compile_options(${exe} PRIVATE -O0 -g0 -Winvalid-pch)
  # Under the sanitizers the test code itself is built without their checks: the code
  # under test is checked, in the libraries, and the runtime is linked in; checking the
  # tests' own lines tripled their compile time.
  if(QM_SANITIZE)
    target_compile_options(${exe} PRIVATE -fno-sanitize=all)
  endif()
  # Test files are compiled eight to a unit: most of a test file's time goes to the
  # templates it instantiates, which the files of a batch share. Each file keeps its
  # code in a namespace named after it, so helpers of one name never meet.
  set_target_properties(${exe} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
  target_compile_options(${exe} PRIVATE -Wno-subobject-linkage)
  target_precompile_headers(${exe} REUSE_FROM ${pch})
  target_include_directories(${exe} PRIVATE ${CMAKE_SOURCE_DIR})
  add_test(NAME ${exe} COMMAND ${exe} WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}/${dir}/tests)
  # Extra test pieces (modules to load, generated fixtures) of the folder; they may
  # hand environment settings back in QM_TEST_ENV.
  set(QM_TEST_ENV "")
  if(EXISTS ${CMAKE_SOURCE_DIR}/${dir}/tests/CMakeLists.txt)
    set(QM_TEST_EXE ${exe})
    add_subdirectory(${CMAKE_SOURCE_DIR}/${dir}/tests ${CMAKE_BINARY_DIR}/${dir}/tests)
  endif()
  set_tests_properties(${exe} PROPERTIES ENVIRONMENT
    "QT_QPA_PLATFORM=offscreen;QM_SOURCE_DIR=${CMAKE_SOURCE_DIR};LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/cmake/lsan.supp;${QM_TEST_ENV}")
endfunction()
