# The Qt headers most of the program's sources include, parsed once into a precompiled header
# (the first library builds it, every other target that asks reuses it: one parse for the whole
# build instead of one a source). A source needs nothing to use it; one that includes other
# headers still compiles the same. Builds with -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON skip it.
set(TV_PCH_HEADERS
  <functional> <memory> <optional>
  <QtCore/QString> <QtCore/QStringList> <QtCore/QVariant> <QtCore/QList> <QtCore/QHash> <QtCore/QSet>
  <QtCore/QDateTime> <QtCore/QDir> <QtCore/QFile> <QtCore/QFileInfo> <QtCore/QRegularExpression>
  <QtCore/QTimer> <QtCore/QPointer> <QtCore/QLocale> <QtCore/QCoreApplication>
  <QtGui/QFont> <QtGui/QFontMetrics> <QtGui/QKeyEvent> <QtGui/QPainter> <QtGui/QScreen>
  <QtWidgets/QApplication> <QtWidgets/QWidget> <QtWidgets/QDialog> <QtWidgets/QFrame> <QtWidgets/QLabel>
  <QtWidgets/QLineEdit> <QtWidgets/QPushButton> <QtWidgets/QComboBox> <QtWidgets/QCheckBox>
  <QtWidgets/QRadioButton> <QtWidgets/QListWidget> <QtWidgets/QTreeWidget> <QtWidgets/QTableWidget>
  <QtWidgets/QTableView> <QtWidgets/QHeaderView> <QtWidgets/QTabWidget> <QtWidgets/QTextEdit>
  <QtWidgets/QBoxLayout>)

# tv_precompiled_headers(<target>): the shared precompiled header for a target that links Qt6::Widgets
# (directly or through a library).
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
# (a program's main.cpp excepted). A folder without sources yet makes no target, so layers can be
# added as they get code.
function(tv_library name folder)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
    ${CMAKE_SOURCE_DIR}/${folder}/*.cpp ${CMAKE_SOURCE_DIR}/${folder}/*.c
    ${CMAKE_SOURCE_DIR}/${folder}/*.h ${CMAKE_SOURCE_DIR}/${folder}/*.qrc)
  list(FILTER srcs EXCLUDE REGEX "/main\\.cpp$")
  if(NOT srcs)
    return()
  endif()
  set(deps)
  foreach(d ${ARGN})
    if(TARGET ${d} OR d MATCHES "::")
      list(APPEND deps ${d})
    endif()
  endforeach()
  add_library(tv_${name} STATIC ${srcs})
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
  target_precompile_headers(tests_${name} REUSE_FROM tv_testsupport)
  foreach(backend sqlite postgres)
    add_test(NAME ${name}_${backend} COMMAND tests_${name})
    set_tests_properties(${name}_${backend} PROPERTIES
      ENVIRONMENT "TV_TEST_BACKEND=${backend};QT_QPA_PLATFORM=offscreen"
      TIMEOUT 900)
  endforeach()
endfunction()
