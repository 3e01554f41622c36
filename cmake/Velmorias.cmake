# One static library per source folder: every .cpp/.h in the folder belongs to it.
function(velmorias_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_library(velmorias_${name} STATIC ${sources})
  target_include_directories(velmorias_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(velmorias_${name} PUBLIC ${ARG_DEPS})
endfunction()

# Every tst_*.cpp in a test folder is one QtTest executable registered with CTest.
# Tests always run in a fresh data root (VELMORIAS_HOME) under the offscreen platform,
# with the program's own (Spanish) locale as the default. The ones named in
# BAJO_X run instead under an X server of their own with a window manager
# (tests/support/bajo_x), where keys, focus and the desktop's theme are real.
function(velmorias_tests)
  cmake_parse_arguments(ARG "" "" "DEPS;BAJO_X" ${ARGN})
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tst_*.cpp)
  file(GLOB extra CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/support_*.cpp
                                    ${CMAKE_CURRENT_SOURCE_DIR}/support_*.h)
  get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  foreach(src ${tests})
    get_filename_component(base ${src} NAME_WE)
    set(target ${folder}_${base})
    add_executable(${target} ${src} ${extra} ${PROJECT_SOURCE_DIR}/tests/support/locale_programa.cpp
                             ${PROJECT_SOURCE_DIR}/tests/support/teclado_programa.cpp)
    target_link_libraries(${target} PRIVATE velmorias_testsupport Qt6::Test ${ARG_DEPS})
    set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/${folder})
    if(base IN_LIST ARG_BAJO_X)
      add_test(NAME ${folder}.${base} COMMAND ${PROJECT_SOURCE_DIR}/tests/support/bajo_x $<TARGET_FILE:${target}>)
      set(plataforma "")
    else()
      add_test(NAME ${folder}.${base} COMMAND ${target})
      set(plataforma "QT_QPA_PLATFORM=offscreen;")
    endif()
    set_tests_properties(${folder}.${base} PROPERTIES
      ENVIRONMENT "${plataforma}LC_ALL=C.UTF-8;VELMORIAS_TEMPLATE=${VELMORIAS_RUN_DIR}/Datos/VELMORIAS00.db;VELMORIAS_SOURCE=${PROJECT_SOURCE_DIR}"
      TIMEOUT 300)
  endforeach()
endfunction()
