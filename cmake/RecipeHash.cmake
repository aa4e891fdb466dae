# shooter_recipe_hash(SOURCE <file compiled with the hash> DEFINE <macro> INPUTS <files...>)
# Things cached on disk (synthesized sounds, painted pictures) are keyed by
# the source text of what makes them: <macro> is defined, for SOURCE only, as
# the SHA-256 of the INPUTS' text. An edit to any input re-configures, so the
# old cache files miss.
function(shooter_recipe_hash)
  cmake_parse_arguments(H "" "SOURCE;DEFINE" "INPUTS" ${ARGN})
  set(_text "")
  foreach(_f IN LISTS H_INPUTS)
    file(READ ${_f} _t)
    string(APPEND _text "${_t}")
  endforeach()
  string(SHA256 _hash "${_text}")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${H_INPUTS})
  set_property(SOURCE ${H_SOURCE} APPEND PROPERTY COMPILE_DEFINITIONS ${H_DEFINE}="${_hash}")
endfunction()
