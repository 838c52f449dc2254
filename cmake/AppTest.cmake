include(GoogleTest)
# add_app_test(NAME [GUI] [POSTGRES] SOURCES... LIBS...) builds one GoogleTest executable and
# registers its cases with CTest, labelled by kind: gui (windows), cli (suites named
# *cli*) or core, so that `ctest -L core` is the fast loop. With POSTGRES its cases are
# registered a second time ("NAME.pg.", label postgres) to run against the throwaway
# PostgreSQL cluster. The test mains (tests/support) pin the
# platform, locale and time zone so results never depend on the machine.
function(add_app_test name)
  cmake_parse_arguments(T "GUI;POSTGRES" "" "SOURCES;LIBS" ${ARGN})
  if(T_GUI)
    add_executable(${name} ${T_SOURCES} ${PROJECT_SOURCE_DIR}/tests/support/gui_test_main.cpp)
    target_link_libraries(${name} PRIVATE Qt6::Widgets Qt6::Test server_template)
  else()
    add_executable(${name} ${T_SOURCES} ${PROJECT_SOURCE_DIR}/tests/support/test_main.cpp)
  endif()
  target_link_libraries(${name} PRIVATE ${T_LIBS} test_support GTest::gtest GTest::gmock)
  if(T_GUI)
    set(kind gui)
  elseif(name MATCHES "cli")
    set(kind cli)
  else()
    set(kind core)
  endif()
  gtest_discover_tests(${name}
    TEST_PREFIX "${name}."
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen LABELS ${kind})
  if(T_POSTGRES)
    gtest_discover_tests(${name}
      TEST_PREFIX "${name}.pg."
      DISCOVERY_TIMEOUT 60
      # One variable only: a list here would be split into properties of its own.
      # A GUI copy gets its offscreen platform from the test main, which sets it
      # when the environment names none.
      PROPERTIES ENVIRONMENT "LUANQISHE_TEST_PG=${TEST_PG_URI}"
                 FIXTURES_REQUIRED pg_cluster
                 LABELS postgres)
  endif()
endfunction()
