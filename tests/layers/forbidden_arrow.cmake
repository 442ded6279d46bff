# Configures a copy of the project whose compare layer also lists the report
# among its dependencies, and passes only when that configuration fails with
# the message of the forbidden arrow.
# cmake -DSOURCE=<project> -DSCRATCH=<empty folder to use> -P forbidden_arrow.cmake
file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH}/project)
file(GLOB entries RELATIVE ${SOURCE} ${SOURCE}/*)
foreach(entry ${entries})
  if(NOT entry STREQUAL "CMakeLists.txt")
    file(CREATE_LINK ${SOURCE}/${entry} ${SCRATCH}/project/${entry} SYMBOLIC)
  endif()
endforeach()

file(READ ${SOURCE}/CMakeLists.txt lists)
string(REGEX REPLACE "corvantis_layer\\(compare DEPENDS ([^)]*)\\)"
                     "corvantis_layer(compare DEPENDS \\1 report)" changed "${lists}")
if(changed STREQUAL lists)
  message(FATAL_ERROR "No corvantis_layer(compare DEPENDS ...) line to change in CMakeLists.txt")
endif()
file(WRITE ${SCRATCH}/project/CMakeLists.txt "${changed}")

execute_process(
  COMMAND ${CMAKE_COMMAND} -S ${SCRATCH}/project -B ${SCRATCH}/build
          -DCORVANTIS_BUILD_TESTS=OFF -DCORVANTIS_BUILD_BENCHMARKS=OFF
  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
file(REMOVE_RECURSE ${SCRATCH})
if(status EQUAL 0)
  message(FATAL_ERROR "Configuring with compare -> report succeeded:\n${output}")
endif()
if(NOT errors MATCHES "The compare layer must not depend on the report layer")
  message(FATAL_ERROR "Configuring failed, but not for the forbidden arrow:\n${errors}")
endif()
message(STATUS "Configuring with compare -> report fails as it should.")
