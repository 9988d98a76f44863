# Fails, naming each file, when a C++ file of the project is not laid out as
# .clang-format says. To lay them out: the command this prints.
# Run as: cmake -DRAIZ=<project> -DCLANG_FORMAT=<clang-format> -P comprobar_formato.cmake
if(NOT CLANG_FORMAT)
  message(FATAL_ERROR "clang-format was not found (scripts/setup.sh installs it)")
endif()
set(_archivos)
foreach(_carpeta src tests bench fuzz)
  file(GLOB_RECURSE _encontrados ${RAIZ}/${_carpeta}/*.cpp ${RAIZ}/${_carpeta}/*.h)
  list(APPEND _archivos ${_encontrados})
endforeach()
# The layer check's test tree holds stray includes on purpose, each on a known line.
list(FILTER _archivos EXCLUDE REGEX "/tests/capas/")
# One run over every file; each departure is reported as "<file>:<line>:<col>: error: ...".
execute_process(COMMAND ${CLANG_FORMAT} --dry-run --Werror ${_archivos}
                RESULT_VARIABLE _estado OUTPUT_QUIET ERROR_VARIABLE _informe)
if(NOT _estado EQUAL 0)
  string(REGEX MATCHALL "[^\n]+:[0-9]+:[0-9]+: error" _lineas "${_informe}")
  set(_desordenados)
  foreach(_linea IN LISTS _lineas)
    string(REGEX REPLACE ":[0-9]+:[0-9]+: error$" "" _archivo "${_linea}")
    file(RELATIVE_PATH _relativo ${RAIZ} ${_archivo})
    list(APPEND _desordenados ${_relativo})
  endforeach()
  list(REMOVE_DUPLICATES _desordenados)
  list(JOIN _desordenados "\n  " _lista)
  message(FATAL_ERROR "Not laid out as .clang-format says:\n  ${_lista}\n"
                      "Lay them out with: ${CLANG_FORMAT} -i <file>...\n${_informe}")
endif()
