# Installs the current build into a fresh prefix, checks the installed layout,
# then configures, builds and runs the consumer project against that prefix.
# The consumer runs without ORX_CATALOG_PATH, from a folder of its own, and
# must still print the endless-loop text of the shipped catalog; the
# installed libraries must not name the folder of the build machine.
#   cmake -DBUILD_DIR=... -DWORK_DIR=... -DCONSUMER_DIR=... -DGENERATOR=...
#         -DCXX_COMPILER=... -DSOURCE_DIR=... [-DCXX_FLAGS=...] [-DEXPECT_TOOL=ON]
#         -P BuildConsumer.cmake

# Runs a command and stops the script with its output when it fails.
function(run_step description)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE output
                  ERROR_VARIABLE output)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${description} failed (${status}):\n${output}")
  endif()
  message(STATUS "${description}: done")
endfunction()

foreach(required BUILD_DIR WORK_DIR CONSUMER_DIR GENERATOR CXX_COMPILER SOURCE_DIR)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "BuildConsumer.cmake needs -D${required}=...")
  endif()
endforeach()

set(prefix ${WORK_DIR}/prefix)
set(consumer_build ${WORK_DIR}/consumer-build)
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})

run_step("Install into ${prefix}" ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})

set(expected_files
  include/VKTTimeSolver/VKTModelTimeSolver.h
  include/VKTTimeSolver/VKTITimedActivity.h
  include/VKTTimeSolver/ActivityTreeBuilder.h
  include/VKTTimeSolver/Plan.h
  include/VKTTimeSolver/PlanFiles.h
  share/VKTTimeSolver/catalogs/VKTTimeSolverService.CATNls)
if(EXPECT_TOOL)
  list(APPEND expected_files bin/vkt-solve)
endif()
foreach(expected ${expected_files})
  if(NOT EXISTS ${prefix}/${expected})
    message(FATAL_ERROR "The install is missing ${expected}")
  endif()
endforeach()

# Of the memory utilities only the huge-page allocator and the compact array
# that public headers hold are installed: no pool, slab source or poisoning.
file(GLOB memory_headers RELATIVE ${SOURCE_DIR}/platform/memory ${SOURCE_DIR}/platform/memory/*.h)
list(REMOVE_ITEM memory_headers ORXHugePageAllocator.h ORXCompactArray.h)
foreach(header ${memory_headers})
  if(EXISTS ${prefix}/include/VKTTimeSolver/${header})
    message(FATAL_ERROR "The install holds the memory internal ${header}")
  endif()
endforeach()

# The tool, the value-type API, the formats library and the Python module
# build on the installed headers alone: every header they include is one of
# their own files or an installed one.
set(own_folders tools/vkt-solve tools/vkt-solve/reading tools/vkt-solve/solving tools/vkt-solve/reporting
  tools/vkt-solve/risk plan formats python/src)
set(own_sources "")
foreach(folder ${own_folders})
  file(GLOB folder_sources ${SOURCE_DIR}/${folder}/*.h ${SOURCE_DIR}/${folder}/*.cpp)
  list(APPEND own_sources ${folder_sources})
endforeach()
set(internal_includes "")
foreach(source ${own_sources})
  file(STRINGS ${source} include_lines REGEX "^#include [\"<]")
  foreach(line ${include_lines})
    string(REGEX REPLACE "^#include [\"<]([^\">]+)[\">].*" "\\1" header "${line}")
    # Headers of the system and of other packages are no file of the source tree.
    if(line MATCHES "^#include <" AND NOT header MATCHES "^VKTTimeSolver/")
      continue()
    endif()
    set(found FALSE)
    foreach(folder ${own_folders})
      if(EXISTS ${SOURCE_DIR}/${folder}/${header})
        set(found TRUE)
      endif()
    endforeach()
    if(EXISTS ${prefix}/include/VKTTimeSolver/${header} OR EXISTS ${prefix}/include/${header})
      set(found TRUE)
    endif()
    if(NOT found)
      file(RELATIVE_PATH shown ${SOURCE_DIR} ${source})
      list(APPEND internal_includes "${shown}: ${header}")
    endif()
  endforeach()
endforeach()
if(internal_includes)
  string(REPLACE ";" "\n  " internal_includes "${internal_includes}")
  message(FATAL_ERROR "These include headers of the library that are not installed:\n  ${internal_includes}")
endif()
message(STATUS "Only installed headers of the library are included: done")

# The package needs no JSON parser: the formats library carries its own.
file(GLOB target_files ${prefix}/lib*/cmake/VKTTimeSolver/VKTTimeSolverTargets*.cmake)
foreach(target_file ${target_files})
  file(STRINGS ${target_file} parser_lines REGEX "nlohmann")
  if(parser_lines)
    message(FATAL_ERROR "${target_file} names a JSON parser package: ${parser_lines}")
  endif()
endforeach()

run_step("Configure the consumer" ${CMAKE_COMMAND} -S ${CONSUMER_DIR} -B ${consumer_build}
  -G ${GENERATOR} -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_CXX_COMPILER=${CXX_COMPILER}
  "-DCMAKE_CXX_FLAGS=${CXX_FLAGS}" -DCMAKE_FIND_PACKAGE_NO_PACKAGE_REGISTRY=ON)
run_step("Build the consumer" ${CMAKE_COMMAND} --build ${consumer_build})
# The installed libraries: no text in them names the source or build folder.
# A sanitizer build is left out: its instrumentation records the source files
# as the compiler was given them.
set(installed_libraries "")
if(NOT CXX_FLAGS MATCHES "sanitize")
  file(GLOB_RECURSE installed_libraries ${prefix}/*.a)
endif()
foreach(library ${installed_libraries})
  file(STRINGS ${library} machine_paths REGEX "${SOURCE_DIR}|${BUILD_DIR}")
  # clang 14 names a lambda's type in the debug information after the source
  # file as the build gave it, which -ffile-prefix-map does not rewrite; such a
  # name is no path that the library opens or prints.
  if(CXX_COMPILER MATCHES "clang")
    list(FILTER machine_paths EXCLUDE REGEX "\\(lambda at ")
  endif()
  if(machine_paths)
    list(GET machine_paths 0 first_path)
    message(FATAL_ERROR "${library} names a folder of the build machine: ${first_path}")
  endif()
endforeach()

# The endless-loop text as the shipped catalog writes it.
file(STRINGS ${SOURCE_DIR}/catalogs/VKTTimeSolverService.CATNls loop_line
  REGEX "^InfiniteLoopWarningMsg = ")
string(REGEX MATCH "^InfiniteLoopWarningMsg = \"(.*)\"" loop_text "${loop_line}")
set(loop_text "${CMAKE_MATCH_1}")

set(elsewhere ${WORK_DIR}/elsewhere)
file(MAKE_DIRECTORY ${elsewhere})
execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=ORX_CATALOG_PATH ${consumer_build}/consumer
  WORKING_DIRECTORY ${elsewhere} RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "Run the consumer failed (${status}):\n${output}")
endif()
string(FIND "${output}" "loop warning: ${loop_text}\n" found)
if(loop_text STREQUAL "" OR found EQUAL -1)
  message(FATAL_ERROR "The consumer's loop warning is not the catalog's text \"${loop_text}\":\n${output}")
endif()
message(STATUS "Run the consumer: done")

# The value-type consumer solves a plan it builds and one it reads.
execute_process(COMMAND ${consumer_build}/plan_consumer ${SOURCE_DIR}/examples/house.json
  WORKING_DIRECTORY ${elsewhere} RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "Run the value-type consumer failed (${status}):\n${output}")
endif()
execute_process(COMMAND ${consumer_build}/value_consumer
  WORKING_DIRECTORY ${elsewhere} RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "Run the value-type consumer without formats failed (${status}):\n${output}")
endif()
message(STATUS "Run the value-type consumer: done")

# The Python package, when the build has it: the installed one imports and
# solves, and the folder it goes to under the build's own prefix is one the
# interpreter searches.
if(PYTHON_EXECUTABLE AND PYTHON_INSTALL_DIR)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env PYTHONPATH=${prefix}/${PYTHON_INSTALL_DIR} ${PYTHON_EXECUTABLE} -c
      "import vktsolve, sys; s = vktsolve.solve(vktsolve.read_plan(sys.argv[1])); assert vktsolve.__file__.startswith(sys.argv[2]); assert not s.warning; print(s.to_frame().shape)"
      ${SOURCE_DIR}/examples/house.json ${prefix}
    WORKING_DIRECTORY ${elsewhere} RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "The installed Python package failed (${status}):\n${output}")
  endif()
  execute_process(COMMAND ${PYTHON_EXECUTABLE} -c "import sys; sys.exit(sys.argv[1] not in sys.path)"
    ${INSTALL_PREFIX}/${PYTHON_INSTALL_DIR} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${PYTHON_EXECUTABLE} does not search ${INSTALL_PREFIX}/${PYTHON_INSTALL_DIR}")
  endif()
  message(STATUS "Run the installed Python package: done")
endif()
