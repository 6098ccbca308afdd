# The gauge and UI fonts, copied from the Debian font packages into the program folder under the names the
# program opens, each beside its package's copyright file.
set(KIVO_FONT_PAIRS
  "F16_PFont.TTF|/usr/share/fonts/opentype/b612/B612Mono-Regular.otf|fonts-b612"
  "DroidSansMono.ttf|/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf|fonts-dejavu-core"
  "lucon.ttf|/usr/share/fonts/truetype/liberation2/LiberationMono-Regular.ttf|fonts-liberation2"
  "digital.ttf|/usr/share/fonts/truetype/dseg/DSEG7Classic-Regular.ttf|fonts-dseg"
  "segoeui.ttf|/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf|fonts-dejavu-core")

set(KIVO_FONT_OUTPUTS)
foreach(pair ${KIVO_FONT_PAIRS})
  string(REPLACE "|" ";" fields ${pair})
  list(GET fields 0 name)
  list(GET fields 1 source)
  list(GET fields 2 package)
  set(copyright /usr/share/doc/${package}/copyright)
  if(NOT EXISTS ${source} OR NOT EXISTS ${copyright})
    message(FATAL_ERROR "Font ${source} or ${copyright} is missing: install ${package} (scripts/install-deps)")
  endif()
  set(font_out ${KIVO_PROGRAM_DIR}/fonts/${name})
  set(licence_out ${KIVO_PROGRAM_DIR}/fonts/${name}.copyright)
  add_custom_command(OUTPUT ${font_out} ${licence_out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${KIVO_PROGRAM_DIR}/fonts
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${font_out}
    COMMAND ${CMAKE_COMMAND} -E copy ${copyright} ${licence_out}
    DEPENDS ${source} ${copyright}
    COMMENT "Copying font ${name} from ${package}")
  list(APPEND KIVO_FONT_OUTPUTS ${font_out} ${licence_out})
endforeach()

add_custom_target(kivo_fonts ALL DEPENDS ${KIVO_FONT_OUTPUTS})
