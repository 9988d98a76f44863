# Refuses an include that a folder of src/ may not use, naming file:line:
#  - a system library's header outside the one folder that wraps it: ODBC only in
#    odbc/, libcurl only in http/, OpenSSL and the POSIX and Windows headers only
#    in platform/;
#  - Qt Gui and Qt Widgets headers outside the user-interface library's folder;
#  - a header of a folder whose library the including folder does not link.
# The headers all live in system folders, so such an include would compile; this
# check makes the build fail instead.
#
# Run as a script: cmake -DCAPAS_RAIZ=<src> -DCAPAS_REGLAS=<rules file> -P comprobar_capas.cmake
# The rules file sets (see cmake/capas.cmake, which writes it for the build):
#   CAPAS                     the folders of src/, each a library
#   CAPAS_PERMITIDAS_<folder> the folders whose headers it may include (itself
#                             and the libraries it links, directly or not)
#   CAPAS_VENTANAS            the folders that may include Qt Gui and Qt Widgets
#   CAPAS_QT_VENTANAS         include folders of Qt Gui and Qt Widgets
# Files directly in CAPAS_RAIZ, outside every folder, may include every folder.
cmake_minimum_required(VERSION 3.25)

if(NOT CAPAS_RAIZ OR NOT CAPAS_REGLAS)
  message(FATAL_ERROR "comprobar_capas.cmake needs -DCAPAS_RAIZ=<folder> and -DCAPAS_REGLAS=<file>")
endif()
include(${CAPAS_REGLAS})

# Each system library's headers, and the one folder that may include them.
set(_sistemas odbc http platform)
set(_sistema_odbc "^(sql|sqlext|sqltypes|sqlucode|sqlspi|odbcinst|odbcinstext|uodbc_[a-z_]+)\\.h$")
set(_sistema_http "^curl/")
set(_sistema_platform
    "^openssl/|^(unistd|termios|fcntl|pwd|grp|dlfcn|dirent|poll|spawn|netdb|syslog)\\.h$|^(sys|arpa|netinet)/|^(windows|winsock2|ws2tcpip|shlobj|shellapi|objbase|wincrypt|bcrypt|io|direct)\\.h$")
set(_modulos_qt_ventanas)
foreach(_dir IN LISTS CAPAS_QT_VENTANAS)
  get_filename_component(_modulo ${_dir} NAME)
  list(APPEND _modulos_qt_ventanas ${_modulo})
endforeach()

# The reason a file may not include `cabecera`, or empty.
function(motivo_rechazo carpeta relativo cabecera salida)
  set(${salida} "" PARENT_SCOPE)
  foreach(_sistema IN LISTS _sistemas)
    if(cabecera MATCHES "${_sistema_${_sistema}}" AND NOT carpeta STREQUAL _sistema)
      set(${salida} "<${cabecera}> is a system library's header: only ${_sistema}/ may use it" PARENT_SCOPE)
      return()
    endif()
  endforeach()
  if(NOT carpeta IN_LIST CAPAS_VENTANAS)
    string(REGEX MATCH "^[^/]+" _primero "${cabecera}")
    set(_ventanas FALSE)
    if(_primero IN_LIST _modulos_qt_ventanas)
      set(_ventanas TRUE)
    elseif(NOT cabecera MATCHES "/")
      foreach(_dir IN LISTS CAPAS_QT_VENTANAS)
        if(EXISTS "${_dir}/${cabecera}")
          set(_ventanas TRUE)
        endif()
      endforeach()
    endif()
    if(_ventanas)
      set(${salida} "<${cabecera}> is Qt Gui or Qt Widgets: only the user-interface library (src/ui/) may use it" PARENT_SCOPE)
      return()
    endif()
  endif()
  if(carpeta AND cabecera MATCHES "^([^/]+)/")
    set(_otra ${CMAKE_MATCH_1})
    if(_otra IN_LIST CAPAS AND NOT _otra IN_LIST CAPAS_PERMITIDAS_${carpeta})
      set(${salida} "\"${cabecera}\" belongs to ${_otra}/, which the ${carpeta}/ library does not link" PARENT_SCOPE)
    endif()
  endif()
endfunction()

file(GLOB_RECURSE _archivos RELATIVE ${CAPAS_RAIZ}
  ${CAPAS_RAIZ}/*.h ${CAPAS_RAIZ}/*.hpp ${CAPAS_RAIZ}/*.cpp ${CAPAS_RAIZ}/*.cc ${CAPAS_RAIZ}/*.in)
list(SORT _archivos)
set(_rechazos)
foreach(_relativo IN LISTS _archivos)
  set(_carpeta "")
  if(_relativo MATCHES "^([^/]+)/")
    set(_carpeta ${CMAKE_MATCH_1})
    if(NOT _carpeta IN_LIST CAPAS)
      list(APPEND _rechazos "  src/${_relativo}: the folder ${_carpeta}/ is not one of the build's layers")
      continue()
    endif()
  endif()
  file(READ ${CAPAS_RAIZ}/${_relativo} _texto)
  # Brackets and semicolons would split the lists below.
  string(REGEX REPLACE "[][;]" "_" _texto "${_texto}")
  string(REGEX MATCHALL "(^|\n)[ \t]*#[ \t]*include[ \t]*[<\"][^>\"\n]+[>\"]" _inclusiones "${_texto}")
  foreach(_inclusion IN LISTS _inclusiones)
    string(REGEX REPLACE "^.*[<\"]([^>\"]+)[>\"]$" "\\1" _cabecera "${_inclusion}")
    motivo_rechazo("${_carpeta}" "${_relativo}" "${_cabecera}" _motivo)
    if(_motivo)
      # The line number: the newlines before the include, plus one.
      string(FIND "${_texto}" "${_inclusion}" _posicion)
      string(SUBSTRING "${_texto}" 0 ${_posicion} _antes)
      string(REGEX MATCHALL "\n" _saltos "${_antes}\n")
      list(LENGTH _saltos _linea)
      if(_inclusion MATCHES "^\n")
        math(EXPR _linea "${_linea} + 1")
      endif()
      list(APPEND _rechazos "  src/${_relativo}:${_linea}: ${_motivo}")
    endif()
  endforeach()
endforeach()

if(_rechazos)
  list(JOIN _rechazos "\n" _texto)
  message(FATAL_ERROR "Includes that break the layers:\n${_texto}")
endif()
