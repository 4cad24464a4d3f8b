# cmake -DBUILD_DIR=... -DSTAGE=... -DBINDIR=... -DDATADIR=... -DDATA_FROM_BIN=... -P check_install.cmake
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE ${STAGE})
set(prefix /opt/kt43x-staged)
set(root ${STAGE}${prefix})
set(ENV{DESTDIR} ${STAGE})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix}
                RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "install failed (${result}): ${errors}")
endif()

# Exactly these files: the programs without tests or benchmarks, the images,
# the help texts, the menu entry and the icon.
set(help adc_thresholds.md alarm_log.md date_time.md histogram.md memory_dump.md mission_control.md)
list(TRANSFORM help PREPEND ${DATADIR}/kt43x/help/ OUTPUT_VARIABLE help_files)
set(expected ${help_files}
  ${BINDIR}/kt43x ${BINDIR}/kt43x-debugview ${BINDIR}/kt43x-emu ${BINDIR}/kt43xctl
  ${DATADIR}/applications/kt43x.desktop
  ${DATADIR}/icons/hicolor/scalable/apps/kt43x.svg
  ${DATADIR}/kt43x/KT430.img ${DATADIR}/kt43x/KT431.img)
file(GLOB_RECURSE installed LIST_DIRECTORIES false RELATIVE ${root} ${root}/*)
list(SORT installed)
list(SORT expected)
if(NOT installed STREQUAL expected)
  message(FATAL_ERROR "installed:\n  ${installed}\nexpected:\n  ${expected}")
endif()

foreach(image KT430.img KT431.img)
  # Where the installed program looks for it, seen from its own folder.
  set(path ${root}/${BINDIR}/${DATA_FROM_BIN}/${image})
  file(SIZE ${path} size)
  if(NOT size EQUAL 6144)
    message(FATAL_ERROR "${path}: ${size} bytes, not an image")
  endif()
endforeach()

# The help texts where the installed program looks for them.
foreach(text ${help})
  file(READ ${root}/${BINDIR}/${DATA_FROM_BIN}/help/${text} content)
  if(NOT content MATCHES "^# ")
    message(FATAL_ERROR "${text}: no help text")
  endif()
endforeach()

file(STRINGS ${root}/${DATADIR}/applications/kt43x.desktop entry)
foreach(line "[Desktop Entry]" "Type=Application" "Exec=kt43x" "Icon=kt43x")
  if(NOT line IN_LIST entry)
    message(FATAL_ERROR "the menu entry lacks ${line}")
  endif()
endforeach()
file(READ ${root}/${DATADIR}/icons/hicolor/scalable/apps/kt43x.svg icon)
if(NOT icon MATCHES "^<svg ")
  message(FATAL_ERROR "the icon is no SVG drawing")
endif()

# The installed tool, run from elsewhere, reads the installed image.
execute_process(COMMAND ${root}/${BINDIR}/kt43xctl --image ${root}/${DATADIR}/kt43x/KT430.img info
                WORKING_DIRECTORY ${STAGE}
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE errors)
if(NOT result EQUAL 0 OR NOT out MATCHES "KT430" OR NOT out MATCHES "Cold store 3")
  message(FATAL_ERROR "installed kt43xctl info (${result}):\n${out}${errors}")
endif()
file(REMOVE_RECURSE ${STAGE})
