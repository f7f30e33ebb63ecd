# The browser tests: each NAME.test.js here drives Debian's chromium over the DevTools protocol
# against the page scripts/web laid out (ZELVORIA_WEB_DIR), with the native tree's
# zelvoria-server and zelvoria-sim beside it (ZELVORIA_NATIVE_DIR). Included by the web tree
# (host/web), so `ctest --test-dir build/web-tree` runs them; puppeteer-core comes from
# tests/web/package-lock.json (npm ci), with no browser of its own.
set(ZELVORIA_WEB_DIR "${CMAKE_SOURCE_DIR}/build/web" CACHE PATH "The page's folder as scripts/web lays it out")
set(ZELVORIA_NATIVE_DIR "${CMAKE_SOURCE_DIR}/build/test" CACHE PATH "The native tree with zelvoria-server and zelvoria-sim")
find_program(ZELVORIA_NODE node NO_CMAKE_FIND_ROOT_PATH)
if(NOT ZELVORIA_NODE)
  message(STATUS "tests/web: no node, the browser tests are not set up")
  return()
endif()
enable_testing()
file(GLOB browser_tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.test.js)
foreach(file IN LISTS browser_tests)
  get_filename_component(name ${file} NAME)
  string(REPLACE ".test.js" "" name ${name})
  add_test(NAME web_${name} COMMAND ${ZELVORIA_NODE} --test --test-reporter=tap ${file}
           WORKING_DIRECTORY ${CMAKE_CURRENT_LIST_DIR})
  set_tests_properties(web_${name} PROPERTIES LABELS browser TIMEOUT 900 ENVIRONMENT
                       "ZELVORIA_WEB_DIR=${ZELVORIA_WEB_DIR};ZELVORIA_NATIVE_DIR=${ZELVORIA_NATIVE_DIR}")
endforeach()
