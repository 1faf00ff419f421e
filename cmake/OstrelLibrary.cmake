include(OstrelWarnings)

# A library target per folder of src/, named ostrel_<name> with the alias ostrel::<name>.
# Sources are every .cpp of the folder, so adding a file needs no edit here. DEPS are the targets
# the folder's headers include (PUBLIC: whoever includes those headers needs them too);
# PRIVATE_DEPS those only its sources include, which a user of the target must link itself to
# include them.
function(ostrel_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")  # a program's main is its own target
  add_library(ostrel_${name} STATIC ${sources})
  add_library(ostrel::${name} ALIAS ostrel_${name})
  # Each target exports its own folder only (as <build>/include/<name>/<name> -> src/<name>), so
  # "#include "<name>/..."" compiles only where <name> is linked: an include against the arrows
  # fails to compile instead of slipping through.
  set(exported "${PROJECT_BINARY_DIR}/include/${name}")
  file(MAKE_DIRECTORY "${exported}")
  file(CREATE_LINK "${CMAKE_CURRENT_SOURCE_DIR}" "${exported}/${name}" SYMBOLIC)
  target_include_directories(ostrel_${name} PUBLIC "${exported}")
  target_link_libraries(ostrel_${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  ostrel_warnings(ostrel_${name})
  # A switch over one of our enums names every value, so that a new batch kind or step status
  # fails to compile until each place decides what it means. Qt's enums have values by the
  # hundred that a handler rightly leaves to "default", so the Qt targets are spared.
  if(NOT "${ARG_DEPS};${ARG_PRIVATE_DEPS}" MATCHES "Qt6::")
    target_compile_options(ostrel_${name} PRIVATE -Wswitch-enum)
  endif()
endfunction()
