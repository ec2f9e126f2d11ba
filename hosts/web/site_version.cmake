# Writes the site's service worker, SITE/sw.js, from sw.js.in: the list of every file in SITE
# (but the worker itself) and the build's version, a hash of their names and bytes, so that any
# change of any file makes a new worker and a new cache.
#   cmake -DSITE=FOLDER -P site_version.cmake
if(NOT IS_DIRECTORY "${SITE}")
  message(FATAL_ERROR "site_version.cmake: SITE must name the site's folder")
endif()
file(GLOB names RELATIVE "${SITE}" "${SITE}/*")
list(REMOVE_ITEM names sw.js)
list(SORT names)
set(listing "")
set(quoted "")
foreach(name IN LISTS names)
  if(IS_DIRECTORY "${SITE}/${name}")
    continue()
  endif()
  file(SHA256 "${SITE}/${name}" hash)
  string(APPEND listing "${name} ${hash}\n")
  list(APPEND quoted "\"${name}\"")
endforeach()
string(SHA256 version "${listing}")
string(SUBSTRING "${version}" 0 16 ORCHARD_SITE_VERSION)
list(JOIN quoted ", " ORCHARD_SITE_FILES)
configure_file("${CMAKE_CURRENT_LIST_DIR}/sw.js.in" "${SITE}/sw.js" @ONLY)
