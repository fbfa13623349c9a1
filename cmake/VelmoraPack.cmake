# Appending the archive to linked programs, and the manifest of the archive that ships.

# Where the packer program is built.
set(VELMORA_PACKER_DIR ${CMAKE_BINARY_DIR}/tools)
set(VELMORA_PACKER ${VELMORA_PACKER_DIR}/velmora-pack)

# velmora_manifest_sources(MANIFEST OUT_VAR): the source files that MANIFEST lists.
function(velmora_manifest_sources manifest out_var)
  get_filename_component(base ${manifest} DIRECTORY)
  file(STRINGS ${manifest} lines)
  set(sources)
  foreach(line IN LISTS lines)
    if(line STREQUAL "" OR line MATCHES "^#")
      continue()
    endif()
    string(REPLACE "\t" ";" fields "${line}")
    list(LENGTH fields count)
    if(NOT count EQUAL 3)
      message(FATAL_ERROR "${manifest}: not <raw|gzip> TAB <archive path> TAB <source>: ${line}")
    endif()
    list(GET fields 2 source)
    if(NOT IS_ABSOLUTE ${source})
      set(source ${base}/${source})
    endif()
    list(APPEND sources ${source})
  endforeach()
  set(${out_var} ${sources} PARENT_SCOPE)
endfunction()

# velmora_pack_program(TARGET MANIFEST [DEPENDS target...]): TARGET is linked bare, then the
# packer appends the archive of MANIFEST to it as the last step of its build. Any change of the
# manifest, of a listed file or of the packer links and packs it again; DEPENDS names the
# targets that make listed files (velmora-atlas-files for the shipped manifest). Nothing may
# strip the program afterwards: the archive lies after the ELF image.
function(velmora_pack_program target manifest)
  cmake_parse_arguments(PACK "" "" "DEPENDS" ${ARGN})
  velmora_manifest_sources(${manifest} sources)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${manifest})
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS
    ${manifest} ${sources} ${VELMORA_PACKER})
  add_dependencies(${target} velmora-pack ${PACK_DEPENDS})
  if(manifest STREQUAL VELMORA_SHIPPED_MANIFEST)
    add_dependencies(${target} velmora-info-texts)
  endif()
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${VELMORA_PACKER} $<TARGET_FILE:${target}> ${manifest} $<TARGET_FILE:${target}>
    COMMENT "Appending the archive to ${target}"
    VERBATIM)
endfunction()

# The shipped manifest: every ephemeris file (.se1) of swe-basic-data and swe-standard-data
# stored raw under "EPHE\", and seorbel.txt compressed, in a fixed order.
execute_process(COMMAND dpkg-query -L swe-basic-data swe-standard-data
  OUTPUT_VARIABLE ephe_files RESULT_VARIABLE ephe_result ERROR_QUIET)
if(NOT ephe_result EQUAL 0)
  message(FATAL_ERROR "swe-basic-data and swe-standard-data are needed: run scripts/install-deps")
endif()
string(REPLACE "\n" ";" ephe_files "${ephe_files}")
set(ephe_orbits ${ephe_files})
list(FILTER ephe_files INCLUDE REGEX "\\.se1$")
list(FILTER ephe_orbits INCLUDE REGEX "/seorbel\\.txt$")
list(SORT ephe_files)
list(LENGTH ephe_orbits orbit_count)
if(ephe_files STREQUAL "" OR NOT orbit_count EQUAL 1)
  message(FATAL_ERROR "the ephemeris packages hold no .se1 files or no single seorbel.txt")
endif()
set(VELMORA_EPHE_ENTRIES "")
foreach(file IN LISTS ephe_files)
  get_filename_component(name ${file} NAME)
  string(APPEND VELMORA_EPHE_ENTRIES "raw\tEPHE\\${name}\t${file}\n")
endforeach()
set(VELMORA_EPHE_ORBITS ${ephe_orbits})
# The city atlas, made at build time by tools/atlasgen.
set(VELMORA_ATLAS_DIR ${CMAKE_BINARY_DIR}/atlas)
set(VELMORA_ATLAS_FILES ${VELMORA_ATLAS_DIR}/Towns.dic ${VELMORA_ATLAS_DIR}/Corr.fil
  ${VELMORA_ATLAS_DIR}/Regions.fil ${VELMORA_ATLAS_DIR}/Towns.fil)
# The century sign-event tables, committed under data/QFC (scripts/gen-data makes them).
file(GLOB qfc_files ${CMAKE_SOURCE_DIR}/data/QFC/*.qfc)
list(SORT qfc_files)
set(VELMORA_QFC_ENTRIES "")
foreach(file IN LISTS qfc_files)
  get_filename_component(name ${file} NAME)
  string(APPEND VELMORA_QFC_ENTRIES "gzip\tQFC\\${name}\t${file}\n")
endforeach()
# The void-of-course tables, committed under data/MDC (scripts/gen-data makes them).
file(GLOB mdc_files ${CMAKE_SOURCE_DIR}/data/MDC/*.mdc)
list(SORT mdc_files)
set(VELMORA_MDC_ENTRIES "")
foreach(file IN LISTS mdc_files)
  get_filename_component(name ${file} NAME)
  string(APPEND VELMORA_MDC_ENTRIES "gzip\tMDC\\${name}\t${file}\n")
endforeach()
# The interpretation texts, UTF-8 sources under data/INFO written as UTF-16 by tools/infotext.
set(VELMORA_INFO_DIR ${CMAKE_BINARY_DIR}/info)
file(GLOB VELMORA_INFO_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/INFO/*.txt)
list(SORT VELMORA_INFO_SOURCES)
# The packed updater that velmora's archive carries.
set(VELMORA_UPDATER_PROGRAM ${CMAKE_BINARY_DIR}/updater/marloupdate)

# The report templates, UTF-8 sources under data/templates written by tools/rtftemplate into
# DOT/ beside the built velmora.
set(VELMORA_DOT_DIR ${CMAKE_BINARY_DIR}/ui/DOT)
set(VELMORA_SHIPPED_MANIFEST ${CMAKE_BINARY_DIR}/archive/velmora.manifest)
configure_file(${CMAKE_SOURCE_DIR}/data/archive/velmora.manifest.in ${VELMORA_SHIPPED_MANIFEST}
  @ONLY)
