# The user-interface library: every widget of the program (the operator's Qt
# boxes and the wait window, frmCotizacionAuto, the access dialog). It is the only
# library that links Qt Gui and Qt Widgets.
#
# The program loads it at run time (libcotizacion_ui.so beside the executable)
# only when a display can be reached, so an unattended run without a display
# never loads Qt Gui or Widgets. The module takes the rest of the program from the
# executable, which exports its symbols; the tests of the windows link the same
# objects as a static library (cot_ui).
#
# A new window's sources are added to this list.
set(COTIZACION_UI_FUENTES
  ${CMAKE_SOURCE_DIR}/src/platform/operador_qt.cpp ${CMAKE_SOURCE_DIR}/src/platform/operador_qt.h
  ${CMAKE_SOURCE_DIR}/src/app/frmCotizacionAuto.cpp ${CMAKE_SOURCE_DIR}/src/app/frmCotizacionAuto.h
  ${CMAKE_SOURCE_DIR}/src/app/interfaz_usuario_qt.cpp
  ${CMAKE_SOURCE_DIR}/src/access/frmAcceso.cpp ${CMAKE_SOURCE_DIR}/src/access/frmAcceso.h
  ${CMAKE_SOURCE_DIR}/src/access/dialogo_acceso_qt.cpp ${CMAKE_SOURCE_DIR}/src/access/dialogo_acceso_qt.h
)
add_library(cot_ui_objetos OBJECT ${COTIZACION_UI_FUENTES})
set_target_properties(cot_ui_objetos PROPERTIES POSITION_INDEPENDENT_CODE ON)
target_include_directories(cot_ui_objetos PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(cot_ui_objetos PUBLIC Qt6::Widgets PRIVATE cotizacion_warnings)

add_library(cotizacion_ui MODULE $<TARGET_OBJECTS:cot_ui_objetos>)
target_link_libraries(cotizacion_ui PRIVATE Qt6::Widgets)
set_target_properties(cotizacion_ui PROPERTIES PREFIX "lib" LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})

add_library(cot_ui STATIC $<TARGET_OBJECTS:cot_ui_objetos>)
target_link_libraries(cot_ui PUBLIC cot_app Qt6::Widgets)
target_include_directories(cot_ui PUBLIC ${CMAKE_SOURCE_DIR}/src)

# The program: every library of src/ whole (the user-interface module calls into
# them), its symbols exported for that module.
add_executable(CotizacionAuto ${CMAKE_SOURCE_DIR}/src/main.cpp)
target_link_libraries(CotizacionAuto PRIVATE cot_app cotizacion_warnings)
set_target_properties(CotizacionAuto PROPERTIES ENABLE_EXPORTS ON
  LINK_LIBRARY_OVERRIDE "WHOLE_ARCHIVE,cot_app,cot_access,cot_startup,cot_config,cot_json,cot_data,cot_platform")
add_dependencies(CotizacionAuto cotizacion_ui)
