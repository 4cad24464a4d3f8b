# cmake -DBUILD_DIR=... -DSTAGE=... -DBINDIR=... -DDATADIR=... -DDATA_FROM_BIN=...
#       -DUPDATE_MIME_DATABASE=... -DFREEDESKTOP_MIME=... [-DXMLLINT=...] -P check_install.cmake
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
# the help texts, the menu entry, the icon and the file type; no desktop cache
# is made in a staged install.
set(help adc_thresholds.md alarm_log.md date_time.md histogram.md memory_dump.md mission_control.md)
list(TRANSFORM help PREPEND ${DATADIR}/kt43x/help/ OUTPUT_VARIABLE help_files)
set(expected ${help_files}
  ${BINDIR}/kt43x ${BINDIR}/kt43x-debugview ${BINDIR}/kt43x-emu ${BINDIR}/kt43xctl
  ${DATADIR}/applications/kt43x.desktop
  ${DATADIR}/icons/hicolor/scalable/apps/kt43x.svg
  ${DATADIR}/mime/packages/kt43x-image.xml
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
foreach(line "[Desktop Entry]" "Type=Application" "Exec=kt43x %f" "Icon=kt43x"
             "MimeType=application/x-kt43x-image;")
  if(NOT line IN_LIST entry)
    message(FATAL_ERROR "the menu entry lacks ${line}")
  endif()
endforeach()
file(READ ${root}/${DATADIR}/icons/hicolor/scalable/apps/kt43x.svg icon)
if(NOT icon MATCHES "^<svg ")
  message(FATAL_ERROR "the icon is no SVG drawing")
endif()

set(mime_package ${root}/${DATADIR}/mime/packages/kt43x-image.xml)
if(XMLLINT)
  execute_process(COMMAND ${XMLLINT} --noout ${mime_package} RESULT_VARIABLE result ERROR_VARIABLE errors)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "the file type package is no well-formed XML:\n${errors}")
  endif()
endif()
file(READ ${mime_package} package)
foreach(part [[<mime-info xmlns="http://www.freedesktop.org/standards/shared-mime-info">]]
             [[<mime-type type="application/x-kt43x-image">]] [[<comment>]] [[<glob pattern="*.img" weight="]])
  string(FIND "${package}" "${part}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the file type package lacks ${part}")
  endif()
endforeach()
# The desktop's tool, over a copy of the installed share/mime with the
# desktop's own types, gives *.img to this type before the raw disk image.
set(mime_copy ${STAGE}/mime-copy)
file(COPY ${root}/${DATADIR}/mime/ DESTINATION ${mime_copy})
file(COPY ${FREEDESKTOP_MIME} DESTINATION ${mime_copy}/packages)
execute_process(COMMAND ${UPDATE_MIME_DATABASE} ${mime_copy} RESULT_VARIABLE result ERROR_VARIABLE errors)
file(STRINGS ${mime_copy}/globs2 globs REGEX [[^[0-9]+:[^:]+:\*\.img$]])
set(ours ${globs})
list(FILTER ours INCLUDE REGEX ":application/x-kt43x-image:")
set(disk ${globs})
list(FILTER disk INCLUDE REGEX ":application/x-raw-disk-image:")
if(NOT result EQUAL 0 OR NOT ours OR NOT disk)
  message(FATAL_ERROR "update-mime-database (${result}) ${errors}: *.img in globs2: ${globs}")
endif()
# The higher weight wins, whatever the order of the file.
string(REGEX MATCH "^[0-9]+" our_weight "${ours}")
string(REGEX MATCH "^[0-9]+" disk_weight "${disk}")
if(NOT our_weight GREATER disk_weight)
  message(FATAL_ERROR "*.img: weight ${our_weight} against the raw disk image's ${disk_weight}")
endif()

# Installed into the live system (no DESTDIR), the type is in the desktop's
# cache at once.
unset(ENV{DESTDIR})
set(live ${STAGE}/live)
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${live}
                RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE errors)
file(STRINGS ${live}/${DATADIR}/mime/globs2 globs REGEX "application/x-kt43x-image")
if(NOT result EQUAL 0 OR NOT globs MATCHES ":\\*\\.img$")
  message(FATAL_ERROR "install without DESTDIR (${result}) ${errors}: globs2 holds ${globs}")
endif()
file(REMOVE_RECURSE ${STAGE})
