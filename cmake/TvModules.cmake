# The precompiled header of the Qt types nearly every source uses, built once by the first library
# and reused by every other target that asks (one build of it instead of one a library). It is kept
# small on purpose: GCC reads the whole precompiled file for every source, and with the widget
# headers in it (over 200 MB) a source took as long as without it, the -O2 code generation being
# what costs. Builds with -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON skip it.
set(TV_PCH_HEADERS <QtCore/QString> <QtCore/QVariant> <QtCore/QList> <QtCore/QHash>)

# tv_precompiled_headers(<target>): the shared precompiled header, for a target that links the
# libraries (or Qt6::Core).
function(tv_precompiled_headers target)
  get_property(owner GLOBAL PROPERTY TV_PCH_OWNER)
  if(owner)
    target_precompile_headers(${target} REUSE_FROM ${owner})
  else()
    target_precompile_headers(${target} PRIVATE ${TV_PCH_HEADERS})
    set_property(GLOBAL PROPERTY TV_PCH_OWNER ${target})
  endif()
endfunction()

# tv_library(<name> <folder> <deps...>): a static library from every source under <folder>
# (a program's main.cpp excepted). Rooms are declared from the bottom up, so every room a library
# links must already be declared: a name that is neither a declared target nor an imported one
# ("Pkg::Lib") stops the configuration instead of turning into a bare "-ltv_..." that fails, or
# links the wrong thing, much later.
function(tv_library name folder)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
    ${CMAKE_SOURCE_DIR}/${folder}/*.cpp ${CMAKE_SOURCE_DIR}/${folder}/*.c
    ${CMAKE_SOURCE_DIR}/${folder}/*.h ${CMAKE_SOURCE_DIR}/${folder}/*.qrc)
  list(FILTER srcs EXCLUDE REGEX "/main\\.cpp$")
  if(NOT srcs)
    message(FATAL_ERROR "tv_library(${name}): no sources under ${folder}")
  endif()
  set(deps)
  foreach(d ${ARGN})
    if(NOT TARGET ${d})
      message(FATAL_ERROR "tv_library(${name}) links '${d}', which is not declared before it "
                          "(declare the room below it, or find_package the library)")
    endif()
    list(APPEND deps ${d})
  endforeach()
  # Resource files go into an object library of their own: the rule that compiles them waits for
  # every library its target links, which held back each library above a resource one until all
  # the libraries below it were built.
  set(qrcs ${srcs})
  list(FILTER qrcs INCLUDE REGEX "\\.qrc$")
  list(FILTER srcs EXCLUDE REGEX "\\.qrc$")
  add_library(tv_${name} STATIC ${srcs})
  if(qrcs)
    add_library(tv_${name}_recursos OBJECT ${qrcs})
    target_link_libraries(tv_${name}_recursos PRIVATE Qt6::Core)
    set_target_properties(tv_${name}_recursos PROPERTIES AUTOMOC OFF)
    target_sources(tv_${name} PRIVATE $<TARGET_OBJECTS:tv_${name}_recursos>)
  endif()
  target_include_directories(tv_${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(tv_${name} PUBLIC ${deps})
  target_compile_options(tv_${name} PRIVATE -Wall -Wextra)
  tv_precompiled_headers(tv_${name})
  set_property(GLOBAL APPEND PROPERTY TV_LIBRARIES tv_${name})
endfunction()

# tv_test_suite(<name> <folder> <libs...>): one executable for all test classes of a folder,
# registered twice with CTest: once on SQLite and once on PostgreSQL (only classes that touch SQL
# run in the PostgreSQL pass).
function(tv_test_suite name folder)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.h)
  if(NOT srcs)
    return()
  endif()
  set(deps)
  foreach(d ${ARGN})
    if(TARGET ${d} OR d MATCHES "::")
      list(APPEND deps ${d})
    endif()
  endforeach()
  add_executable(tests_${name} ${srcs})
  target_link_libraries(tests_${name} PRIVATE tv_testsupport ${deps})
  target_compile_options(tests_${name} PRIVATE -Wall -Wextra)
  # Test sources stay out of unity batches: each class registers itself at static initialisation and
  # the suite runs the classes in that order; batched, the order changed and some classes failed
  # after others that leave state behind (the accounts suite's TstFacAuto after TstPortal and the
  # replication tests). The library code the suites link is batched all the same.
  set_target_properties(tests_${name} PROPERTIES UNITY_BUILD OFF)
  target_precompile_headers(tests_${name} REUSE_FROM tv_testsupport)
  foreach(backend sqlite postgres)
    add_test(NAME ${name}_${backend} COMMAND tests_${name})
    set_tests_properties(${name}_${backend} PROPERTIES
      ENVIRONMENT "TV_TEST_BACKEND=${backend};QT_QPA_PLATFORM=offscreen"
      TIMEOUT 900)
  endforeach()
endfunction()
