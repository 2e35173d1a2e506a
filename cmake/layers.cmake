# The one-way layers of src/, read from the #include lines.
#
#   cmake -DSOURCE_DIR=<src> -DCORE_SOURCES=<a.cpp;b.cpp> -DMODE=check -P layers.cmake
#       fails when a folder below shell/ includes a shell/ header, when vcl/ includes a
#       header of any folder above it, when a file outside shell/ (and the launcher's own
#       setup/) defines a member of the main window, or when a file of the Qt-free core
#       (CORE_SOURCES and the headers beside them) includes Qt.
#   cmake -DSOURCE_DIR=<src> -DMODE=graph -P layers.cmake
#       prints the folder-level include graph: "from -> to (number of #include lines)".

cmake_minimum_required(VERSION 3.22)
get_filename_component(SOURCE_DIR "${SOURCE_DIR}" ABSOLUTE)

set(below_shell vcl serial link display record files instrument)
set(above_vcl serial link display record files instrument shell analysis forms setup)

file(GLOB_RECURSE files RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*.h" "${SOURCE_DIR}/*.cpp")

set(problems "")
set(edges "")
foreach(file IN LISTS files)
    string(REGEX MATCH "^[^/]+" folder "${file}")
    # setup/ is a program of its own, whose window has the same designer name.
    if(NOT folder STREQUAL "shell" AND NOT folder STREQUAL "setup")
        file(STRINGS "${SOURCE_DIR}/${file}" definitions REGEX "TForm1::")
        if(definitions)
            list(APPEND problems "${file}: defines a member of TForm1 (only shell/ does)")
        endif()
    endif()
    file(STRINGS "${SOURCE_DIR}/${file}" includes REGEX "^[ \t]*#[ \t]*include")
    foreach(line IN LISTS includes)
        if(line MATCHES "#[ \t]*include[ \t]*\"([^/\"]+)/[^\"]+\"")
            set(to "${CMAKE_MATCH_1}")
            if(NOT to STREQUAL folder)
                list(APPEND edges "${folder} -> ${to}")
            endif()
            if(to STREQUAL "shell" AND folder IN_LIST below_shell)
                list(APPEND problems "${file}: ${line} (only shell/ knows the main window)")
            endif()
            if(folder STREQUAL "vcl" AND to IN_LIST above_vcl)
                list(APPEND problems "${file}: ${line} (vcl/ includes nothing above it)")
            endif()
        endif()
    endforeach()
endforeach()

if(MODE STREQUAL "graph")
    list(SORT edges)
    set(previous "")
    set(count 0)
    foreach(edge IN LISTS edges ITEMS "")
        if(NOT edge STREQUAL previous)
            if(count GREATER 0)
                message("${previous} (${count})")
            endif()
            set(previous "${edge}")
            set(count 0)
        endif()
        math(EXPR count "${count} + 1")
    endforeach()
    return()
endif()

# The core's own headers are those beside its sources.
set(core_files "")
foreach(source IN LISTS CORE_SOURCES)
    file(RELATIVE_PATH relative "${SOURCE_DIR}" "${source}")
    list(APPEND core_files "${relative}")
    string(REGEX REPLACE "\\.cpp$" ".h" header "${relative}")
    if(EXISTS "${SOURCE_DIR}/${header}")
        list(APPEND core_files "${header}")
    endif()
endforeach()
foreach(file IN LISTS core_files)
    file(STRINGS "${SOURCE_DIR}/${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*<Q")
    foreach(line IN LISTS includes)
        list(APPEND problems "${file}: ${line} (the core is Qt-free)")
    endforeach()
endforeach()

if(problems)
    list(JOIN problems "\n  " text)
    message(FATAL_ERROR "Includes against the layers:\n  ${text}")
endif()
