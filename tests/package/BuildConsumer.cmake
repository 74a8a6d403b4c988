# Installs the current build into a fresh prefix, checks the installed layout,
# then configures, builds and runs the consumer project against that prefix.
#   cmake -DBUILD_DIR=... -DWORK_DIR=... -DCONSUMER_DIR=... -DGENERATOR=...
#         -DCXX_COMPILER=... [-DCXX_FLAGS=...] [-DEXPECT_TOOL=ON] -P BuildConsumer.cmake

# Runs a command and stops the script with its output when it fails.
function(run_step description)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE output
                  ERROR_VARIABLE output)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${description} failed (${status}):\n${output}")
  endif()
  message(STATUS "${description}: done")
endfunction()

foreach(required BUILD_DIR WORK_DIR CONSUMER_DIR GENERATOR CXX_COMPILER)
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
  share/VKTTimeSolver/catalogs/VKTTimeSolverService.CATNls)
if(EXPECT_TOOL)
  list(APPEND expected_files bin/vkt-solve)
endif()
foreach(expected ${expected_files})
  if(NOT EXISTS ${prefix}/${expected})
    message(FATAL_ERROR "The install is missing ${expected}")
  endif()
endforeach()

run_step("Configure the consumer" ${CMAKE_COMMAND} -S ${CONSUMER_DIR} -B ${consumer_build}
  -G ${GENERATOR} -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_CXX_COMPILER=${CXX_COMPILER}
  "-DCMAKE_CXX_FLAGS=${CXX_FLAGS}" -DCMAKE_FIND_PACKAGE_NO_PACKAGE_REGISTRY=ON)
run_step("Build the consumer" ${CMAKE_COMMAND} --build ${consumer_build})
run_step("Run the consumer" ${consumer_build}/consumer)
