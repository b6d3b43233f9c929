# SPDX-License-Identifier: GPL-3.0-or-later
# Precompiled headers, shared: the Qt and standard headers take most of the
# time our files need to compile, so each kind of target reuses one
# precompiled header built once per build: the core headers, or those and the
# window system's. A header precompiled with other settings is not used (GCC
# checks, and -Winvalid-pch says so); Qt builds all our code position
# independent, so libraries, tests and programs share the same two.
option(SORVANE_PCH "Share precompiled Qt headers between targets" ON)

set(SORVANE_PCH_DIR ${CMAKE_CURRENT_LIST_DIR}/pch)

function(sorvane_pch_host name header qt)
    add_library(${name} STATIC EXCLUDE_FROM_ALL ${SORVANE_PCH_DIR}/host.cpp)
    target_link_libraries(${name} PRIVATE ${qt})
    sorvane_warnings(${name})
    target_precompile_headers(${name} PRIVATE ${SORVANE_PCH_DIR}/${header})
endfunction()

if(SORVANE_PCH)
    sorvane_pch_host(sorvane_pch_core core.h Qt6::Core)
    sorvane_pch_host(sorvane_pch_widgets widgets.h Qt6::Widgets)
endif()

# Uses the shared precompiled header of the kind: core or widgets.
function(sorvane_precompiled target kind)
    if(SORVANE_PCH)
        target_precompile_headers(${target} REUSE_FROM sorvane_pch_${kind})
    endif()
endfunction()
