# orbitane_add_resources(TARGET SCRIPT...): compiles each PM resource script
# (.rc) with pmrc, at build time, into a C file that is added to TARGET and
# registers the script's resources as the program loads. pmrc preprocesses
# the script with TARGET's include directories, so that <os2.h> and the
# program's own headers of ids are found; the C file is made again when the
# script or anything it includes changes. TARGET is a program or a shared
# library: nothing would take the object out of a static library.
#
# Part of the orbitane-platform CMake package, which also gives pmrc as the
# imported target orbitane-platform::pmrc.
function(orbitane_add_resources target)
  set(includes "$<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>")
  foreach(script IN LISTS ARGN)
    get_filename_component(source ${script} ABSOLUTE)
    get_filename_component(name ${script} NAME)
    set(output ${CMAKE_CURRENT_BINARY_DIR}/${target}-resources/${name}.c)
    add_custom_command(OUTPUT ${output}
      COMMAND orbitane-platform::pmrc "$<$<BOOL:${includes}>:-I$<JOIN:${includes},;-I>>"
              ${source} -o ${output} --depfile ${output}.d
      DEPENDS ${source} orbitane-platform::pmrc
      DEPFILE ${output}.d
      COMMENT "Compiling the resource script ${script}"
      COMMAND_EXPAND_LISTS VERBATIM)
    target_sources(${target} PRIVATE ${output})
  endforeach()
endfunction()
