# The firmware register modules: the one list that every part of the build
# takes them from. catalogue/data generates and checks their sets' tables,
# modules/image/defaults the default images and layouts of the converter
# modules, modules/ builds Registers/<file name>.dll, and the tests load
# every module built.
#
# tavrox_register_module(<file name> SET <set> TARGET_TEXT <text> BUILD <build>
#     NAMING legacy|target [KINDS <kind>...]
#     CONVERTER BOOT_CODE <code> IMAGE_SIZE <bytes> FIGURES <layout figures>
#   | UNSUPPORTED_CONVERTER)
#
# Legacy naming gives "GetTavroAFM<build>...", target naming
# "Get<target text>_FM<build>...". KINDS names the list kinds of a set that
# lacks some (as its description's lists= does); a set has all eleven
# otherwise. A converter module converts with a default image of IMAGE_SIZE
# bytes and the target layout FIGURES names; modules of the same FIGURES
# share one layout, and the defaults check holds them to it.
#
# Recorded as global properties: tavrox_register_module_names (file names, in
# the order below), tavrox_module_sets (their sets), tavrox_converter_module_sets,
# and per module tavrox_module_<property>_<file name>.
function(tavrox_register_module name)
  set(values SET TARGET_TEXT BUILD NAMING BOOT_CODE IMAGE_SIZE FIGURES)
  cmake_parse_arguments(ARG "CONVERTER;UNSUPPORTED_CONVERTER" "${values}" "KINDS" ${ARGN})
  if(ARG_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "${name}: unknown arguments ${ARG_UNPARSED_ARGUMENTS}")
  endif()
  if((ARG_CONVERTER AND ARG_UNSUPPORTED_CONVERTER) OR NOT (ARG_CONVERTER OR ARG_UNSUPPORTED_CONVERTER))
    message(FATAL_ERROR "${name}: CONVERTER or UNSUPPORTED_CONVERTER")
  endif()
  if(ARG_CONVERTER AND NOT (ARG_BOOT_CODE AND ARG_IMAGE_SIZE AND ARG_FIGURES))
    message(FATAL_ERROR "${name}: a converter module needs its BOOT_CODE, IMAGE_SIZE and FIGURES")
  endif()
  foreach(value IN LISTS values)
    set_property(GLOBAL PROPERTY tavrox_module_${value}_${name} "${ARG_${value}}")
  endforeach()
  set_property(GLOBAL PROPERTY tavrox_module_CONVERTER_${name} ${ARG_CONVERTER})
  set_property(GLOBAL APPEND PROPERTY tavrox_register_module_names ${name})
  set_property(GLOBAL APPEND PROPERTY tavrox_module_sets ${ARG_SET})
  if(ARG_CONVERTER)
    set_property(GLOBAL APPEND PROPERTY tavrox_converter_module_sets ${ARG_SET})
  endif()
  if(ARG_KINDS)
    set_property(GLOBAL PROPERTY tavrox_kinds_${ARG_SET} ${ARG_KINDS})
  endif()
endfunction()

# tavrox_module_property(<file name> <property> <out-var>): a recorded value.
function(tavrox_module_property name property out)
  get_property(value GLOBAL PROPERTY tavrox_module_${property}_${name})
  set(${out} "${value}" PARENT_SCOPE)
endfunction()

# Tavrox_FR3106: the lists of build 3106 of TavroAG1, its converter and its
# boot-loader flags version code (the same as TavroBG2 build 3541's).
tavrox_register_module(Tavrox_FR3106 SET fr3106 TARGET_TEXT TavroAG1 BUILD 3106 NAMING legacy
  CONVERTER BOOT_CODE 0x00020001u IMAGE_SIZE 52240 FIGURES A-G1)
# TavroCG2_FR3541 and TavroBG2_FR3541: build 3541 of the two second-generation
# targets, each from the same sources with its own set, converter and
# boot-loader flags version code. TavroB-G2 converts with the TavroC-G2
# layout, unchanged.
tavrox_register_module(TavroCG2_FR3541 SET cg2_fr3541 TARGET_TEXT TavroCG2 BUILD 3541 NAMING target
  CONVERTER BOOT_CODE 0x00030001u IMAGE_SIZE 49396 FIGURES C-G2)
tavrox_register_module(TavroBG2_FR3541 SET bg2_fr3541 TARGET_TEXT TavroBG2 BUILD 3541 NAMING target
  CONVERTER BOOT_CODE 0x00020001u IMAGE_SIZE 49396 FIGURES C-G2)
# Tavrox_FR1013: the seven lists of build 1013 of TavroAG1 and a converter
# that refuses every conversion. It has no default image and no boot-loader
# flags version code, and needs nothing of the catalogue library.
tavrox_register_module(Tavrox_FR1013 SET fr1013 TARGET_TEXT TavroAG1 BUILD 1013 NAMING legacy
  KINDS Command SlaveStructure Override Config Calibr Collection Ref
  UNSUPPORTED_CONVERTER)
