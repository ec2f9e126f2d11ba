# The Windows programs' resources: the painter's icon (orchard.ico, made from the icons that
# tools/make_icons draws), the version information that Explorer shows in a file's properties,
# and the manifest that has them follow each monitor's scaling.
enable_language(RC)
set(ORCHARD_ICO ${CMAKE_BINARY_DIR}/orchard.ico)
set(ORCHARD_MANIFEST ${PROJECT_SOURCE_DIR}/data/windows/orchard.manifest)
function(orchard_windows_resources program description)
  set(rc ${CMAKE_BINARY_DIR}/resources/${program}.rc)
  configure_file(${PROJECT_SOURCE_DIR}/data/windows/program.rc.in ${rc} @ONLY)
  target_sources(${program} PRIVATE ${rc})
  set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS "${ORCHARD_ICO};${ORCHARD_MANIFEST}")
  add_dependencies(${program} windows_icon)
endfunction()
