# SPDX-License-Identifier: GPL-3.0-or-later
# Our own code is built with many warnings; ./test and CI make them errors
# (SORVANE_WERROR), so a packager's compiler with other opinions still builds.
function(sorvane_warnings target)
    target_compile_options(${target} PRIVATE
        -Wall -Wextra -Wpedantic -Wshadow -Wconversion
        -Wnon-virtual-dtor -Woverloaded-virtual -Winvalid-pch)
    if(SORVANE_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
endfunction()

# One Qt Test executable per test file, registered with CTest.
# Usage: sorvane_add_test(tst_name SOURCES a.cpp ... LIBS lib ...)
function(sorvane_add_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE Qt6::Test ${ARG_LIBS})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
    sorvane_warnings(${name})
    if(ARG_LIBS MATCHES "sorvane_(ui|widgets|help)")
        sorvane_precompiled(${name} widgets)
    else()
        sorvane_precompiled(${name} core)
    endif()
    # A test's own moc output goes into its source file; the unit the moc
    # step adds is all but empty and would only spend time loading the header.
    set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/${name}_autogen/mocs_compilation.cpp
                                PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_LOGGING_RULES=*.debug=false")
endfunction()

# A library's files compiled a few at a time as one unit: the Qt headers they
# share are read once per unit instead of once per file.
function(sorvane_unity target)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
endfunction()
