# Each build of the transform's passes is compiled for its own vector unit. Its object file
# may define its entry point and nothing else of outside linkage: a shared helper compiled
# with AVX-512 and picked by the linker for everyone would stop processors without it.
#
#   cmake -DOBJECTS=<objects;...> -DNM=<nm> -P vector_builds.cmake
set(found 0)
foreach(object IN LISTS OBJECTS)
    if(NOT object MATCHES "fft_build_([a-z0-9]+)\\.cpp\\.o$")
        continue()
    endif()
    math(EXPR found "${found} + 1")
    execute_process(COMMAND ${NM} -C --defined-only --extern-only ${object}
        OUTPUT_VARIABLE symbols RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "cannot list the symbols of ${object}")
    endif()
    # Code only: a sanitizer's type data (weak objects, "V") carries no instructions.
    string(REGEX REPLACE "[^\n]* [^TWtw] [^\n]*\n" "" code "${symbols}")
    string(REGEX REPLACE "[^\n]* fft::transform[A-Za-z0-9]+\\([^\n]*\n" "" others "${code}")
    if(NOT others STREQUAL "")
        message(FATAL_ERROR "${object} shares more than its entry point:\n${others}")
    endif()
endforeach()
if(NOT found EQUAL 4)
    message(FATAL_ERROR "expected the four builds of the passes, found ${found}")
endif()
