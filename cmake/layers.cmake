# The one-way layers of src/, read from the #include lines.
#
#   cmake -DSOURCE_DIR=<src> -DCORE_SOURCES=<a.cpp;b.cpp> -DCONSOLE_SOURCES=<c.cpp;d.cpp>
#         -DMODE=check -P layers.cmake
#       fails when a folder below shell/ includes a shell/ header, when vcl/ includes a
#       header of any folder above it, when a file outside shell/ (and the launcher's own
#       setup/) defines a member of the main window, when a file of the Qt-free core
#       (CORE_SOURCES and the headers beside them) includes Qt, when a file of the windowless
#       console (console/, CONSOLE_SOURCES and the headers beside them) includes widgets,
#       painting, printing, a form, or a header of the project that is neither the core's nor
#       the console's (a header without sources of its own may, when it includes no Qt), or
#       when two folders include each other, directly or through others.
#   cmake -DSOURCE_DIR=<src> -DMODE=graph -P layers.cmake
#       prints the folder-level include graph: "from -> to (number of #include lines)".

cmake_minimum_required(VERSION 3.22)
get_filename_component(SOURCE_DIR "${SOURCE_DIR}" ABSOLUTE)

set(below_shell vcl serial link display record files instrument console log command publish)
set(above_vcl serial link display record files instrument shell analysis forms setup console log command
    publish)

# The files of a library: its sources and the headers beside them.
function(library_files sources result)
    set(files "")
    foreach(source IN LISTS sources)
        file(RELATIVE_PATH relative "${SOURCE_DIR}" "${source}")
        list(APPEND files "${relative}")
        string(REGEX REPLACE "\\.cpp$" ".h" header "${relative}")
        if(EXISTS "${SOURCE_DIR}/${header}")
            list(APPEND files "${header}")
        endif()
    endforeach()
    set(${result} "${files}" PARENT_SCOPE)
endfunction()

library_files("${CORE_SOURCES}" core_files)
# The windowless console builds with Qt Core alone; this keeps it from reaching the rest by a
# longer include path than the compiler's.
library_files("${CONSOLE_SOURCES}" windowless_files)
file(GLOB_RECURSE console_folder RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/console/*")
list(APPEND windowless_files ${console_folder})

# True when a file of the windowless console may include the project's header `header`.
function(windowless_may_include header result)
    set(allowed FALSE)
    if(header IN_LIST windowless_files OR header IN_LIST core_files)
        set(allowed TRUE)
    else()
        string(REGEX REPLACE "\\.h$" ".cpp" source "${header}")
        if(EXISTS "${SOURCE_DIR}/${header}" AND NOT EXISTS "${SOURCE_DIR}/${source}")
            file(STRINGS "${SOURCE_DIR}/${header}" qt_lines REGEX "^[ \t]*#[ \t]*include[ \t]*<Q")
            if(NOT qt_lines)
                set(allowed TRUE)
            endif()
        endif()
    endif()
    set(${result} ${allowed} PARENT_SCOPE)
endfunction()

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
        if(file IN_LIST windowless_files)
            set(allowed TRUE)
            if(line MATCHES "#[ \t]*include[ \t]*(<Qt(Widgets|Gui|PrintSupport)/|<QWidget|\"ui_)")
                set(allowed FALSE)
            elseif(line MATCHES "#[ \t]*include[ \t]*\"([^/\"]+/[^\"]+)\"")
                windowless_may_include("${CMAKE_MATCH_1}" allowed)
            endif()
            if(NOT allowed)
                list(APPEND problems "${file}: ${line} (the console runs without widgets)")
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

# No two folders include each other, however long the way round: each folder's reach is
# grown until it stops growing, and a folder that reaches itself is part of a cycle.
list(REMOVE_DUPLICATES edges)
set(folders "")
foreach(edge IN LISTS edges)
    string(REGEX MATCH "^[^ ]+" from "${edge}")
    list(APPEND folders "${from}")
endforeach()
list(REMOVE_DUPLICATES folders)
foreach(start IN LISTS folders)
    set(reach "")
    set(frontier "${start}")
    while(frontier)
        set(next "")
        foreach(edge IN LISTS edges)
            string(REGEX MATCH "^([^ ]+) -> (.+)$" pair "${edge}")
            if(CMAKE_MATCH_1 IN_LIST frontier AND NOT CMAKE_MATCH_2 IN_LIST reach)
                list(APPEND reach "${CMAKE_MATCH_2}")
                list(APPEND next "${CMAKE_MATCH_2}")
            endif()
        endforeach()
        set(frontier "${next}")
    endwhile()
    if(start IN_LIST reach)
        list(APPEND problems "${start}/: includes reach back to it (a cycle among the folders)")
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
