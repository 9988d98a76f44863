# Makes the build refuse an include that breaks the layers (cmake/comprobar_capas.cmake).
# The rules come from the build itself: each folder of src/ may include the
# folders its library links, directly or not; only src/ui/ may use Qt Gui and
# Qt Widgets; each system library only in the folder that wraps it. Every library of the program waits for the check.

# The folders of src/ whose libraries `objetivo` links, directly or not.
function(capas_enlazadas objetivo salida)
  set(_pendientes ${objetivo})
  set(_vistas)
  while(_pendientes)
    list(POP_FRONT _pendientes _actual)
    get_target_property(_enlaces ${_actual} LINK_LIBRARIES)
    foreach(_enlace IN LISTS _enlaces)
      if(_enlace MATCHES "^cot_(.+)$" AND TARGET ${_enlace} AND NOT CMAKE_MATCH_1 IN_LIST _vistas)
        list(APPEND _vistas ${CMAKE_MATCH_1})
        list(APPEND _pendientes ${_enlace})
      endif()
    endforeach()
  endwhile()
  set(${salida} ${_vistas} PARENT_SCOPE)
endfunction()

function(cotizacion_comprobar_capas)
  set(_raiz ${CMAKE_SOURCE_DIR}/src)
  file(GLOB _listas RELATIVE ${_raiz} ${_raiz}/*/CMakeLists.txt)
  set(_reglas "")
  set(_capas)
  foreach(_lista IN LISTS _listas)
    get_filename_component(_capa ${_lista} DIRECTORY)
    if(NOT TARGET cot_${_capa})
      message(FATAL_ERROR "src/${_capa}/ has no library cot_${_capa}")
    endif()
    list(APPEND _capas ${_capa})
    capas_enlazadas(cot_${_capa} _permitidas)
    list(APPEND _permitidas ${_capa})
    string(APPEND _reglas "set(CAPAS_PERMITIDAS_${_capa} ${_permitidas})\n")
  endforeach()
  string(APPEND _reglas "set(CAPAS ${_capas})\n")

  string(APPEND _reglas "set(CAPAS_VENTANAS ui)\n")

  set(_qt)
  foreach(_modulo Gui Widgets)
    get_target_property(_dirs Qt6::${_modulo} INTERFACE_INCLUDE_DIRECTORIES)
    foreach(_dir IN LISTS _dirs)
      if(_dir MATCHES "/Qt${_modulo}$")
        list(APPEND _qt ${_dir})
      endif()
    endforeach()
  endforeach()
  if(NOT _qt)
    message(FATAL_ERROR "The include folders of Qt Gui and Qt Widgets were not found")
  endif()
  string(APPEND _reglas "set(CAPAS_QT_VENTANAS ${_qt})\n")

  set(_archivo_reglas ${CMAKE_BINARY_DIR}/capas/reglas.cmake)
  file(CONFIGURE OUTPUT ${_archivo_reglas} CONTENT "${_reglas}")

  # Every file under src/, listed or not: a stray one is checked too.
  file(GLOB_RECURSE _fuentes CONFIGURE_DEPENDS ${_raiz}/*.h ${_raiz}/*.hpp ${_raiz}/*.cpp ${_raiz}/*.cc ${_raiz}/*.in)
  set(_sello ${CMAKE_BINARY_DIR}/capas/comprobadas)
  add_custom_command(OUTPUT ${_sello}
    COMMAND ${CMAKE_COMMAND} -DCAPAS_RAIZ=${_raiz} -DCAPAS_REGLAS=${_archivo_reglas}
            -P ${CMAKE_SOURCE_DIR}/cmake/comprobar_capas.cmake
    COMMAND ${CMAKE_COMMAND} -E touch ${_sello}
    DEPENDS ${_fuentes} ${_archivo_reglas} ${CMAKE_SOURCE_DIR}/cmake/comprobar_capas.cmake
    COMMENT "Checking the includes of each layer of src/"
    VERBATIM)
  add_custom_target(cotizacion_capas DEPENDS ${_sello})
  foreach(_capa IN LISTS _capas)
    add_dependencies(cot_${_capa} cotizacion_capas)
  endforeach()
  add_dependencies(CotizacionAuto cotizacion_capas)
  add_dependencies(cotizacion-auto cotizacion_capas)
endfunction()
