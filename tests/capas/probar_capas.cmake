# The layer check (cmake/comprobar_capas.cmake) on the test tree arbol/: it must
# fail and name exactly these includes, each with its file and line.
execute_process(
  COMMAND ${CMAKE_COMMAND} -DCAPAS_RAIZ=${CMAKE_CURRENT_LIST_DIR}/arbol
          -DCAPAS_REGLAS=${CMAKE_CURRENT_LIST_DIR}/reglas.cmake -P ${COMPROBAR_CAPAS}
  RESULT_VARIABLE estado OUTPUT_VARIABLE salida ERROR_VARIABLE salida)
if(estado EQUAL 0)
  message(FATAL_ERROR "The check accepted the test tree:\n${salida}")
endif()
set(esperados
  "src/startup/inicio.cpp:2: <sqlext.h> is a system library's header: only odbc/"
  "src/startup/inicio.cpp:4: \"access/registro.h\" belongs to access/"
  "src/startup/inicio.cpp:7: <QDialog> is Qt Gui or Qt Widgets"
  "src/data/datos.h:3: <QtGui/QColor> is Qt Gui or Qt Widgets"
  "src/data/datos.h:4: \"app/programa.h\" belongs to app/"
  "src/data/datos.h:5: <openssl/evp.h> is a system library's header: only platform/"
  "src/data/datos.h:6: <termios.h> is a system library's header: only platform/"
  "src/platform/sistema.cpp:3: <sql.h> is a system library's header: only odbc/"
  "src/odbc/conexion.cpp:3: <curl/curl.h> is a system library's header: only http/"
  "src/http/cliente.cpp:2: <dlfcn.h> is a system library's header: only platform/"
  "src/http/cliente.cpp:3: \"odbc/conexion.h\" belongs to odbc/"
  "src/app/logica.cpp:2: <QWidget> is Qt Gui or Qt Widgets"
  "src/main.cpp:2: <curl/curl.h> is a system library's header: only http/")
foreach(esperado IN LISTS esperados)
  string(FIND "${salida}" "${esperado}" posicion)
  if(posicion EQUAL -1)
    message(FATAL_ERROR "Not named: ${esperado}\nOutput:\n${salida}")
  endif()
endforeach()
# Nothing else: the includes each folder may use are accepted.
string(REGEX MATCHALL "src/[^ ]+:[0-9]+:" nombrados "${salida}")
list(LENGTH nombrados cantidad)
list(LENGTH esperados cantidad_esperada)
if(NOT cantidad EQUAL cantidad_esperada)
  message(FATAL_ERROR "${cantidad} includes named, ${cantidad_esperada} expected:\n${salida}")
endif()
